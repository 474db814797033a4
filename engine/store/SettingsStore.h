// The key-value settings store: ints, floats and strings with defaults, kept in memory and written
// to one SQLite file (WAL, one transaction per save, full sync) in the data folder. A save that
// returned true is on disk, and a copy of it is kept beside the file (".bak"). A corrupt file is
// moved aside and the last good copy takes its place; only with no good copy does the game start
// on defaults. A folder that cannot be written leaves the store in memory, and its saves fail until
// it can be written. A save never waits long for another process's lock: it fails at once, keeps
// its changes pending and retry() writes them on a later frame. Owned by Engine.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class SettingsStore {
public:
    enum class Type { None,
                      Int,
                      Float,
                      String };

    // Memory only (tests, or no data folder).
    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Opens (or creates) dir/fileName. Never fails: on trouble it logs and runs in memory.
    static std::unique_ptr<SettingsStore> open(const std::string& dir, const std::string& fileName = "settings.db");

    // A missing key, or one stored with another type, reads as the default (a stored NaN float too).
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;
    Type typeOf(std::string_view key) const;
    bool hasKey(std::string_view key) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes every change since the last save in one transaction. False when it could not: the
    // changes stay pending for the next save or retry(). A store made without a folder: true.
    bool save();
    // Runs fn once every change made so far is on disk: at once when nothing is pending, else right
    // after the commit that stores them. For reports that say a value was saved.
    void whenSaved(std::function<void()> fn);
    // Called after each failed save (the first failure logs; later ones are quiet).
    void setFailureHandler(std::function<void()> fn) { m_onFailure = std::move(fn); }
    // Called by the frame loop: when a save failed, tries again, waiting longer after each failure
    // (from 1 s up to 30 s) so a lasting fault costs almost nothing.
    void retry(double nowS);
    bool pending() const { return !m_dirty.empty() || m_clearAll; }
    bool failing() const { return m_failures > 0; }

    // How long a save waits for another process's write lock before it fails (and is retried).
    static constexpr int kBusyTimeoutMs = 3;

    // Called right after each save that committed changes to the file (tests stop a process at
    // each save in turn there); empty: nothing is called.
    void setCommitObserver(std::function<void()> observer) { m_commitObserver = std::move(observer); }

    bool persistent() const { return m_db != nullptr; }
    const std::string& path() const { return m_path; }
    // Where a corrupt file was moved, if it was.
    const std::string& movedAsidePath() const { return m_movedAside; }
    // The last good copy of the file.
    std::string backupPath() const { return m_path.empty() ? std::string() : m_path + ".bak"; }
    // This open found the file corrupt and restored the last good copy.
    bool restoredFromBackup() const { return m_restored; }
    // True once after a restore: whoever tells the player asks for it.
    bool takeRestoredNotice() { return m_restored && !std::exchange(m_restoreTold, true); }

private:
    using Value = std::variant<std::int64_t, double, std::string>;
    bool openFile(const std::string& path, bool load = true);
    bool write();
    bool reopenForWrite();
    bool loadAll();
    void loadReadOnly(const std::string& path);
    void closeDb();
    void moveAside(const std::string& path);
    // Copies the open file to backupPath() through a temporary and a rename: a kill mid-copy leaves
    // the previous copy whole.
    void backUp();
    bool restoreFromBackup(const std::string& path);
    void markDirty(std::string_view key);

    sqlite3* m_db = nullptr;
    std::string m_path;
    std::string m_movedAside;
    std::map<std::string, Value, std::less<>> m_values;
    std::set<std::string, std::less<>> m_dirty;  // set or deleted since the last save
    bool m_clearAll = false;
    bool m_corrupt = false;  // the last open failed because the file is damaged
    int m_failures = 0;      // saves failed in a row
    double m_nextRetryS = 0.0;
    double m_nowS = 0.0;
    std::vector<std::function<void()>> m_whenSaved;
    std::function<void()> m_onFailure;
    bool m_restored = false;
    bool m_restoreTold = false;
    std::function<void()> m_commitObserver;
};

}  // namespace engine

/*
 * Keeps typed settings in memory and mirrors them in an SQLite table. Getters and setters work on
 * m_values alone; setters note the key in m_dirty, and save() writes the noted keys in one
 * transaction. open() picks the best source it can: the file, its backup copy, a new file, or
 * memory only. m_db is null while nothing can be written, and save() then tries to open the file
 * again. After each commit the backup copy is renewed.
 */
#include "engine/store/SettingsStore.h"

#include "engine/base/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Stored in the table's type column, so changing a number makes existing rows unreadable.
constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// Runs a statement with no parameters and no rows wanted.
bool exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        logf(LogLevel::Warning, "settings: '{}' failed: {}", sql, err ? err : sqlite3_errstr(rc));
        // The message is SQLite's allocation and must go back through sqlite3_free(), which
        // accepts null.
        sqlite3_free(err);
        return false;
    }
    return true;
}

// Owns a prepared statement and finalises it on leaving the scope. A failed prepare leaves it
// null, which tests as false and is harmless to finalise.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(stmt); }
    explicit operator bool() const { return stmt != nullptr; }
};

// UTC time as year to second, so names that end in it sort by age. Fifteen characters and the
// terminator fit in buf.
std::string stamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore() { closeDb(); }

// May be called repeatedly. The null it leaves is what backUp() and save() test for.
void SettingsStore::closeDb() {
    if (m_db) sqlite3_close(m_db);
    m_db = nullptr;
}

std::unique_ptr<SettingsStore> SettingsStore::open(const std::string& dir, const std::string& fileName) {
    auto store = std::make_unique<SettingsStore>();
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string path = (fs::path(dir) / fileName).string();
    store->m_path = path;
    if (store->openFile(path)) {
        // Copied at once, so there is a good copy before this run changes anything.
        store->backUp();
        return store;
    }
    if (store->m_corrupt) {
        // Not a sound store: keep it for inspection, go on from the last good copy, or from
        // defaults when there is none.
        store->moveAside(path);
        // No backUp() here: the file has just been made from that copy.
        if (store->restoreFromBackup(path)) return store;
        if (store->openFile(path)) {
            store->backUp();
            return store;
        }
    }
    logf(LogLevel::Warning, "settings: cannot write '{}'; this run keeps settings in memory only", path);
    // A failed attempt may have loaded some rows; they must not mix with what follows.
    store->m_values.clear();
    if (!store->m_corrupt && fs::exists(path, ec)) store->loadReadOnly(path);
    return store;
}

void SettingsStore::loadReadOnly(const std::string& path) {
    // The folder cannot be written, but what the player earned can still be read.
    std::string uri = "file:" + path + "?immutable=1";
    int rc = sqlite3_open_v2(uri.c_str(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc == SQLITE_OK && loadAll()) {
        logf(LogLevel::Info, "settings: read {} keys from '{}' (read only)", m_values.size(), path);
    } else {
        m_values.clear();
    }
    // Closed even after a good read: the values live in memory, and a null m_db sends the next
    // save() through reopenForWrite().
    closeDb();
}

// Opens, checks and prepares the file at path; on success m_db is ready for use. On failure
// m_corrupt tells open() whether to set the file aside or leave it where it is. With load false
// m_values is left alone, which reopenForWrite() needs to keep this run's changes.
bool SettingsStore::openFile(const std::string& path, bool load) {
    closeDb();
    m_corrupt = false;
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        logf(LogLevel::Warning, "settings: cannot open '{}': {}", path, sqlite3_errstr(rc));
        m_corrupt = rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
        // SQLite usually gives a handle even when opening fails, and it has to be closed as well.
        closeDb();
        return false;
    }
    // Short: a frame must not wait on another process; a failed save is retried later.
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // FULL: a save that returned survives a power cut too, not only a killed process.
    if (!exec(m_db, "PRAGMA journal_mode=WAL") || !exec(m_db, "PRAGMA synchronous=FULL")) {
        // SQLite reads the file lazily, so one that is no database often shows up at this first
        // statement, not at the open. The mask reduces an extended code to its primary one.
        int err = sqlite3_extended_errcode(m_db) & 0xff;
        m_corrupt = err == SQLITE_NOTADB || err == SQLITE_CORRUPT;
        closeDb();
        return false;
    }
    {
        Statement check(m_db, "PRAGMA quick_check");
        bool good = check && sqlite3_step(check.stmt) == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(check.stmt, 0))) == "ok";
        if (!good) {
            logf(LogLevel::Warning, "settings: '{}' fails its integrity check", path);
            m_corrupt = true;
            closeDb();
            return false;
        }
    }
    // The value column has no declared type, so SQLite stores a value as it was bound. A failure
    // here leaves m_corrupt false: open() does not move the file but tries to read it as it is.
    if (!exec(m_db,
              "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
              "value) WITHOUT ROWID")) {
        closeDb();
        return false;
    }
    if (load && !loadAll()) {
        m_corrupt = true;  // a table we cannot read is as good as corrupt
        closeDb();
        return false;
    }
    return true;
}

// Replaces m_values with the table's rows. A row whose type and storage disagree is skipped with a
// warning and does not fail the load; an error from SQLite does.
bool SettingsStore::loadAll() {
    m_values.clear();
    Statement q(m_db, "SELECT key, type, value FROM settings");
    if (!q) {
        logf(LogLevel::Warning, "settings: cannot read the table: {}", sqlite3_errmsg(m_db));
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(q.stmt, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k));
        int type = sqlite3_column_int(q.stmt, 1);
        int storage = sqlite3_column_type(q.stmt, 2);
        if (type == kTypeInt && storage == SQLITE_INTEGER) {
            m_values[key] = static_cast<std::int64_t>(sqlite3_column_int64(q.stmt, 2));
        } else if (type == kTypeFloat && (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)) {
            m_values[key] = sqlite3_column_double(q.stmt, 2);
        } else if (type == kTypeString && storage == SQLITE_TEXT) {
            const unsigned char* v = sqlite3_column_text(q.stmt, 2);
            // The length comes from SQLite, not from a terminator, so a text with a zero byte
            // inside is kept whole.
            m_values[key] = std::string(v ? reinterpret_cast<const char*>(v) : "",
                                        static_cast<size_t>(sqlite3_column_bytes(q.stmt, 2)));
        } else {
            logf(LogLevel::Warning, "settings: key '{}' has an unreadable value; it reads as its default", key);
        }
    }
    // The loop ends on any result but a row, and only SQLITE_DONE means that all rows were seen.
    if (rc != SQLITE_DONE) {
        logf(LogLevel::Warning, "settings: reading stopped: {}", sqlite3_errmsg(m_db));
        return false;
    }
    return true;
}

void SettingsStore::moveAside(const std::string& path) {
    std::string target = path + ".corrupt-" + stamp();
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        logf(LogLevel::Warning, "settings: cannot move '{}' aside: {}", path, ec.message());
        return;
    }
    // The write-ahead log belongs to the moved file: the set-aside copy may need it, and a new
    // file at path must not meet an old log. The result in ec is not examined.
    for (const char* side : {"-wal", "-shm"}) {
        fs::rename(path + side, target + side, ec);  // may not exist
    }
    m_movedAside = target;
    logf(LogLevel::Warning, "settings: '{}' was corrupt; moved to '{}'", path, target);
}

// Copies the open database with SQLite's backup interface into a "-new" file and then renames it,
// so the previous copy stays until the new one is complete. A failure is logged and goes no
// further: the settings themselves are already stored.
void SettingsStore::backUp() {
    if (!m_db) return;
    const std::string target = backupPath();
    const std::string temp = target + "-new";
    std::error_code ec;
    // A leftover from an interrupted run would otherwise be opened as the destination.
    fs::remove(temp, ec);
    sqlite3* copy = nullptr;
    bool ok = sqlite3_open_v2(temp.c_str(), &copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_backup* b = sqlite3_backup_init(copy, "main", m_db, "main");
        // -1 copies all pages in one step.
        ok = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
        // Finishing a null backup reports SQLITE_OK, so the earlier result has to be kept through
        // ok.
        ok = sqlite3_backup_finish(b) == SQLITE_OK && ok;
    }
    sqlite3_close(copy);
    if (ok) fs::rename(temp, target, ec);
    if (!ok || ec) {
        fs::remove(temp, ec);
        logf(LogLevel::Warning, "settings: could not keep a copy of '{}' in '{}'", m_path, target);
    }
}

// Puts the backup in place of the file and opens it with the same checks as any other. True means
// the store is ready; false leaves it to open() to start a new file.
bool SettingsStore::restoreFromBackup(const std::string& path) {
    const std::string copy = backupPath();
    std::error_code ec;
    if (!fs::is_regular_file(copy, ec)) return false;
    fs::copy_file(copy, path, fs::copy_options::overwrite_existing, ec);
    if (!ec && openFile(path)) {
        m_restored = true;
        logf(LogLevel::Warning, "settings: restored '{}' from its last good copy", path);
        return true;
    }
    // The copy is no better: keep it for inspection too, and start over on defaults.
    closeDb();
    // Removes what the failed copy left at path, so that open() can start a new file there.
    for (const char* part : {"", "-wal", "-shm"}) fs::remove(path + part, ec);
    // Renamed so that the next backUp() does not overwrite it and the next start does not try it
    // again.
    fs::rename(copy, copy + ".corrupt-" + stamp(), ec);
    logf(LogLevel::Warning, "settings: the copy '{}' is damaged too; starting from defaults", copy);
    return false;
}

// An absent key gives def quietly; one of another type gives it with a warning, as types are not
// converted. The table holds 64-bit integers, so a stored 3000000000 is out of range and also
// reads as def.
int SettingsStore::getInt(std::string_view key, int def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    if (auto* v = std::get_if<std::int64_t>(&it->second)) {
        if (*v >= INT32_MIN && *v <= INT32_MAX) return static_cast<int>(*v);
    }
    logf(LogLevel::Warning, "settings: '{}' is not an int; read as {}", key, def);
    return def;
}

float SettingsStore::getFloat(std::string_view key, float def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return def;
    // A stored NaN counts as no value, so callers get def instead.
    if (auto* v = std::get_if<double>(&it->second); v && !std::isnan(*v)) return static_cast<float>(*v);
    logf(LogLevel::Warning, "settings: '{}' is not a float; read as {}", key, def);
    return def;
}

std::string SettingsStore::getString(std::string_view key, std::string_view def) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(def);
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    logf(LogLevel::Warning, "settings: '{}' is not a string; read as '{}'", key, def);
    return std::string(def);
}

SettingsStore::Type SettingsStore::typeOf(std::string_view key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return Type::None;
    // The numbers are positions in the variant's list of types; reordering that list means
    // changing these cases.
    switch (it->second.index()) {
        case 0: return Type::Int;
        case 1: return Type::Float;
        default: return Type::String;
    }
}

bool SettingsStore::hasKey(std::string_view key) const { return m_values.find(key) != m_values.end(); }

// Holds names, not values: a key set to 1 and then to 2 before a save is written once, as 2.
void SettingsStore::markDirty(std::string_view key) { m_dirty.emplace(key); }

void SettingsStore::setInt(std::string_view key, int value) {
    m_values[std::string(key)] = static_cast<std::int64_t>(value);
    markDirty(key);
}

void SettingsStore::setFloat(std::string_view key, float value) {
    m_values[std::string(key)] = static_cast<double>(value);
    markDirty(key);
}

void SettingsStore::setString(std::string_view key, std::string_view value) {
    m_values[std::string(key)] = std::string(value);
    markDirty(key);
}

// Marked even when memory lacks the key, since the file may still hold it. write() takes a marked
// key without a value as a deletion.
void SettingsStore::deleteKey(std::string_view key) {
    if (auto it = m_values.find(key); it != m_values.end()) m_values.erase(it);
    markDirty(key);
}

// Earlier marks are pointless once the table is emptied. Keys set afterwards are marked again and
// written after the DELETE in the same transaction.
void SettingsStore::deleteAll() {
    m_values.clear();
    m_dirty.clear();
    m_clearAll = true;
}

bool SettingsStore::reopenForWrite() {
    // Memory holds what was read at start plus this run's changes: all of it is written over the
    // file; keys only the file has stay.
    if (!openFile(m_path, false)) return false;
    logf(LogLevel::Info, "settings: '{}' can be written again", m_path);
    // Adds to the marks already there, so keys deleted during this run are still deleted from the
    // file.
    for (const auto& [key, value] : m_values) m_dirty.insert(key);
    return true;
}

// Writes what has changed and then runs the waiting callbacks. On failure the changes, marks and
// callbacks all stay for a later attempt, and false is returned.
bool SettingsStore::save() {
    // A store without a path has nowhere to write, so its changes count as saved at once.
    if (m_path.empty()) {
        m_dirty.clear();
        m_clearAll = false;
        // The list is emptied before the calls, so a callback may add a new one through
        // whenSaved() without disturbing this loop.
        for (auto& fn : std::exchange(m_whenSaved, {})) fn();
        return true;
    }
    if (!pending()) return true;
    const bool ok = (m_db || reopenForWrite()) && write();
    if (!ok) {
        // Only the first failure in a row is logged; the retries stay quiet until one succeeds.
        if (m_failures++ == 0) {
            logf(LogLevel::Warning, "settings: save failed ({}); changes kept and saved again later",
                 m_db ? sqlite3_errmsg(m_db) : "the folder cannot be written");
        }
        // The wait doubles with each failure: 1, 2, 4, 8, 16 seconds, then 30, where 32 is capped.
        // It counts from the time last given to retry().
        m_nextRetryS = m_nowS + std::min(30.0, static_cast<double>(1 << std::min(m_failures - 1, 5)));
        if (m_onFailure) m_onFailure();
        return false;
    }
    if (m_failures > 0) logf(LogLevel::Info, "settings: saved again after {} failed attempts", m_failures);
    m_failures = 0;
    for (auto& fn : std::exchange(m_whenSaved, {})) fn();
    return true;
}

// Runs fn at once when nothing is waiting to be saved, otherwise after the next successful save();
// a failed one keeps it in the list.
void SettingsStore::whenSaved(std::function<void()> fn) {
    if (!pending()) {
        fn();
        return;
    }
    m_whenSaved.push_back(std::move(fn));
}

// Meant to be called regularly: it also supplies the clock from which save() reckons the next
// attempt. It does nothing unless a save has failed before.
void SettingsStore::retry(double nowS) {
    m_nowS = nowS;
    if (m_failures > 0 && pending() && nowS >= m_nextRetryS) save();
}

// Stores all marked changes or none. m_dirty and m_clearAll are cleared only after the commit, so
// after a failure the same work can be repeated in full.
bool SettingsStore::write() {
    // The lock is asked for without waiting long (kBusyTimeoutMs); busy: fail, retry later.
    char* err = nullptr;
    // IMMEDIATE takes the write lock at the start, so a busy file is noticed before any work is
    // done.
    if (sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        return false;
    }
    bool ok = true;
    // Comes before the loop, or it would wipe the rows just written.
    if (m_clearAll) ok = exec(m_db, "DELETE FROM settings");
    Statement put(m_db, "INSERT OR REPLACE INTO settings (key, type, value) VALUES (?1, ?2, ?3)");
    Statement del(m_db, "DELETE FROM settings WHERE key = ?1");
    ok = ok && put && del;
    for (auto it = m_dirty.begin(); ok && it != m_dirty.end(); ++it) {
        const std::string& key = *it;
        auto v = m_values.find(key);
        // A marked key that is missing from memory was deleted, so the delete statement is used
        // and needs just its first parameter.
        sqlite3_stmt* s = v == m_values.end() ? del.stmt : put.stmt;
        // A statement that has been stepped must be reset before it accepts new values.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        if (v != m_values.end()) {
            if (auto* i = std::get_if<std::int64_t>(&v->second)) {
                sqlite3_bind_int(s, 2, kTypeInt);
                sqlite3_bind_int64(s, 3, *i);
            } else if (auto* d = std::get_if<double>(&v->second)) {
                sqlite3_bind_int(s, 2, kTypeFloat);
                sqlite3_bind_double(s, 3, *d);
            } else {
                const std::string& str = std::get<std::string>(v->second);
                sqlite3_bind_int(s, 2, kTypeString);
                sqlite3_bind_text(s, 3, str.data(), static_cast<int>(str.size()), SQLITE_TRANSIENT);
            }
        }
        ok = sqlite3_step(s) == SQLITE_DONE;
    }
    if (ok) ok = sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    m_dirty.clear();
    m_clearAll = false;
    // After the commit, so the copy includes this save. A failed copy does not turn the save into
    // a failure.
    backUp();
    if (m_commitObserver) m_commitObserver();
    return true;
}

}  // namespace engine

/*
 * Turns argv into either a full set of options or a text with an exit code. CLI11 makes the first
 * pass with its range and file checks; the rest, such as flags that exclude each other, is checked
 * by hand afterwards, and the first problem found ends the parse. Several values land in local
 * variables first and move into Options after that pass. The outcome receives its options only at
 * the very end, so their presence alone tells main to start.
 */
#include "app/CommandLine.h"

#include "game/autopilot/PilotTuning.h"

#include <CLI/CLI.hpp>

#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

namespace app {
namespace {

#ifndef VANTORRA_VERSION
#define VANTORRA_VERSION "0"
#endif

// The autopilot's settings table, one row each; scripts/tune-pilot reads its searched rows.
std::string pilotSettingsTable() {
    // Each row begins with its newline, so the table ends without one and main's print adds it.
    // Only the fixed columns go through the 160-byte buffer, where snprintf would cut a longer
    // row; the meaning is appended to the string and may have any length.
    std::string out = "# name            unit            general       low      high  tuner     meaning";
    char row[160];
    for (const PilotSetting& s : PilotTuning::settings()) {
        std::snprintf(row, sizeof row, "\n%-17s %-12s %10.6g %9.6g %9.6g  %-9s ", s.name, s.unit, static_cast<double>(s.general),
                      static_cast<double>(s.low), static_cast<double>(s.high), s.searched ? "searched" : "fixed");
        out += row;
        out += s.meaning;
    }
    return out;
}

// Splits at the first x or X: "1280x720" gives 1280 and 720, while "1280x720x2" fails because
// "720x2" is not all digits. Signs and spaces are refused too. w and h may already have changed
// when this returns false, so the caller must drop them then.
bool parseResolution(const std::string& s, int& w, int& h) {
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    auto number = [](std::string_view part, int& out) {
        // At most five digits keep the sum well inside an int (99999); the size limits at the end
        // narrow it further. The empty check catches "x720" and "1280x".
        if (part.empty() || part.size() > 5) return false;
        out = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            out = out * 10 + (c - '0');
        }
        return true;
    };
    std::string_view all(s);
    if (!number(all.substr(0, x), w) || !number(all.substr(x + 1), h)) return false;
    return w >= 64 && h >= 64 && w <= 16384 && h <= 16384;
}

}  // namespace

ParseOutcome parseCommandLine(int argc, const char* const* argv) {
    Options o;
    std::string resolution;
    CLI::App cli{"Vantorra: police-car drifting in an open city.", "vantorra"};
    cli.set_version_flag("--version", std::string("vantorra ") + VANTORRA_VERSION);
    cli.add_option("--scene", o.scene, "Start in this scene (menu, Garage, FreeFlight, or a test scene)");
    cli.add_flag("--headless", o.headless, "No window, no GPU, no audio device; fixed frame time");
    // The default of -1 for frames and seconds means that no limit was given. CLI11 checks only
    // values it is handed, so the range leaves the default alone yet refuses a typed negative
    // number.
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::Range(0.0, 1e9));
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of game time")->check(CLI::Range(0.0, 1e9));
    cli.add_option("--dt", o.dt, "Frame time of a headless run, in seconds (default 1/60)")
        ->check(CLI::Range(0.0005, 0.5));
    cli.add_option("--data-dir", o.dataDir, "Private data folder (settings, painted bodies)");
    cli.add_option("--cache-dir", o.cacheDir, "Folder for data kept between starts (default: $XDG_CACHE_HOME/vantorra)");
    cli.add_option("--resolution", resolution, "Screen size WxH (window size, or the headless screen)");
    cli.add_option("--dpi", o.dpi, "Screen DPI for the layout")->check(CLI::Range(1.0, 2000.0));
    cli.add_flag("--fullscreen", o.fullscreen, "Start the window fullscreen (F11 toggles it)");
    cli.add_flag("--touch", o.touch, "Phone controls on screen; the mouse acts as one finger");
    cli.add_flag("--json", o.json, "Machine-readable results on stdout, one JSON object per line");
    cli.add_flag("--bench", o.bench, "Add per-phase frame timings to the summary");
    cli.add_option("--input-script", o.inputScript, "Timed key, touch, tilt and gamepad events from a file")
        ->check(CLI::ExistingFile);
    cli.add_option("--screenshot", o.screenshot, "Render the last frame to this PNG file");
    cli.add_option("--replay", o.replay, "Play a recorded drive (a .run file of the data folder's replays/) in the city, then quit");
    cli.add_option("--replay-time", o.replayTime, "With --replay: hold the replay at this second of it (then, headless, quit: the moment --screenshot shows)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--audio-out", o.audioOut, "Record the sound of the run to this WAV file (headless: mixed on game time)");
    std::string quality;
    cli.add_option("--quality", quality, "Quality level for this run (low, normal, high); the stored one is kept")
        ->check(CLI::IsMember({"low", "normal", "high"}));
    // -1 lies outside the accepted range, so it can stand for a flag that was not given; 0 could
    // not, being a valid request for no traffic.
    int traffic = -1;
    cli.add_option("--traffic", traffic, "Traffic cars in the city for this run (0-60); the stored level is kept")
        ->check(CLI::Range(0, 60));
    // The autopilot logs its view of the drive as debug lines; AUTOPILOT_LOG=1 asks for them too.
    cli.add_flag("--verbose", o.verbose, "Log debug lines too (the autopilot's view every 0.1 s among them)")
        ->envname("AUTOPILOT_LOG");
    std::string autoplayMission, autoplay;
    // Taken as text and parsed below, so that the message can name both the allowed range and what
    // was typed.
    cli.add_option("--autoplay-mission", autoplayMission, "The autopilot plays mission N (1-24) in the city and reports the verdict");
    cli.add_option("--autoplay", autoplay, "'free': the autopilot cruises the city drifting at corners (with --seconds)");
    cli.add_flag("--write-minimap", o.writeMinimap,
                 "Development tool: write Minimap.png (mission spots on the map) next to the data folder, then exit");
    cli.add_option("--pilot-lab", o.pilotLab,
                   "Development tool: drive the autopilot on the courses of these spots ('all' or digits) laid on flat ground, print its score, then exit");
    // The environment variable counts when the flag is absent; the check after parsing covers both
    // sources.
    cli.add_option("--pilot-tune", o.pilotTune,
                   "Development tool: the autopilot drives with these settings (name=value,...) over the course's notes")
        ->envname("AUTOPILOT_TUNE");
    bool pilotSettings = false;
    cli.add_flag("--pilot-settings", pilotSettings,
                 "Development tool: print the autopilot's settings (name, unit, general value, span searched, meaning), then exit");

    ParseOutcome out;
    try {
        // CLI11 reports help and version by throwing types derived from ParseError. Their handlers
        // must come before the general one, or --help would end as an error with exit code 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out.output = cli.help();
        return out;
    } catch (const CLI::CallForVersion&) {
        out.output = cli.version();
        return out;
    } catch (const CLI::ParseError& e) {
        out.exitCode = 2;
        out.output = std::string("vantorra: ") + e.what() + "\nRun with --help for the flags.";
        return out;
    }
    // Returns ahead of the checks below, so the table prints even beside a malformed --resolution;
    // CLI11's own checks have already run.
    if (pilotSettings) {
        out.output = pilotSettingsTable();
        return out;
    }
    if (!resolution.empty()) {
        if (!parseResolution(resolution, o.width, o.height)) {
            out.exitCode = 2;
            out.output = "vantorra: --resolution wants WxH, e.g. 1280x720 (got '" + resolution + "')";
            return out;
        }
        // 1280x720 is also the default, so the numbers alone cannot show that they were asked for.
        // main reads this flag before it takes the stored window size instead.
        o.resolutionGiven = true;
    }
    // A NaN passes every range check and then never compares: --seconds nan would never end.
    for (const auto& [flag, value] : {std::pair<const char*, double>{"--seconds", o.seconds}, {"--dt", o.dt}, {"--dpi", static_cast<double>(o.dpi)}}) {
        if (!std::isfinite(value)) {
            out.exitCode = 2;
            out.output = std::string("vantorra: ") + flag + " wants a finite number";
            return out;
        }
    }
    if (o.frames >= 0 && o.seconds >= 0) {
        out.exitCode = 2;
        out.output = "vantorra: give --frames or --seconds, not both";
        return out;
    }
    if (traffic >= 0) o.traffic = traffic;
    // Unset differs from 0: 0 forces the normal level for this run, unset keeps the stored one.
    if (!quality.empty()) o.quality = quality == "low" ? -1 : quality == "high" ? 1
                                                                                : 0;
    auto bad = [&out](const std::string& why) {
        out.exitCode = 2;
        out.output = "vantorra: " + why;
        return out;
    };
    if (!autoplayMission.empty()) {
        int n = 0;
        bool digits = autoplayMission.size() <= 3;
        for (char c : autoplayMission) {
            digits = digits && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        // Leading zeros are fine, so "07" is mission 7, while "25" is refused. 0 must not pass,
        // because in Options it means no mission at all.
        if (!digits || n < 1 || n > kAutoplayMissions) {
            return bad("--autoplay-mission wants a mission number 1-" + std::to_string(kAutoplayMissions) + " (got '" +
                       autoplayMission + "')");
        }
        o.autoplayMission = n;
    }
    if (!o.pilotTune.empty()) {
        PilotTuning trial;
        // This object serves only to test the text and is then dropped; Options carries the string
        // itself, which is parsed again where the pilot is set up. A bad setting thus ends the
        // program before an engine exists.
        const std::vector<std::string> problems = trial.override(o.pilotTune);
        if (!problems.empty()) return bad("--pilot-tune (or AUTOPILOT_TUNE): " + problems.front());
    }
    if (!autoplay.empty()) {
        if (autoplay != "free") return bad("--autoplay knows only 'free' (got '" + autoplay + "'); missions: --autoplay-mission N");
        o.autoplayFree = true;
    }
    if (o.autoplayMission > 0 && o.autoplayFree) return bad("give --autoplay-mission or --autoplay free, not both");
    // An empty scene passes because main picks FreeFlight by itself for an autopilot run.
    if ((o.autoplayMission > 0 || o.autoplayFree) && !o.scene.empty() && o.scene != "FreeFlight") {
        return bad("the autopilot drives in the city; leave out --scene '" + o.scene + "'");
    }
    out.options = o;
    return out;
}

}  // namespace app

/*
 * Reads the notes in one pass, a line at a time, carrying the current block's spot from line to
 * line; while that spot is 0, settings are dropped. Names are resolved to PilotTuning member
 * pointers during the parse, so applying a spot later is plain assignment with no lookup and
 * nothing left to report.
 */
#include "game/autopilot/CourseNotes.h"

#include <cmath>
#include <cstdlib>

namespace {

std::string_view trimmed(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// "[spot N name]" -> N, or 0.
int spotOf(std::string_view header) {
    if (header.size() < 2 || header.back() != ']' || header.substr(0, 6) != "[spot ") return 0;
    // The prefix is 6 characters and the closing bracket 1, hence size - 7; the checks above
    // guarantee at least 7, so it cannot wrap. The copy gives strtol a terminated string.
    const std::string rest(header.substr(6, header.size() - 7));
    char* end = nullptr;
    const long n = std::strtol(rest.c_str(), &end, 10);
    // The number must end at a space or at the bracket: "[spot 3 x]" and "[spot 3]" both give 3,
    // "[spot 3x]" gives 0.
    if (end == rest.c_str() || (*end != '\0' && *end != ' ')) return 0;
    return n >= 1 && n <= CourseNotes::kSpots ? static_cast<int>(n) : 0;
}

}  // namespace

CourseNotes CourseNotes::parse(std::string_view text, std::string_view source) {
    CourseNotes notes;
    int spot = 0, lineNo = 0;
    bool badBlock = false;  // its lines are skipped; the header's problem stands for them
    std::array<bool, kSpots + 1> seen{};
    auto problem = [&](const std::string& what) {
        notes.m_problems.push_back(std::string(source) + ":" + std::to_string(lineNo) + ": " + what);
    };
    while (!text.empty()) {
        ++lineNo;
        const size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        line = trimmed(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        if (line.front() == '[') {
            spot = spotOf(line);
            badBlock = !spot;
            if (!spot) {
                problem("a block starts with [spot N name], N 1-" + std::to_string(kSpots) + " (got '" + std::string(line) + "')");
            } else if (seen[static_cast<size_t>(spot)]) {
                problem("spot " + std::to_string(spot) + " has a second block");
                // The first block stands; zeroing the spot drops this one's settings instead of
                // merging them in.
                spot = 0;
                badBlock = true;
            } else {
                seen[static_cast<size_t>(spot)] = true;
            }
            continue;
        }
        if (!spot) {
            if (!badBlock) problem("a setting before any [spot N name] block");
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            problem("'" + std::string(line) + "' is not name = value");
            continue;
        }
        const std::string name(trimmed(line.substr(0, eq))), value(trimmed(line.substr(eq + 1)));
        const PilotSetting* s = PilotTuning::find(name);
        if (!s) {
            problem("no setting is called '" + name + "'");
            continue;
        }
        char* end = nullptr;
        const float v = std::strtof(value.c_str(), &end);
        // An empty value needs its own test, since strtof then stops at the terminator just as
        // after a full read. The finite test turns away "inf", "nan" and overflow such as 1e999.
        if (value.empty() || *end != '\0' || !std::isfinite(v)) {
            problem(name + ": '" + value + "' is not a number");
            continue;
        }
        std::vector<Note>& list = notes.m_spots[static_cast<size_t>(spot)];
        bool twice = false;
        // Compared by field, not by name; the first value is kept.
        for (const Note& n : list) twice = twice || n.field == s->field;
        if (twice) {
            problem(name + " is set twice for spot " + std::to_string(spot));
            continue;
        }
        list.push_back({s->field, v});
    }
    return notes;
}

void CourseNotes::applyTo(int spot, PilotTuning& tuning) const {
    if (spot < 1 || spot > kSpots) return;
    for (const Note& n : m_spots[static_cast<size_t>(spot)]) tuning.*n.field = n.value;
}

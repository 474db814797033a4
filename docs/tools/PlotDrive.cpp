// Draws the driving log of a DriveTest run ("drive" JSON lines on stdin) as a PNG: speed over time
// on top, the rear wheels' sideways slip below with the 0.25 rad drift threshold and the drift
// flag shaded. A tiny rasteriser of our own on stb_image_write; build and run:
//   g++ -O2 -std=c++20 docs/tools/PlotDrive.cpp -lstb -o build/plot-drive
//   build/vantorra --headless --scene DriveTest --input-script docs/drift-drive.txt --json
//     --seconds 16 | build/plot-drive docs/drift-drive.png
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Size in pixels; the panels in main use fixed rows up to 570, which leaves 30 below for the time
// labels.
constexpr int kW = 960, kH = 600;

// Three bytes per pixel, rows from the top without padding, white at first. Everything is drawn
// through set, which drops pixels outside the picture, so the other methods need no clipping.
struct Image {
    std::vector<std::uint8_t> px = std::vector<std::uint8_t>(kW * kH * 3, 255);
    void set(int x, int y, std::uint32_t rgb) {
        if (x < 0 || y < 0 || x >= kW || y >= kH) return;
        // Pixel (2, 1) starts at byte (960 + 2) * 3 = 2886. The colour is 0xRRGGBB, so the top
        // byte goes first.
        std::uint8_t* p = &px[static_cast<size_t>((y * kW + x) * 3)];
        p[0] = static_cast<std::uint8_t>(rgb >> 16);
        p[1] = static_cast<std::uint8_t>(rgb >> 8);
        p[2] = static_cast<std::uint8_t>(rgb);
    }
    // Both corners are included and may come in either order. Equal rows or columns give a line
    // one pixel wide, which main uses for the panel frames.
    void rect(int x0, int y0, int x1, int y1, std::uint32_t rgb) {
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) set(x, y, rgb);
    }
    void line(float x0, float y0, float x1, float y1, std::uint32_t rgb) {
        // One step per pixel of the longer axis leaves no gaps. The extra 1 keeps n above zero
        // when both ends coincide, as t divides by it.
        int n = static_cast<int>(std::max(std::abs(x1 - x0), std::abs(y1 - y0))) + 1;
        for (int i = 0; i <= n; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(n);
            int x = static_cast<int>(std::lround(x0 + (x1 - x0) * t)), y = static_cast<int>(std::lround(y0 + (y1 - y0) * t));
            set(x, y, rgb);
            set(x, y + 1, rgb);
        }
    }
    // 3x5 glyphs for digits, '.', '-' and the few letters of the labels.
    void text(int x, int y, const std::string& s, std::uint32_t rgb, int scale = 2) {
        // The first character of an entry is the one it draws; the 15 after it are the cells,
        // three per row from the top, with '1' for ink.
        static const char* kGlyphs[] = {
            "0111101101101111", "1010010010010111", "2111001111100111", "3111001111001111", "4101101111001001",
            "5111100111001111", "6111100111101111", "7111001001001001", "8111101111101111", "9111101111001111",
            ".000000000000010", "-000000111000000", "s011100010001110", "k100101110101101", "m000111111101101",
            "h100100111101101", "r000110100100100", "a000011101101011", "d001001111101111", "l010010010010011",
            "i010000010010010", "p000111101111100", "f011010111010010", "t010111010010011", " 000000000000000",
            "/001001010100100", "e000111111100011", "g000111101011111", "n000110101101101", "o000010101101010",
            "u000101101101111", "w000101101111111", "c000011100100011", "y000101101011110", "x000101010010101",
            "b100100110101110", "v000101101101010", "2111001111100111"};
        int cx = x;
        for (char ch : s) {
            for (const char* g : kGlyphs) {
                if (g[0] != ch) continue;
                for (int r = 0; r < 5; ++r)
                    for (int c = 0; c < 3; ++c)
                        if (g[1 + r * 3 + c] == '1') rect(cx + c * scale, y + r * scale, cx + c * scale + scale - 1, y + r * scale + scale - 1, rgb);
                break;
            }
            // Three cells and one of space, so 8 pixels per character at scale 2. A character
            // without a glyph advances as well and leaves a blank.
            cx += 4 * scale;
        }
    }
};

// A plain text search, not a JSON parser: it takes the first place where the quoted key is
// followed directly by a colon. The opening quote keeps "t" from matching the end of "drift".
// Booleans become 1 or 0, a missing key gives 0, and atof stops at the comma after a number.
double field(const std::string& line, const char* key) {
    std::string k = std::string("\"") + key + "\":";
    size_t p = line.find(k);
    if (p == std::string::npos) return 0.0;
    std::string rest = line.substr(p + k.size());
    if (rest.rfind("true", 0) == 0) return 1.0;
    if (rest.rfind("false", 0) == 0) return 0.0;
    return std::atof(rest.c_str());
}

std::string fmt1(double v, int decimals) {
    char b[32];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: plot-drive OUT.png < drive.jsonl\n");
        return 2;
    }
    struct Row {
        double t, speed, rl, rr, drift;
    };
    std::vector<Row> rows;
    std::string line;
    while (std::getline(std::cin, line)) {
        // Other events in the log are passed over; the match is exact, so a space after the colon
        // would hide a line.
        if (line.find("\"event\":\"drive\"") == std::string::npos) continue;
        rows.push_back({field(line, "t"), field(line, "speed_kmh"), field(line, "slip_rl"), field(line, "slip_rr"), field(line, "drift")});
    }
    // rows.back() below needs at least one row. Missing data and a failed write both return 1,
    // wrong usage returns 2.
    if (rows.empty()) {
        std::fprintf(stderr, "plot-drive: no drive lines on stdin\n");
        return 1;
    }
    Image img;
    // The last row sets the end of the time axis, so rows must come in time order. With tMax 16, t
    // = 8 lands at 70 + 870 / 2 = 505.
    const double tMax = rows.back().t;
    const int left = 70, right = kW - 20;
    auto X = [&](double t) { return left + (right - left) * t / tMax; };
    // Panels: speed 0..100 km/h, slip -0.2..1.4 rad.
    const int sTop = 40, sBot = 280, pTop = 330, pBot = 570;
    // Rows count downwards, hence the subtraction. The scale ends at 110, a little above the top
    // grid line: 55 gives 280 - 120 = 160, and anything faster stays on the upper edge.
    auto YS = [&](double v) { return sBot - (sBot - sTop) * std::clamp(v, 0.0, 110.0) / 110.0; };
    // The 0.2 shifts the range to 0..1.6, so slip 0 lies above the lower edge: 0.25 gives 570 -
    // 240 * 0.45 / 1.6 = 502.5.
    auto YP = [&](double v) { return pBot - (pBot - pTop) * (std::clamp(v, -0.2, 1.4) + 0.2) / 1.6; };
    // Drawn first so that grid and curves stay visible on top. Each stretch takes the flag of the
    // row that opens it.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        if (rows[i].drift > 0.5) img.rect(static_cast<int>(X(rows[i].t)), pTop, static_cast<int>(X(rows[i + 1].t)), pBot, 0xFCE3C8);
    }
    for (int p = 0; p < 2; ++p) {
        int top = p ? pTop : sTop, bot = p ? pBot : sBot;
        img.rect(left, top, right, top, 0x000000);
        img.rect(left, bot, right, bot, 0x000000);
        img.rect(left, top, left, bot, 0x000000);
        img.rect(right, top, right, bot, 0x000000);
        // A dotted line every 2 seconds, with its label under each panel.
        for (int s = 0; s <= static_cast<int>(tMax); s += 2) {
            int x = static_cast<int>(X(s));
            for (int y = top; y < bot; y += 4) img.set(x, y, 0xBBBBBB);
            img.text(x - 4, bot + 6, fmt1(s, 0), 0x000000);
        }
    }
    for (int v = 0; v <= 100; v += 20) {
        int y = static_cast<int>(YS(v));
        for (int x = left; x < right; x += 4) img.set(x, y, 0xBBBBBB);
        img.text(left - 40, y - 5, fmt1(v, 0), 0x000000);
    }
    for (double v : {0.0, 0.25, 0.5, 1.0}) {
        int y = static_cast<int>(YP(v));
        // The threshold is set apart by red and by dots twice as close as on the other levels.
        for (int x = left; x < right; x += (v == 0.25 ? 2 : 4)) img.set(x, y, v == 0.25 ? 0xD02020 : 0xBBBBBB);
        img.text(left - 50, y - 5, fmt1(v, 2), 0x000000);
    }
    // Joins each row to the next, so a log with a single row shows no curve.
    for (size_t i = 0; i + 1 < rows.size(); ++i) {
        img.line(static_cast<float>(X(rows[i].t)), static_cast<float>(YS(rows[i].speed)), static_cast<float>(X(rows[i + 1].t)),
                 static_cast<float>(YS(rows[i + 1].speed)), 0x1F4FBF);
        img.line(static_cast<float>(X(rows[i].t)), static_cast<float>(YP(rows[i].rl)), static_cast<float>(X(rows[i + 1].t)),
                 static_cast<float>(YP(rows[i + 1].rl)), 0x30A030);
        img.line(static_cast<float>(X(rows[i].t)), static_cast<float>(YP(rows[i].rr)), static_cast<float>(X(rows[i + 1].t)),
                 static_cast<float>(YP(rows[i + 1].rr)), 0xB03030);
    }
    img.text(left + 8, sTop - 22, "speed km/h", 0x1F4FBF);
    img.text(left + 8, pTop - 22, "rear slip rad: rl green, rr red, drift shaded, 0.25 dashed", 0x000000);
    img.text(right - 60, kH - 14, "t s", 0x000000);
    // The last argument is the length of a row in bytes, which must match the unpadded layout of
    // Image.
    if (!stbi_write_png(argv[1], kW, kH, 3, img.px.data(), kW * 3)) {
        std::fprintf(stderr, "plot-drive: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

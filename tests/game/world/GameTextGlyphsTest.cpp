#include "engine/ui/GlyphCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Every string literal of the game's code and content that holds a non-ASCII character: the texts
// the player reads. Read from the sources, so a text added anywhere later is checked too.
std::vector<std::string> gameTexts() {
    std::vector<std::string> texts;
    for (const char* dir : {"game", "content"}) {
        for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(VANTORRA_SOURCE_DIR) / dir)) {
            const auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(e.path());
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string src = ss.str();
            bool inComment = false;
            for (size_t i = 0; i < src.size(); ++i) {
                if (!inComment && src.compare(i, 2, "//") == 0) {
                    i = src.find('\n', i);
                    if (i == std::string::npos) break;
                    continue;
                }
                if (src.compare(i, 2, "/*") == 0) inComment = true;
                if (inComment) {
                    if (src.compare(i, 2, "*/") == 0) inComment = false;
                    continue;
                }
                if (src[i] == '\'' && i + 2 < src.size()) {
                    // A character literal: skip it, so its quote is not taken for a string.
                    i += src[i + 1] == '\\' ? 3 : 2;
                    continue;
                }
                if (src[i] != '"') continue;
                std::string lit;
                size_t j = i + 1;
                for (; j < src.size() && src[j] != '"' && src[j] != '\n'; ++j) {
                    if (src[j] == '\\' && j + 1 < src.size()) ++j;
                    lit += src[j];
                }
                i = j;
                for (unsigned char c : lit) {
                    if (c >= 0x80) {
                        texts.push_back(lit);
                        break;
                    }
                }
            }
        }
    }
    return texts;
}

TEST(GameTexts, TheGameFontDrawsEveryCharacterOfEveryText) {
    const std::vector<std::string> texts = gameTexts();
    // The scan found the texts (a sample from the screens, the dialogs and the mission list).
    for (const char* known : {"发生了严重的交通事故", "质量:正常", "控制:方向盘", "漂移点", "你没有足够的硬币", "任务"}) {
        bool found = false;
        for (const auto& t : texts) found = found || t.find(known) != std::string::npos;
        EXPECT_TRUE(found) << known;
    }
    EXPECT_GT(texts.size(), 40u);
    const auto missing = engine::ui::GlyphCheck::missing("/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", texts);
    for (const auto& m : missing) {
        ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(m.codepoint) << " of \"" << m.text << "\"";
    }
}

}  // namespace

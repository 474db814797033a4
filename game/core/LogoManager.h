// The splash panel's age-rating badge and notices. The publisher's SDK that would supply them is
// not part of the game, so a fixed badge and fixed texts stand in. Fills the canvas elements named
// in the scene data every frame (as it would with the SDK's texture), on the same object's UiCanvas.
#pragma once

#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

#include <string>

class LogoManager : public engine::Component {
public:
    // Scene data: names of the canvas elements.
    std::string Img_Age = "Img_Age";
    std::string Img_Logo = "Img_Logo";  // left as the scene sets it
    std::string Text_Age = "Text_Age";
    std::string Text_Legal = "Text_Legal";

    static constexpr int kBadgeWidth = 126;
    static constexpr int kBadgeHeight = 164;
    static constexpr const char* kAgeAdvice = "12+";
    static constexpr const char* kLegalNotice = "© 2026 Vantorra 工作室 · 版权所有";

    // The stand-in badge: a green shield of the SDK's badge size.
    static engine::render::TexturePtr Badge();

    void onStart() override;
    void onUpdate() override;

private:
    engine::render::TexturePtr m_badge;
};

/*
 * Paints two pictures texel by texel and lays them out with texts on a canvas as the opening
 * scene. Register only names the builder; Build makes the canvas, then the backdrop, then a
 * full-size panel that carries the other elements. Offsets are in canvas units with y growing
 * downwards, so a negative y lies above the anchor. LogoManager and SplashScreen are added last,
 * when the elements they work with exist.
 */
#include "content/menu/SplashScene.h"

#include "content/menu/MenuScene.h"

#include "game/core/LogoManager.h"
#include "game/menu/SplashScreen.h"

#include "engine/app/Engine.h"
#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <cmath>

namespace content {
namespace {

using engine::render::Texture;
using engine::render::TexturePtr;

// Night blue, lighter about the middle where the logo sits, darker at the corners.
TexturePtr backdrop() {
    const int w = 256, h = 144;
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Texel centres mapped to -0.5..0.5 across, while 0.45 puts the brightest row a little
            // above the middle, near row 65 of 144. The glow is close to 1 there and falls to
            // about 0.02 in the lower corners (u 0.5, v 0.55).
            const float u = (x + 0.5f) / w - 0.5f, v = (y + 0.5f) / h - 0.45f;
            const float glow = std::exp(-(u * u * 5.0f + v * v * 9.0f));
            const glm::vec3 c = glm::mix(glm::vec3(0.01f, 0.02f, 0.05f), glm::vec3(0.09f, 0.15f, 0.32f), glow);
            t->setPixel(x, y, {c, 1.0f});
        }
    }
    t->filter = engine::render::TextureFilter::Linear;
    // Clamped, so linear filtering at the border does not blend in the opposite edge.
    t->wrap = engine::render::TextureWrap::Clamp;
    t->apply();
    return t;
}

// The logo: a police light bar, blue on the left and red on the right, each lamp hot white in its
// middle, in a dark rounded housing.
TexturePtr lightBar() {
    const int w = 256, h = 64;
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const glm::vec2 p{x + 0.5f, y + 0.5f};
            // Distance outside a capsule of radius 26 along the bar's middle line.
            const glm::vec2 nearest{glm::clamp(p.x, 32.0f, w - 32.0f), h * 0.5f};
            // Negative inside the housing, down to -26 on the middle line. The radius leaves 6
            // texels above and below in a picture 64 high, room for the soft rim.
            const float out = glm::length(p - nearest) - 26.0f;
            if (out > 1.5f) continue;
            // Alpha goes from 1 to 0 over one texel across the rim: out 0.5 gives 1, out 1.0 gives
            // 0.5, out 1.5 gives 0.
            const float edge = glm::clamp(1.5f - out, 0.0f, 1.0f);
            glm::vec3 c{0.06f, 0.07f, 0.09f};
            // The lamps stay 4 texels inside the housing's outline and 5 off the middle on both
            // sides, so the dark housing shows as a frame and a divider.
            if (out < -4.0f && std::fabs(p.x - w * 0.5f) > 5.0f) {
                const bool left = p.x < w * 0.5f;
                const glm::vec3 lamp = left ? glm::vec3(0.15f, 0.35f, 1.0f) : glm::vec3(1.0f, 0.12f, 0.15f);
                const float cx = left ? w * 0.28f : w * 0.72f;
                // A wide, flat glow: it drops to 1/e about 30 texels sideways but only 11 up or
                // down. In the lamp's middle the colour is 85 % white.
                const float hot = std::exp(-((p.x - cx) * (p.x - cx) / 900.0f + (p.y - h * 0.5f) * (p.y - h * 0.5f) / 120.0f));
                c = glm::mix(lamp * 0.75f, glm::vec3(1.0f), hot * 0.85f);
            }
            t->setPixel(x, y, {c, edge});
        }
    }
    t->filter = engine::render::TextureFilter::Linear;
    t->wrap = engine::render::TextureWrap::Clamp;
    t->apply();
    return t;
}

// An element centred on the screen's middle, offset in canvas units.
template <class T>
T& centred(engine::ui::UiElement& parent, const char* name, float x, float y, float w, float h) {
    T& e = parent.add<T>(name);
    // Both anchors on one point give the element a fixed size whatever the canvas measures. The
    // logo, at y -92 and 64 high, spans -124 to -60.
    e.anchorMin = e.anchorMax = {0.5f, 0.5f};
    e.offsetMin = {x - w * 0.5f, y - h * 0.5f};
    e.offsetMax = {x + w * 0.5f, y + h * 0.5f};
    return e;
}

}  // namespace

void SplashScene::Register(engine::Engine& engine) {
    engine.scenes().add(kName, [](engine::Scene& scene) { Build(scene); });
}

void SplashScene::Build(engine::Scene& scene) {
    engine::Scene::Batch batch(scene);
    engine::Object& logo = scene.createObject("Logo");
    auto& canvas = logo.addComponent<engine::ui::UiCanvas>();
    canvas.sortingOrder = 100;
    canvas.root().add<engine::ui::UiImage>("Backdrop", backdrop()).stretch();

    engine::ui::UiElement& panel = canvas.root().add<engine::ui::UiElement>("Panel");
    panel.stretch();
    centred<engine::ui::UiImage>(panel, "Img_Logo", 0, -92, 256, 64).sprite = lightBar();
    auto& title = centred<engine::ui::UiText>(panel, "Title", 0, -8, 600, 80);
    title.text = "VANTORRA";
    title.fontSize = 72.0f;
    title.color = {1.0f, 0.84f, 0.25f, 1.0f};
    auto& tagline = centred<engine::ui::UiText>(panel, "Tagline", 0, 52, 600, 30);
    tagline.text = "城市警车 · 漂移";
    tagline.fontSize = 22.0f;
    tagline.color = {0.80f, 0.86f, 0.95f, 1.0f};

    // The age badge in the lower left corner at half its picture's size, its age on the shield.
    auto& badge = panel.add<engine::ui::UiImage>("Img_Age");
    badge.anchorMin = badge.anchorMax = {0.0f, 1.0f};
    // The corner anchor has y 1 at the bottom, so the badge's lower edge lies 20 units above the
    // screen's and its top a further half picture height up.
    badge.offsetMin = {20.0f, -20.0f - LogoManager::kBadgeHeight * 0.5f};
    badge.offsetMax = {20.0f + LogoManager::kBadgeWidth * 0.5f, -20.0f};
    auto& age = panel.add<engine::ui::UiText>("Text_Age");
    age.anchorMin = age.anchorMax = badge.anchorMin;
    // Taken from the badge's own rectangle, so the number moves with it. Cutting 8 units off the
    // top and 30 off the bottom puts the text's middle 11 units above the badge's.
    age.offsetMin = badge.offsetMin + glm::vec2(0.0f, 8.0f);
    age.offsetMax = badge.offsetMax - glm::vec2(0.0f, 30.0f);
    age.fontSize = 24.0f;
    auto& legal = panel.add<engine::ui::UiText>("Text_Legal");
    // Anchored to both lower corners: the strip widens with the screen, keeps 120 units free at
    // either side and stays 24 units high.
    legal.anchorMin = {0.0f, 1.0f};
    legal.anchorMax = {1.0f, 1.0f};
    legal.offsetMin = {120.0f, -40.0f};
    legal.offsetMax = {-120.0f, -16.0f};
    legal.fontSize = 14.0f;
    legal.color = {0.62f, 0.68f, 0.80f, 1.0f};

    logo.addComponent<LogoManager>();
    // Only the name is handed over, so a scene has to be registered under it by the time the
    // splash moves on.
    logo.addComponent<SplashScreen>().nextScene = MenuScene::kName;
}

}  // namespace content

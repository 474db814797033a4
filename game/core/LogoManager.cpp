/*
 * Draws a shield badge once at start, asks the scene's age notice to show, then writes the badge
 * and the two texts into the canvas each frame. Elements are looked up by name on each pass, and a
 * canvas or element that is not found is skipped for that frame.
 */
#include "game/core/LogoManager.h"

#include "game/core/AgeNotice.h"

#include "engine/scene/Object.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

#include <cmath>

engine::render::TexturePtr LogoManager::Badge() {
    auto t = engine::render::Texture::create(kBadgeWidth, kBadgeHeight);
    for (int y = 0; y < kBadgeHeight; ++y) {
        for (int x = 0; x < kBadgeWidth; ++x) {
            // A shield: straight sides, a pointed bottom, a white rim.
            const float u = (x + 0.5f) / kBadgeWidth * 2.0f - 1.0f;
            const float v = (y + 0.5f) / kBadgeHeight;
            // Half-width of the shield, where 1 is half the texture: constant down to v = 0.6,
            // then shrinking linearly to 0 at v = 1. At v = 0.8 it is 0.46.
            const float half = v < 0.6f ? 0.92f : 0.92f * (1.0f - (v - 0.6f) / 0.4f);
            const float edge = half - std::fabs(u);
            if (edge < 0.0f || v < 0.03f) continue;
            // The side rim is 0.08 of 63 pixels, about 5 pixels; the top one spans v 0.03 to 0.09,
            // about 10 rows.
            const bool rim = edge < 0.08f || v < 0.09f;
            t->setPixel(x, y, rim ? glm::vec4(1.0f) : glm::vec4(0.10f, 0.62f, 0.25f, 1.0f));
        }
    }
    t->apply();
    return t;
}

void LogoManager::onStart() {
    m_badge = Badge();
    if (auto* notice = scene().findObjectOfType<AgeNotice>(true)) notice->show();
}

void LogoManager::onUpdate() {
    auto* canvas = object().getComponent<engine::ui::UiCanvas>();
    if (!canvas) return;
    if (auto* age = canvas->find<engine::ui::UiImage>(Img_Age)) age->sprite = m_badge;
    if (auto* text = canvas->find<engine::ui::UiText>(Text_Age)) text->text = kAgeAdvice;
    if (auto* legal = canvas->find<engine::ui::UiText>(Text_Legal)) legal->text = kLegalNotice;
}

// The garage's car view as a player sees it at every screen size: the shown car stands clear of
// the panels drawn over it, and nothing on the walls reads as part of the car.
#include "GarageTestSupport.h"

#include "game/core/ScreenMetrics.h"
#include "game/ui/Toast.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Object.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <string>

namespace {

using garage_test::GarageRun;

void showCar(GarageRun& r, int n) {
    while (r.g().currentCar() + 1 < n) {
        r.g().NextCar();
        r.run(0.2);
    }
}

struct PixelBox {
    float x0 = std::numeric_limits<float>::max(), y0 = std::numeric_limits<float>::max();
    float x1 = std::numeric_limits<float>::lowest(), y1 = std::numeric_limits<float>::lowest();
    void add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    std::string str() const { return fmt::format("({:.0f}, {:.0f})-({:.0f}, {:.0f})", x0, y0, x1, y1); }
};

// The drawn silhouette's box of every mesh under the object, in pixels from the top left.
PixelBox project(const engine::render::Camera& cam, const engine::Object& o, glm::vec2 screen, std::string_view only = {}) {
    PixelBox b;
    for (auto* r : o.getComponentsInChildren<engine::render::MeshRenderer>()) {
        if (!r->mesh || !r->enabled()) continue;
        if (!only.empty() && r->object().name().find(only) == std::string::npos) continue;
        const glm::mat4 m = r->object().transform().localToWorld();
        for (const glm::vec3& p : r->mesh->positions) {
            const glm::vec3 s = cam.worldToScreenPoint(glm::vec3(m * glm::vec4(p, 1.0f)), screen);
            if (s.z > 0.0f) b.add(s.x, screen.y - s.y);
        }
    }
    return b;
}

struct Rect {
    float x, y, w, h;  // virtual units, from the top left
    bool holds(float px, float py, float k) const { return px > x * k && px < (x + w) * k && py > y * k && py < (y + h) * k; }
};

// Every car in the car view at every size: no part of it under the ratings panel, the title (with
// a little air below it) or the page dots; and the wheel rack on the wall does not stand over its
// roof, where its rims read as more lights.
TEST(GarageFraming, EveryCarStandsClearOfThePanelsAndTheRackOffItsRoof) {
    for (auto [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{2400, 1080}}) {
        GarageRun r({}, w, h);
        const glm::vec2 screen{static_cast<float>(w), static_cast<float>(h)};
        const float k = Config.WidthRatio;
        const glm::vec2 v = ScreenPainter::VirtualSize();
        const Rect panels[] = {
            {CamGarage::kRatingsPanel.x, CamGarage::kRatingsPanel.y, CamGarage::kRatingsPanel.width, CamGarage::kRatingsPanel.height},
            {v.x * 0.5f - 150, 14, 300, 50 + 10},    // title, and air under it
            {v.x * 0.5f - 110, v.y - 112, 220, 16},  // page dots
        };
        const char* names[] = {"ratings", "title", "page dots"};
        auto check = [&](const std::string& where) {
            auto* cam = r.g().object().getComponent<engine::render::Camera>();
            ASSERT_NE(cam, nullptr);
            const engine::Object& shown = *r.g().shownCar();
            int inside[3] = {0, 0, 0};
            for (auto* mr : shown.getComponentsInChildren<engine::render::MeshRenderer>()) {
                if (!mr->mesh || !mr->enabled()) continue;
                const glm::mat4 m = mr->object().transform().localToWorld();
                for (const glm::vec3& p : mr->mesh->positions) {
                    const glm::vec3 s = cam->worldToScreenPoint(glm::vec3(m * glm::vec4(p, 1.0f)), screen);
                    for (int i = 0; i < 3; ++i) inside[i] += panels[i].holds(s.x, screen.y - s.y, k) ? 1 : 0;
                }
            }
            for (int i = 0; i < 3; ++i) EXPECT_EQ(inside[i], 0) << where << ": car under the " << names[i];

            const PixelBox body = project(*cam, shown, screen);
            const engine::Object* rack = r.eng->scene()->findIncludingInactive("TireRack");
            ASSERT_NE(rack, nullptr);
            const PixelBox rims = project(*cam, *rack, screen, "Tire");
            // Over the car's column, the rims keep clear above its roof: touching it, they look
            // mounted on it.
            const bool overCar = rims.x0 < body.x1 && body.x0 < rims.x1;
            if (overCar) {
                EXPECT_LT(rims.y1, body.y0 - 12.0f * k) << where << ": rack " << rims.str() << " on the car " << body.str();
            }
        };
        // The view orbits the car slowly: each car at the angle it comes up at, then the last
        // one all the way round.
        for (int car = 1; car <= 10; ++car) {
            showCar(r, car);
            r.run(1.5);
            check(fmt::format("{}x{} car {}", w, h, car));
        }
        for (int second = 1; second <= 36; ++second) {
            r.run(1.0);
            check(fmt::format("{}x{} car 10, {} s later", w, h, second));
        }
    }
}

// A notice (a purchase refused, a save that failed) over the car view leaves the page dots, the
// arrows and the bottom buttons readable, from the shortest text to the longest, at every size.
TEST(GarageFraming, ToastsStayClearOfTheCarViewsControls) {
    auto overlaps = [](const engine::ui::Rect& a, const engine::ui::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    for (auto [w, h] : {std::pair{800, 480}, std::pair{1280, 720}, std::pair{2400, 1080}, std::pair{1024, 768}}) {
        const ScreenMetrics m = ScreenMetrics::compute(w, h, 0.0f, false);
        const glm::vec2 v{m.FictifWidth, m.FictifHeight};
        const engine::ui::Rect controls[] = {CamGarage::PageDots(v), CamGarage::LeftArrow(v), CamGarage::RightArrow(v), {0, v.y - 92, v.x, 92}};  // the view buttons and the play button's row
        for (float text : {40.0f, 300.0f, 5000.0f}) {
            const engine::ui::Rect t = Toast::Box(v, text);
            EXPECT_GE(t.width, std::min(text, 400.0f)) << w << "x" << h;
            for (const auto& c : controls) {
                EXPECT_FALSE(overlaps(t, c)) << w << "x" << h << " text " << text << ": toast at y " << t.y << " over (" << c.x
                                             << ", " << c.y << ")";
            }
        }
    }
}

}  // namespace

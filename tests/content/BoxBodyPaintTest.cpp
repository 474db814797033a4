// Pictures painted on the box bodies the police cars had before their lofted ones: moved onto
// today's layout, a stroke stays on the same spot of the car; the garage and the city both move a
// stored one once on their first start.
#include "content/cars/BodyUnwrap.h"
#include "content/cars/CarBody.h"
#include "content/cars/CarTestGround.h"
#include "content/cars/PoliceCars.h"
#include "content/Content.h"
#include "game/garage/GarageTestSupport.h"
#include "tests/game/car/CarSceneFixture.h"

#include "game/car/CarInfoInGame.h"
#include "game/car/PaintedBody.h"
#include "game/car/ReflectionCube.h"

#include "engine/LogCapture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CubeMap.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace {

using content::kPoliceCarCount;
using engine::render::Mesh;
using engine::render::Texture;

const glm::vec4 kPaint{0.6f, 0.6f, 0.62f, 1.0f}, kStroke{0.9f, 0.1f, 0.8f, 1.0f};
constexpr int kDotRadius = 5;  // px

// Where a ray from outside meets a mesh placed by m: the texture coordinate the renderer shows.
std::optional<glm::vec2> uvAt(const Mesh& mesh, const glm::mat4& m, const glm::vec3& from, const glm::vec3& towards) {
    const auto hit = mesh.raycast({from, glm::normalize(towards - from)}, m);
    if (!hit) return std::nullopt;
    return hit->uv;
}

// A spot of car n (car frame) and the ray that finds it on both bodies.
struct Spot {
    const char* name;
    glm::vec3 from, towards;
};
std::vector<Spot> spotsOf(int n) {
    const content::CarBodyShape s = content::policeCarShape(n);
    const content::CarDoors d = content::carDoors(s);
    const float doorZ = 0.5f * (d.front + d.pillar), doorY = 0.5f * (s.sill + s.shoulder);
    const float roofZ = 0.5f * (s.roofFront + s.roofBack);
    return {
        {"driver's door", {-5.0f, doorY, doorZ}, {0.0f, doorY, doorZ}},
        {"passenger's door", {5.0f, doorY, doorZ}, {0.0f, doorY, doorZ}},
        {"roof over the driver", {-0.3f, 5.0f, roofZ}, {-0.3f, 0.0f, roofZ}},
        {"nose", {0.3f, s.sill + 0.25f, 10.0f}, {0.3f, s.sill + 0.25f, 0.0f}},
    };
}

glm::vec2 texel(const glm::vec2& uv, int side) { return uv * static_cast<float>(side); }

bool showsStroke(const Texture& t, const glm::vec2& uv) {
    const glm::vec4 c = t.sample(uv.x, uv.y);
    return glm::length(glm::vec3(c - kStroke)) < 0.15f;
}

// The box body's own mesh, sized and placed as it was drawn.
glm::mat4 boxPlace(int n) {
    const content::BodyBox box = content::policeCarBoxBody(n);
    return glm::scale(glm::translate(glm::mat4(1.0f), box.centre), box.size);
}

// The picture a player painted on a box body: the plain paint with a dot at each spot.
engine::render::TexturePtr paintedOnBox(const std::vector<glm::vec2>& oldUvs) {
    const int side = content::kBodyTextureSize;
    auto t = Texture::create(side, side);
    t->fill(kPaint);
    for (const glm::vec2& uv : oldUvs) {
        const glm::vec2 c = texel(uv, side);
        for (int y = -kDotRadius; y <= kDotRadius; ++y) {
            for (int x = -kDotRadius; x <= kDotRadius; ++x) {
                if (x * x + y * y <= kDotRadius * kDotRadius) t->setPixel(static_cast<int>(c.x) + x, static_cast<int>(c.y) + y, kStroke);
            }
        }
    }
    return t;
}

int strokeTexels(const Texture& t) {
    int covered = 0;
    for (int y = 0; y < t.height(); ++y) {
        for (int x = 0; x < t.width(); ++x) covered += glm::length(glm::vec3(t.getPixel(x, y) - kStroke)) < 0.15f;
    }
    return covered;
}

// Both bodies are hit by the same ray from outside: the old uv from the box mesh as it was drawn,
// the new one from today's mesh, neither from the code that moves the picture.
TEST(BoxBodyPaint, AStrokeOnTheBoxBodyLandsOnTheSameSpotOfTodaysBody) {
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        const auto box = content::unwrappedBodyMesh(content::policeCarBoxBody(n).size);
        const auto body = content::carBodyMesh(content::policeCarShape(n));
        const std::vector<Spot> spots = spotsOf(n);
        std::vector<glm::vec2> before, after;
        for (const Spot& spot : spots) {
            const auto b = uvAt(*box, boxPlace(n), spot.from, spot.towards);
            const auto a = uvAt(*body, glm::mat4(1.0f), spot.from, spot.towards);
            ASSERT_TRUE(b && a) << "car " << n << ", " << spot.name << ": the spot is on both bodies";
            before.push_back(*b);
            after.push_back(*a);
        }
        const auto old = paintedOnBox(before);
        const auto moved = content::relaidBodyTexture(*old, content::policeCarBoxBody(n), content::policeCarBodyBox(n));
        ASSERT_EQ(moved->width(), old->width());
        for (size_t k = 0; k < spots.size(); ++k) {
            const std::string what = "car " + std::to_string(n) + ", " + spots[k].name;
            ASSERT_FALSE(showsStroke(*old, after[k])) << what << ": unmoved, the stroke would land elsewhere";
            EXPECT_TRUE(showsStroke(*moved, after[k])) << what;
        }
        // Each dot keeps its size on the car, so its texels go with the square of the layouts'
        // scales: the strokes show once each, not smeared, lost or repeated.
        const float k = content::bodyLayout(content::policeCarBodyBox(n).size).scale / content::bodyLayout(content::policeCarBoxBody(n).size).scale;
        const float expected = static_cast<float>(strokeTexels(*old)) * k * k;
        EXPECT_NEAR(static_cast<float>(strokeTexels(*moved)), expected, 0.2f * expected) << "car " << n;
    }
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The old picture as the paint shop stored it then: JPEG without a layout mark.
void storeOldPicture(const std::filesystem::path& dir, int n, const glm::vec2& oldUv) {
    const std::vector<std::uint8_t> bytes = engine::render::ImageCodec::encodeJpeg(*paintedOnBox({oldUv}), 90);
    std::ofstream(dir / (std::string(content::policeCarId(n)) + ".Png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct DoorUvs {
    glm::vec2 before, after;
};
DoorUvs driversDoor(int n) {
    const Spot door = spotsOf(n)[0];
    const auto before = uvAt(*content::unwrappedBodyMesh(content::policeCarBoxBody(n).size), boxPlace(n), door.from, door.towards);
    const auto after = uvAt(*content::carBodyMesh(content::policeCarShape(n)), glm::mat4(1.0f), door.from, door.towards);
    EXPECT_TRUE(before && after);
    return {before.value_or(glm::vec2(0.0f)), after.value_or(glm::vec2(0.0f))};
}

void expectMovedOnce(const std::filesystem::path& dir, int n, const char* where) {
    const std::string id = content::policeCarId(n);
    EXPECT_EQ(PaintedBody::LayoutOf(readBytes(dir / (id + ".Png"))), PaintedBody::kLayout) << where;
    EXPECT_EQ(PaintedBody::LayoutOf(readBytes(PaintedBody::BackupPathOf(dir.string(), id))), 1) << where << ": the original is kept";
}

TEST(BoxBodyPaint, TheGarageShowsAnOldPictureMovedAndStoresItMarked) {
    garage_test::GarageRun r;
    const DoorUvs door = driversDoor(1);
    storeOldPicture(r.dir, 1, door.before);
    r.newRun();
    ASSERT_EQ(r.shownId(), "car1");
    const Texture& shown = *r.g().shownCarInfo()->BodyRenderer->material->texture;
    EXPECT_TRUE(showsStroke(shown, door.after)) << "the stroke is on the driver's door";
    expectMovedOnce(r.dir, 1, "garage");
    const auto stored = readBytes(r.dir / "car1.Png");
    r.newRun();
    EXPECT_EQ(readBytes(r.dir / "car1.Png"), stored) << "a marked picture is never moved again";
    EXPECT_TRUE(showsStroke(*r.g().shownCarInfo()->BodyRenderer->material->texture, door.after));
}

TEST(BoxBodyPaint, TheCityCarShowsAnOldPictureMoved) {
    const std::filesystem::path dir = testing::TempDir() + "vantorra-boxpaint-" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const DoorUvs door = driversDoor(1);
    storeOldPicture(dir, 1, door.before);
    test::LogCapture logs;
    test::CityCarScene city(dir.string());
    CarInfoInGame* info = city.info;
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(showsStroke(*info->BodyRenderer->material->texture, door.after)) << "the stroke is on the driver's door";
    expectMovedOnce(dir, 1, "city");
    const long told = std::count_if(logs.lines.begin(), logs.lines.end(), [](const std::string& l) { return l.rfind("paint:", 0) == 0; });
    EXPECT_EQ(told, 1) << "one line tells of the move";
    Config = ConfigState{};
    std::filesystem::remove_all(dir);
}

}  // namespace

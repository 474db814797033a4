// Every police car's drawn body, full and far: a closed outward solid without slivers, laid out
// on the body texture so that no two triangles share a texel (a stroke lands only where it was
// painted), clear of its tyres at full bump, and the size of the colliders the car drives with.
#include "content/Content.h"
#include "content/cars/BodyUnwrap.h"
#include "content/cars/CarBody.h"
#include "content/cars/PoliceCars.h"
#include "content/cars/TrafficCars.h"

#include "game/core/PackagedAssets.h"

#include "engine/app/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using content::kPoliceCarCount;
using engine::render::Mesh;

// Every car of the game: the ten police cars, then the traffic's models.
struct Car {
    std::string name;
    content::CarBodyShape shape;
};
std::vector<Car> allCars() {
    std::vector<Car> cars;
    for (int n = 1; n <= kPoliceCarCount; ++n) cars.push_back({"car " + std::to_string(n), content::policeCarShape(n)});
    const int models = static_cast<int>(content::trafficCarAssets().size());
    for (int k = 0; k < models; ++k) cars.push_back({content::trafficCarAssets()[static_cast<size_t>(k)], content::trafficCarShape(k)});
    return cars;
}

struct Form {
    const char* name;
    content::CarDetail detail;
};
constexpr Form kForms[] = {{"full", content::CarDetail::Full}, {"coarse", content::CarDetail::Coarse}, {"far", content::CarDetail::Far}};

std::tuple<long, long, long> key(const glm::vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// Every edge, welded by position, is crossed once each way: a closed, consistently wound surface.
int openEdges(const Mesh& m) {
    std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            const auto a = key(m.positions[m.indices[i + k]]), b = key(m.positions[m.indices[i + (k + 1) % 3]]);
            ++edges[{a, b}];
        }
    }
    int open = 0;
    for (const auto& [e, n] : edges) {
        auto back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1) ++open;
    }
    return open;
}

float signedVolume(const Mesh& m) {
    double v = 0.0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return static_cast<float>(v);
}

float smallestArea(const Mesh& m) {
    float least = 1e9f;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        least = std::min(least, 0.5f * glm::length(glm::cross(b - a, c - a)));
    }
    return least;
}

// Texels (of the body texture) whose centre lies inside two triangles of the layout.
int sharedTexels(const Mesh& m, int size, int* outside) {
    std::vector<unsigned char> hits(static_cast<size_t>(size) * size, 0);
    int shared = 0;
    *outside = 0;
    for (const glm::vec2& uv : m.uvs) *outside += uv.x < 0.0f || uv.x > 1.0f || uv.y < 0.0f || uv.y > 1.0f;
    auto edge = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec2 a = m.uvs[m.indices[i]] * float(size), b = m.uvs[m.indices[i + 1]] * float(size),
                        c = m.uvs[m.indices[i + 2]] * float(size);
        const float area = edge(a, b, c);
        if (std::fabs(area) < 1e-9f) continue;
        const int x0 = std::max(0, int(std::floor(std::min({a.x, b.x, c.x})))), x1 = std::min(size - 1, int(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, int(std::floor(std::min({a.y, b.y, c.y})))), y1 = std::min(size - 1, int(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const glm::vec2 p(x + 0.5f, y + 0.5f);
                const float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
                // Strictly inside: a texel on a shared edge belongs to both neighbours and is no fault.
                if (w0 > 1e-3f && w1 > 1e-3f && w2 > 1e-3f) {
                    unsigned char& h = hits[static_cast<size_t>(y) * size + x];
                    shared += h > 0;
                    h = 1;
                }
            }
        }
    }
    return shared;
}

// Whether p lies inside the closed mesh: crossings of a ray from it, counted.
bool inside(const Mesh& m, const glm::vec3& p) {
    const glm::vec3 d = glm::normalize(glm::vec3(0.013f, 1.0f, 0.021f));
    int crossings = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const glm::vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const glm::vec3 e1 = b - a, e2 = c - a, h = glm::cross(d, e2);
        const float det = glm::dot(e1, h);
        if (std::fabs(det) < 1e-12f) continue;
        const glm::vec3 s = p - a;
        const float u = glm::dot(s, h) / det;
        const glm::vec3 q = glm::cross(s, e1);
        const float v = glm::dot(d, q) / det;
        const float t = glm::dot(e2, q) / det;
        crossings += u >= 0.0f && v >= 0.0f && u + v <= 1.0f && t > 0.0f;
    }
    return crossings % 2 == 1;
}

TEST(CarBody, EveryBodyIsAClosedSolidLaidOutWithoutOverlap) {
    for (const Car& car : allCars()) {
        const content::CarBodyShape& shape = car.shape;
        for (const Form& f : kForms) {
            const std::string what = car.name + " " + f.name;
            const engine::render::MeshPtr body = content::carBodyMesh(shape, f.detail);
            ASSERT_TRUE(body && !body->indices.empty()) << what;
            EXPECT_EQ(openEdges(*body), 0) << what << ": the paint shop's collider needs a closed surface";
            EXPECT_GT(signedVolume(*body), 0.0f) << what << ": wound inside out";
            EXPECT_GT(smallestArea(*body), 1e-6f) << what << ": a degenerate triangle";
            ASSERT_EQ(body->uvs.size(), body->positions.size()) << what;
            int outside = 0;
            EXPECT_EQ(sharedTexels(*body, content::kBodyTextureSize, &outside), 0) << what << ": two faces share texels";
            EXPECT_EQ(outside, 0) << what << ": uvs off the texture";
        }
        // Forms worth having: a few hundred triangles, and the far one a fraction of that.
        EXPECT_LT(content::carBodyMesh(shape, content::CarDetail::Coarse)->triangleCount(), 700u) << car.name;
        EXPECT_LT(content::carBodyMesh(shape, content::CarDetail::Far)->triangleCount(), 260u) << car.name;
    }
}

// The shared layout must tell the two flanks apart and keep each upright: a point high on the
// right door lands above a low one, and the left door's texels are not the right door's.
TEST(CarBody, FlanksAreLaidOutUprightAndApart) {
    const content::CarBodyShape shape = content::policeCarShape(1);
    const engine::render::MeshPtr body = content::carBodyMesh(shape);
    auto uvNear = [&](const glm::vec3& p, const glm::vec3& facing) {
        float best = 1e9f;
        glm::vec2 uv{-1.0f};
        for (size_t i = 0; i < body->positions.size(); ++i) {
            if (glm::dot(body->normals[i], facing) < 0.7f) continue;
            const float d = glm::length(body->positions[i] - p);
            if (d < best) best = d, uv = body->uvs[i];
        }
        return uv;
    };
    const float w = shape.halfWidth, lowY = shape.sill + 0.2f, highY = shape.shoulder - 0.05f;
    const glm::vec2 rightLow = uvNear({w, lowY, 0.0f}, {1, 0, 0}), rightHigh = uvNear({w, highY, 0.0f}, {1, 0, 0});
    const glm::vec2 leftLow = uvNear({-w, lowY, 0.0f}, {-1, 0, 0});
    EXPECT_LT(rightHigh.y, rightLow.y) << "v runs down the texture, so higher on the door is smaller v";
    EXPECT_GT(glm::length(rightLow - leftLow), 0.05f) << "the flanks share a place on the texture";
}

TEST(CarBody, ArchesClearTheTyresAtFullBump) {
    for (const Car& car : allCars()) {
        const content::CarBodyShape& s = car.shape;
        const engine::render::MeshPtr body = content::carBodyMesh(s);
        int touching = 0;
        for (float axle : {s.frontAxle, s.rearAxle}) {
            for (float side : {-1.0f, 1.0f}) {
                for (float across = -0.5f; across <= 0.51f; across += 0.25f) {
                    for (int k = 0; k < 36; ++k) {
                        const float a = 6.2831853f * k / 36.0f;
                        const glm::vec3 p{side * (s.track * 0.5f) + across * s.tyreWidth, s.wheelTopY + s.tyreRadius * std::sin(a),
                                          axle + s.tyreRadius * std::cos(a)};
                        touching += inside(*body, p);
                    }
                }
            }
        }
        EXPECT_EQ(touching, 0) << car.name << ": tyre points inside the body at full bump";
    }
}

// What the car drives with and what the player sees are the same size: the solid colliders' box
// and the drawn body's agree within a few centimetres (the body a little inside the tyres).
TEST(CarBody, BoundsMatchTheColliders) {
    engine::Engine eng;
    content::registerContent(eng);
    eng.scenes().add("empty", [](engine::Scene&) {});
    eng.scenes().load("empty");
    for (int n = 1; n <= kPoliceCarCount; ++n) {
        engine::Object* car = eng.assets().instantiate(*eng.scene(), PackagedAssets::car(n));
        ASSERT_TRUE(car) << n;
        engine::render::Bounds solid;
        bool first = true;
        for (engine::physics::Collider* c : car->getComponents<engine::physics::Collider>()) {
            if (c->def.isTrigger || c->def.kind != engine::physics::ShapeKind::Box) continue;
            for (float sx : {-0.5f, 0.5f}) {
                for (float sy : {-0.5f, 0.5f}) {
                    const glm::vec3 p = c->def.center + c->def.size * glm::vec3(sx, sy, 0.5f);
                    if (first) solid.min = solid.max = p, first = false;
                    solid.encapsulate(p);
                    solid.encapsulate(c->def.center + c->def.size * glm::vec3(sx, sy, -0.5f));
                }
            }
        }
        ASSERT_FALSE(first) << n << ": no solid collider";
        const engine::render::Bounds b = content::carBodyMesh(content::policeCarShape(n))->bounds();
        const std::string what = "car " + std::to_string(n);
        EXPECT_NEAR(b.max.z, solid.max.z, 0.02f) << what;
        EXPECT_NEAR(b.min.z, solid.min.z, 0.02f) << what;
        EXPECT_NEAR(b.max.y, solid.max.y, 0.02f) << what << ": the roof";
        EXPECT_NEAR(b.min.y, solid.min.y, 0.06f) << what << ": the sill";
        EXPECT_LE(b.max.x, solid.max.x + 1e-3f) << what;
        EXPECT_GT(b.max.x, solid.max.x - 0.06f) << what;
        EXPECT_NEAR(-b.min.x, b.max.x, 1e-3f) << what << ": symmetric";
        eng.scene()->destroy(*car);
        eng.frame(1.0 / 60);
    }
}

}  // namespace

// The lens flares of the main camera as 2D sprites, each light tested for what stands between it
// and the eye. Builds a draw list; the Renderer draws it over the 3D picture.
#pragma once

#include "engine/render/DrawList2D.h"
#include "engine/render/SceneLighting.h"
#include "engine/render/Texture.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {
class Scene;
}

namespace engine::render {

class Camera;
class LensFlare;
class MeshRenderer;
struct RenderStats;

class LensFlarePass {
public:
    explicit LensFlarePass(RenderStats& stats) : m_stats(stats) {}
    void start();
    // The flares seen by cam on a w x h frame, added to out.
    void add(Scene& scene, Camera* cam, int w, int h, const LightingDef& lighting, DrawList2D& out);

private:
    static bool occluded(const std::vector<MeshRenderer*>& renderers, const LensFlare& flare, const glm::vec3& eye,
                         const glm::vec3& light);

    RenderStats& m_stats;
    TexturePtr m_sprite;
};

}  // namespace engine::render

/*
 * Copies a camera's settings into a plain RenderView, so the passes draw cameras and cube-map
 * faces alike; the aspect is the viewport's width over height, not the whole target's.
 */
#include "engine/render/RenderView.h"

#include "engine/scene/Transform.h"

namespace engine::render {

RenderView RenderView::of(const Camera& cam, float aspect) {
    RenderView v;
    v.view = cam.viewMatrix();
    v.proj = cam.projectionMatrix(aspect);
    v.position = cam.transform().position();
    v.right = cam.transform().right();
    v.up = cam.transform().up();
    v.clear = cam.clear;
    v.background = cam.backgroundColor;
    v.mask = cam.cullingMask;
    v.cull = cam.layerCullDistances;
    v.farClip = cam.farClip;
    v.perVertexLighting = cam.perVertexLighting;
    return v;
}

}  // namespace engine::render

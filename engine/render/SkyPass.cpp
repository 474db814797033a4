/*
 * Draws the sky as one triangle without vertex buffers, coloured from the lighting values. start()
 * must succeed before draw(), which needs the program and the empty vertex array made there.
 */
#include "engine/render/SkyPass.h"

#include "engine/render/Renderer.h"
#include "engine/render/Shaders.h"

#include <epoxy/gl.h>
#include <glm/matrix.hpp>
#include <glm/trigonometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine::render {

SkyPass::~SkyPass() {
    if (m_emptyVao) glDeleteVertexArrays(1, &m_emptyVao);
}

bool SkyPass::start(std::string& error) {
    if (!m_sky.build(shaders::kSkyVertex, shaders::kSkyFragment)) {
        error = "sky shader: " + m_sky.error();
        return false;
    }
    glGenVertexArrays(1, &m_emptyVao);
    return true;
}

void SkyPass::draw(const glm::mat4& viewProj, const glm::vec3& camPos, const LightingDef& lighting) {
    glEnable(GL_DEPTH_TEST);
    // The sky sits at the far plane, equal to the cleared depth, so GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    m_sky.use();
    m_sky.set("uInverseViewProj", glm::inverse(viewProj));
    m_sky.set("uCameraPosition", camPos);
    m_sky.set("uSkyTop", lighting.skyTop);
    m_sky.set("uSkyHorizon", lighting.skyHorizon);
    m_sky.set("uGround", lighting.ground);
    m_sky.set("uSunDirection", lighting.sunDirection);
    m_sky.set("uSunColor", lighting.sunColor * lighting.sunIntensity);
    // A larger disc gives a smaller cosine: 1 degree is about 0.99985.
    m_sky.set("uSunCos", std::cos(glm::radians(std::max(lighting.sunDiscDeg, 0.01f))));
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++m_stats.drawCalls;
    // Later passes would write no depth if the mask stayed off.
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

}  // namespace engine::render

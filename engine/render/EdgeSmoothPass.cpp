#include "engine/render/EdgeSmoothPass.h"

#include <epoxy/gl.h>
#include <glm/vec2.hpp>

namespace engine::render {
namespace {

const char* const kVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The four diagonal neighbours give the local contrast and the edge's direction; two pairs of
// filtered samples along that direction give a narrow and a wide blend, and the wide one is kept
// unless it brings in a brightness the neighbourhood does not have (it crossed another edge).
const char* const kFragment = R"(
precision highp float;
in vec2 vUv;
uniform sampler2D uPicture;
uniform vec2 uTexel;
out vec4 fragColor;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
void main() {
    vec3 m = texture(uPicture, vUv).rgb;
    float lNW = luma(texture(uPicture, vUv + vec2(-1.0, -1.0) * uTexel).rgb);
    float lNE = luma(texture(uPicture, vUv + vec2(1.0, -1.0) * uTexel).rgb);
    float lSW = luma(texture(uPicture, vUv + vec2(-1.0, 1.0) * uTexel).rgb);
    float lSE = luma(texture(uPicture, vUv + vec2(1.0, 1.0) * uTexel).rgb);
    float lM = luma(m);
    float lMin = min(lM, min(min(lNW, lNE), min(lSW, lSE)));
    float lMax = max(lM, max(max(lNW, lNE), max(lSW, lSE)));
    vec2 dir = vec2((lSW + lSE) - (lNW + lNE), (lNW + lSW) - (lNE + lSE));
    float reduce = max((lNW + lNE + lSW + lSE) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 narrow = 0.5 * (texture(uPicture, vUv - dir * (1.0 / 6.0)).rgb + texture(uPicture, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 wide = narrow * 0.5 + 0.25 * (texture(uPicture, vUv - dir * 0.5).rgb + texture(uPicture, vUv + dir * 0.5).rgb);
    float lWide = luma(wide);
    vec3 c = (lWide < lMin || lWide > lMax) ? narrow : wide;
    // Flat areas keep their pixel as it was.
    fragColor = vec4(lMax - lMin < max(0.03, lMax * 0.125) ? m : c, 1.0);
}
)";

}  // namespace

EdgeSmoothPass::~EdgeSmoothPass() {
    if (m_emptyVao) glDeleteVertexArrays(1, &m_emptyVao);
}

bool EdgeSmoothPass::start(std::string& error) {
    if (!m_program.build(kVertex, kFragment)) {
        error = "edge smoothing shader: " + m_program.error();
        return false;
    }
    glGenVertexArrays(1, &m_emptyVao);
    return true;
}

void EdgeSmoothPass::draw(unsigned texture, int w, int h) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glViewport(0, 0, w, h);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The picture's border pixels must not pick up the opposite side's.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    m_program.use();
    m_program.set("uPicture", 0);
    m_program.set("uTexel", glm::vec2(1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h)));
    glBindVertexArray(m_emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace engine::render

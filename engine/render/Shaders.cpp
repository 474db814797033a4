#include "engine/render/Shaders.h"

namespace engine::render::shaders {

const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvScaleOffset;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vColor = aColor;
    gl_Position = uViewProj * world;
}
)";

const char* const kSurfaceFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform samplerCube uReflection;
uniform vec4 uColor;
uniform float uLit;
uniform float uVertexColor;
uniform float uFog;
uniform float uReflectionStrength;
uniform float uSpecular;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
uniform int uLightCount;
uniform vec4 uLightPosRange[8];
uniform vec4 uLightColor[8];
out vec4 fragColor;
vec3 pointLights(vec3 n) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPosRange[i].xyz - vWorld;
        float dist2 = max(dot(d, d), 1e-6);
        float r = uLightPosRange[i].w;
        float w = clamp(1.0 - dist2 / (r * r), 0.0, 1.0);
        sum += uLightColor[i].rgb * (w * w * max(dot(n, d * inversesqrt(dist2)), 0.0));
    }
    return sum;
}
void main() {
    vec4 c = uColor * texture(uTexture, vUv);
    c *= mix(vec4(1.0), vColor, uVertexColor);
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCameraPosition - vWorld);
    if (uLit > 0.5) {
        float diffuse = max(dot(n, -uSunDirection), 0.0);
        vec3 light = uAmbient + uSunColor * diffuse;
        if (uLightCount > 0) light += pointLights(n);
        c.rgb *= light;
        if (uSpecular > 0.0) {
            vec3 h = normalize(toEye - uSunDirection);
            c.rgb += uSunColor * uSpecular * pow(max(dot(n, h), 0.0), 48.0) * step(0.0, diffuse);
        }
    }
    if (uReflectionStrength > 0.0) {
        vec3 r = reflect(-toEye, n);
        c.rgb = mix(c.rgb, texture(uReflection, r).rgb, uReflectionStrength);
    }
    if (uFog > 0.5) {
        float d = length(vWorld - uCameraPosition);
        float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
        c.rgb = mix(c.rgb, uFogColor, f);
    }
    fragColor = c;
}
)";

const char* const kSkyVertex = R"(
out vec2 vNdc;
void main() {
    // One triangle covering the screen, just inside the far plane (exactly on it, rounding may clip it).
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

const char* const kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
uniform mat4 uInverseViewProj;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunCos;
out vec4 fragColor;
void main() {
    vec4 farPoint = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(farPoint.xyz / farPoint.w - uCameraPosition);
    vec3 c;
    if (dir.y >= 0.0) {
        c = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
    } else {
        c = mix(uSkyHorizon, uGround, clamp(-dir.y * 8.0, 0.0, 1.0));
    }
    float s = dot(dir, -uSunDirection);
    c += uSunColor * smoothstep(uSunCos - 0.0004, uSunCos + 0.0004, s);
    c += uSunColor * 0.25 * pow(max(s, 0.0), 64.0);
    fragColor = vec4(c, 1.0);
}
)";

const char* const k2DVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const k2DFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace engine::render::shaders

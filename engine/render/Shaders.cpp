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

// Built with the defines of the features a draw uses (LIT, TEXTURE, VERTEX_COLOR, REFLECTION,
// SPECULAR, FOG, SUN_SHADOWS, SOFT_SHADOWS, MASKED): the software rasteriser runs every line of a program on every
// pixel, branches on uniforms included, so a surface pays only for what it shows.
const char* const kSurfaceFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
#ifdef TEXTURE
uniform sampler2D uTexture;
#endif
#ifdef REFLECTION
uniform samplerCube uReflection;
uniform float uReflectionStrength;
#endif
#ifdef LIT
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform float uExposure;
uniform int uLightCount;
uniform vec4 uLightPosRange[8];
uniform vec4 uLightColor[8];
#ifdef SPECULAR
uniform float uSpecular;
#endif
#ifdef SUN_SHADOWS
uniform mat4 uShadowLookup;
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadowParams;
#endif
#endif
#ifdef FOG
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#endif
uniform vec3 uCameraPosition;
out vec4 fragColor;
#ifdef LIT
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
#ifdef SUN_SHADOWS
// How much sun reaches this point: one filtered depth comparison blends the four nearest texels'
// verdicts; soft shadows take four a little apart. Towards the map's border the shadow fades out so
// its square never shows.
float sunVisibility(vec3 n) {
    vec3 p = (uShadowLookup * vec4(vWorld + n * uShadowParams.y, 1.0)).xyz;
    vec2 e = abs(p.xy * 2.0 - 1.0);
    float edge = max(e.x, e.y);
    if (edge >= 1.0) return 1.0;
#ifdef SOFT_SHADOWS
    float o = uShadowParams.x;
    float s = (texture(uShadowMap, vec3(p.xy + vec2(-o, -o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, -o), p.z)) +
               texture(uShadowMap, vec3(p.xy + vec2(-o, o), p.z)) + texture(uShadowMap, vec3(p.xy + vec2(o, o), p.z))) *
              0.25;
#else
    float s = texture(uShadowMap, p);
#endif
    return mix(s, 1.0, smoothstep(uShadowParams.z, 1.0, edge));
}
#endif
// A filmic curve: a soft toe, mid-tones kept, highlights rolled off instead of clipped.
vec3 toneMap(vec3 x) {
    return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
#endif
void main() {
    vec4 c = uColor;
#ifdef MASKED
    // Vertex alphas: 1 textured, 0 a plain part in its vertex colour, 0.5 a plain part that glows.
    float plain = step(vColor.a, 0.75);
    float glow = plain * step(0.25, vColor.a);
#endif
#ifdef TEXTURE
#ifdef MASKED
    c *= mix(texture(uTexture, vUv), vec4(1.0), plain);
#else
    c *= texture(uTexture, vUv);
#endif
#endif
#ifdef VERTEX_COLOR
#ifdef MASKED
    c.rgb *= vColor.rgb;
#else
    c *= vColor;
#endif
#endif
#if defined(LIT) || defined(REFLECTION)
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
#endif
#if defined(SPECULAR) || defined(REFLECTION)
    vec3 toEye = normalize(uCameraPosition - vWorld);
#endif
#ifdef LIT
    // Colours are chosen as seen on screen; light adds up in linear terms (square, then root).
    vec3 albedo = c.rgb * c.rgb;
    float diffuse = max(dot(n, -uSunDirection), 0.0);
#ifdef SUN_SHADOWS
    if (diffuse > 0.0) diffuse *= sunVisibility(n);
#endif
    vec3 light = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5) + uSunColor * diffuse;
    if (uLightCount > 0) light += pointLights(n);
    vec3 lin = albedo * light;
#ifdef SPECULAR
    if (diffuse > 0.0) {
        vec3 h = normalize(toEye - uSunDirection);
#ifdef MASKED
        lin += uSunColor * uSpecular * (1.0 - plain) * pow(max(dot(n, h), 0.0), 48.0) * min(diffuse * 4.0, 1.0);
#else
        lin += uSunColor * uSpecular * pow(max(dot(n, h), 0.0), 48.0) * min(diffuse * 4.0, 1.0);
#endif
    }
#endif
#ifdef MASKED
    c.rgb = mix(sqrt(toneMap(lin * uExposure)), c.rgb, glow);
#else
    c.rgb = sqrt(toneMap(lin * uExposure));
#endif
#endif
#ifdef REFLECTION
    vec3 r = reflect(-toEye, n);
#ifdef MASKED
    c.rgb = mix(c.rgb, texture(uReflection, r).rgb, uReflectionStrength * (1.0 - plain));
#else
    c.rgb = mix(c.rgb, texture(uReflection, r).rgb, uReflectionStrength);
#endif
#endif
#ifdef FOG
    float d = length(vWorld - uCameraPosition);
    float f = clamp((d - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, f);
#endif
    fragColor = c;
}
)";

// The per-vertex path, built with the same feature defines but for SUN_SHADOWS: light, highlight
// and reflection direction at the corners, only the texture and the haze per pixel.
const char* const kVertexLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvScaleOffset;
uniform vec3 uCameraPosition;
#ifdef LIT
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform float uExposure;
uniform int uLightCount;
uniform vec4 uLightPosRange[8];
uniform vec4 uLightColor[8];
#ifdef SPECULAR
uniform float uSpecular;
#endif
#endif
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
out vec3 vSpecular;
out vec3 vReflect;
out vec3 vFromCamera;
#ifdef LIT
vec3 toneMap(vec3 x) {
    return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vColor = aColor;
    vLight = vec3(1.0);
    vSpecular = vec3(0.0);
#ifdef LIT
    float diffuse = max(dot(n, -uSunDirection), 0.0);
    vec3 light = mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5) + uSunColor * diffuse;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPosRange[i].xyz - world.xyz;
        float dist2 = max(dot(d, d), 1e-6);
        float r = uLightPosRange[i].w;
        float w = clamp(1.0 - dist2 / (r * r), 0.0, 1.0);
        light += uLightColor[i].rgb * (w * w * max(dot(n, d * inversesqrt(dist2)), 0.0));
    }
    // The pixel path squares the colour, lights it, tone-maps and takes the root. Here the curve
    // is taken once for a mid-grey surface and scales the colour as it is: the same mid-tones.
    vLight = sqrt(toneMap(light * (0.25 * uExposure))) * 2.0;
#ifdef SPECULAR
    if (diffuse > 0.0) {
        vec3 h = normalize(toEye - uSunDirection);
        vSpecular = sqrt(uSunColor * uSpecular * pow(max(dot(n, h), 0.0), 48.0) * min(diffuse * 4.0, 1.0));
    }
#endif
#endif
    vReflect = reflect(-toEye, n);
    // The haze's distance is taken per pixel: a merged street is one quad hundreds of metres long.
    vFromCamera = world.xyz - uCameraPosition;
    gl_Position = uViewProj * world;
}
)";

const char* const kVertexLitFragment = R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec3 vSpecular;
in vec3 vReflect;
in vec3 vFromCamera;
uniform vec4 uColor;
#ifdef TEXTURE
uniform sampler2D uTexture;
#endif
#ifdef REFLECTION
uniform samplerCube uReflection;
uniform float uReflectionStrength;
#endif
#ifdef FOG
uniform vec3 uFogColor;
uniform vec2 uFogRange;
#endif
out vec4 fragColor;
void main() {
    vec4 c = uColor;
#ifdef MASKED
    // Vertex alphas as on the pixel path: 1 textured, 0 plain, 0.5 plain and glowing.
    float plain = step(vColor.a, 0.75);
    float glow = plain * step(0.25, vColor.a);
#endif
#ifdef TEXTURE
#ifdef MASKED
    c *= mix(texture(uTexture, vUv), vec4(1.0), plain);
#else
    c *= texture(uTexture, vUv);
#endif
#endif
#ifdef VERTEX_COLOR
#ifdef MASKED
    c.rgb *= vColor.rgb;
#else
    c *= vColor;
#endif
#endif
#ifdef LIT
#ifdef MASKED
    c.rgb = mix(min(c.rgb * vLight + vSpecular * (1.0 - plain), vec3(1.0)), c.rgb, glow);
#else
    c.rgb = min(c.rgb * vLight + vSpecular, vec3(1.0));
#endif
#endif
#ifdef REFLECTION
#ifdef MASKED
    c.rgb = mix(c.rgb, texture(uReflection, vReflect).rgb, uReflectionStrength * (1.0 - plain));
#else
    c.rgb = mix(c.rgb, texture(uReflection, vReflect).rgb, uReflectionStrength);
#endif
#endif
#ifdef FOG
    float f = clamp((length(vFromCamera) - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    c.rgb = mix(c.rgb, uFogColor, f);
#endif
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

/*
 * Supplies the GLSL text for lit surfaces, the sky and flat 2D quads. Surface sources are joined
 * from shared pieces when the program starts, and their #ifdef blocks leave one text to serve many
 * feature sets, so the version line and feature defines must be put in front before compiling. A
 * surface vertex is placed, then projected or folded away; its fragment tests the fade, builds the
 * base colour, lights it, mixes in the reflection and adds haze last. The two stages of a surface
 * program must be built with the same defines, or their inputs and outputs stop matching.
 */
#include "engine/render/Shaders.h"

#include <initializer_list>

namespace engine::render::shaders {
namespace {

// The surface programs' pieces. The per-pixel and per-vertex paths are put together from the same
// pieces, so a change to the light, the texture rules or the haze reaches both.

const char* const kVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uUvScaleOffset;
uniform vec3 uCameraPosition;
#ifdef FADE
// Where the fade starts (m, ground plane), its length, and +1 to fade in with distance, -1 out.
uniform vec3 uFade;
out float vFade;
#endif
void placeVertex(out vec4 world, out vec3 normal) {
#ifdef CARD
    // Turned about the vertical towards the camera: the far form of a round thing.
    vec3 centre = (uModel * vec4(aPosition, 1.0)).xyz;
    vec2 away = centre.xz - uCameraPosition.xz;
    away = dot(away, away) > 1e-6 ? normalize(away) : vec2(0.0, 1.0);
    vec3 across = vec3(away.y, 0.0, -away.x);
    world = vec4(centre + across * aUv.x + vec3(0.0, aUv.y, 0.0), 1.0);
    normal = normalize(across * aNormal.x + vec3(0.0, aNormal.y, 0.0) - vec3(away.x, 0.0, away.y) * aNormal.z);
#else
    world = uModel * vec4(aPosition, 1.0);
    normal = uNormalMatrix * aNormal;
#endif
}
// Places gl_Position; a thing wholly faded away is folded to one point, whose triangles the
// rasteriser drops before any pixel.
void finishVertex(vec4 world) {
    gl_Position = uViewProj * world;
#ifdef FADE
#ifdef CARD
    vec2 centre = (uModel * vec4(aPosition, 1.0)).xz;
#else
    vec2 centre = aUv;
#endif
    vFade = clamp((length(centre - uCameraPosition.xz) - uFade.x) / max(uFade.y, 0.001), 0.0, 1.0);
    if (uFade.z > 0.0 ? vFade <= 0.0 : vFade >= 1.0) gl_Position = vec4(0.0, 0.0, 2.0, 1.0);
#endif
}
)";

// A fixed dither decides each pixel of a fade's band: the forms fading in and out share it, so
// every pixel shows exactly one of them.
const char* const kFadeFragment = R"(
#ifdef FADE
in float vFade;
uniform vec3 uFade;
void fadeOrDiscard() {
    float t = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    if (uFade.z > 0.0 ? vFade <= t : vFade > t) discard;
}
#else
void fadeOrDiscard() {}
#endif
)";

// Read by the fragment stage on the per-pixel path and by the vertex stage on the per-vertex one.
// The light loop trusts uLightCount, so it must not exceed the array size of 8. The w of
// uLightPosRange is the light's reach: with a reach of 10 and a distance of 5, the weight is 1 -
// 25/100 = 0.75, squared to about 0.56, and it falls smoothly to zero at 10. uSunDirection points
// the way the light travels and must have unit length, since the lighting negates it but does not
// normalise it.
const char* const kLightUniforms = R"(
#ifdef LIT
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uGroundAmbient;
uniform float uExposure;
#ifdef POINT_LIGHTS
uniform int uLightCount;
uniform vec4 uLightPosRange[8];
uniform vec4 uLightColor[8];
#endif
#ifdef SPECULAR
uniform float uSpecular;
#endif
#endif
)";

// Both fragment sources take these. The 2D and cube samplers need different texture units, because
// GL rejects a draw whose samplers of different types share one. A reflection strength of 0 keeps
// the surface colour and 1 replaces it with the cube's. uFogRange holds the start and end
// distances of the haze. Lighting, reflection and haze change rgb alone, so the alpha of uColor,
// times any texture or vertex alpha applied to it, reaches the blend.
const char* const kMaterialUniforms = R"(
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
)";

// Light in linear terms: sky above, ground below, the sun, the point lights and the sun's highlight
// (given how much of the surface may shine).
const char* const kLightFunctions = R"(
#ifdef LIT
vec3 skyAndSun(vec3 n, float diffuse) {
    return mix(uGroundAmbient, uAmbient, n.y * 0.5 + 0.5) + uSunColor * diffuse;
}
#ifdef POINT_LIGHTS
vec3 addPointLights(vec3 sum, vec3 p, vec3 n) {
    for (int i = 0; i < uLightCount; ++i) {
        vec3 d = uLightPosRange[i].xyz - p;
        float dist2 = max(dot(d, d), 1e-6);
        float r = uLightPosRange[i].w;
        float w = clamp(1.0 - dist2 / (r * r), 0.0, 1.0);
        sum += uLightColor[i].rgb * (w * w * max(dot(n, d * inversesqrt(dist2)), 0.0));
    }
    return sum;
}
#endif
#ifdef SPECULAR
vec3 sunHighlight(vec3 n, vec3 toEye, float diffuse, float shine) {
    vec3 h = normalize(toEye - uSunDirection);
    return uSunColor * uSpecular * shine * pow(max(dot(n, h), 0.0), 48.0) * min(diffuse * 4.0, 1.0);
}
#endif
// A filmic curve: a soft toe, mid-tones kept, highlights rolled off instead of clipped.
vec3 toneMap(vec3 x) {
    return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
#endif
)";

// Haze grows linearly between the two distances: with a range of 100 to 300, a point 200 away
// takes half of the fog colour. The lower bound on the divisor avoids a division by zero when
// start and end are equal, which turns the ramp into a near-step at the start. It is mixed in
// after the tone curve and the square root, so uFogColor is a screen colour, not a linear one.
const char* const kHazeFunction = R"(
#ifdef FOG
vec3 hazed(vec3 c, float distance) {
    float f = clamp((distance - uFogRange.x) / max(uFogRange.y - uFogRange.x, 0.001), 0.0, 1.0);
    return mix(c, uFogColor, f);
}
#endif
)";

// The start of a fragment's main: the material's colour, its texture and its vertex colours into c.
// Vertex alphas of a masked mesh: 1 textured, 0 a plain part in its vertex colour, 0.5 a plain part
// that glows.
const char* const kBaseColour = R"(
    vec4 c = uColor;
#ifdef MASKED
    float plain = step(vColor.a, 0.75);
    float glow = plain * step(0.25, vColor.a);
    float shine = 1.0 - plain;
#else
    float shine = 1.0;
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
)";

// The reflection cube over c, along the direction `mirrored`; plain parts of a masked mesh mirror nothing.
const char* const kReflection = R"(
#ifdef REFLECTION
    c.rgb = mix(c.rgb, texture(uReflection, mirrored).rgb, uReflectionStrength * shine);
#endif
)";

// Order matters: GLSL needs a uniform or function declared before its use, so the caller lists
// declarations ahead of the main that reads them. The raw literals begin and end with a line
// break, which keeps a # directive first on its line after joining. The pieces are constant
// pointers, ready before the joined strings are built at start-up; a static initialiser in another
// source file must not read those strings, as they may not exist yet.
std::string joined(std::initializer_list<const char*> parts) {
    std::string s;
    for (const char* p : parts) s += p;
    return s;
}

}  // namespace

// The normal goes out unnormalised because the fragment normalises it after interpolation. Texture
// coordinates are scaled, then shifted: 0.5 with scale 4 and offset 0.25 gives 2.25. The raw aUv
// has a second use: a card reads it as the corner's offset from its centre, and a fading mesh that
// is no card reads it as its centre on the ground plane. Corners of one triangle must therefore
// share a centre, or some would fold away while others stay and stretch it.
const std::string kSurfaceVertex = joined({kVertexInputs, R"(
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world;
    vec3 normal;
    placeVertex(world, normal);
    vWorld = world.xyz;
    vNormal = normal;
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vColor = aColor;
    finishVertex(world);
}
)"});

// Built with the defines of the features a draw uses (LIT, TEXTURE, VERTEX_COLOR, REFLECTION,
// SPECULAR, FOG, SUN_SHADOWS, SOFT_SHADOWS, MASKED, CARD, FADE, POINT_LIGHTS): the software rasteriser runs
// every line of a program on every pixel, branches on uniforms and loops of no turns included, so a surface pays
// only for what it shows.
const std::string kSurfaceFragment = joined({R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
)",
                                             kFadeFragment, kMaterialUniforms, kLightUniforms, R"(
#if defined(LIT) && defined(SUN_SHADOWS)
uniform mat4 uShadowLookup;
uniform sampler2DShadow uShadowMap;
uniform vec3 uShadowParams;
#endif
uniform vec3 uCameraPosition;
out vec4 fragColor;
)",
                                             kLightFunctions, kHazeFunction, R"(
#if defined(LIT) && defined(SUN_SHADOWS)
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
void main() {
    fadeOrDiscard();
)",
                                             kBaseColour, R"(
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
    vec3 light = skyAndSun(n, diffuse);
#ifdef POINT_LIGHTS
    light += addPointLights(vec3(0.0), vWorld, n);
#endif
    vec3 lin = albedo * light;
#ifdef SPECULAR
    if (diffuse > 0.0) lin += sunHighlight(n, toEye, diffuse, shine);
#endif
#ifdef MASKED
    c.rgb = mix(sqrt(toneMap(lin * uExposure)), c.rgb, glow);
#else
    c.rgb = sqrt(toneMap(lin * uExposure));
#endif
#endif
#ifdef REFLECTION
    vec3 mirrored = reflect(-toEye, n);
#endif
)",
                                             kReflection, R"(
#ifdef FOG
    c.rgb = hazed(c.rgb, length(vWorld - uCameraPosition));
#endif
    fragColor = c;
}
)"});

// The per-vertex path, built with the same feature defines but for SUN_SHADOWS: light, highlight
// and reflection direction at the corners, only the texture and the haze per pixel.
const std::string kVertexLitVertex = joined({kVertexInputs, kLightUniforms, R"(
out vec2 vUv;
out vec4 vColor;
out vec3 vLight;
out vec3 vSpecular;
out vec3 vReflect;
out vec3 vFromCamera;
)",
                                             kLightFunctions, R"(
void main() {
    vec4 world;
    vec3 n;
    placeVertex(world, n);
    n = normalize(n);
    vec3 toEye = normalize(uCameraPosition - world.xyz);
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
    vColor = aColor;
    vLight = vec3(1.0);
    vSpecular = vec3(0.0);
#ifdef LIT
    float diffuse = max(dot(n, -uSunDirection), 0.0);
    vec3 light = skyAndSun(n, diffuse);
#ifdef POINT_LIGHTS
    light = addPointLights(light, world.xyz, n);
#endif
    // The pixel path squares the colour, lights it, tone-maps and takes the root. Here the curve
    // is taken once for a mid-grey surface and scales the colour as it is: the same mid-tones.
    vLight = sqrt(toneMap(light * (0.25 * uExposure))) * 2.0;
#ifdef SPECULAR
    if (diffuse > 0.0) vSpecular = sqrt(sunHighlight(n, toEye, diffuse, 1.0));
#endif
#endif
    vReflect = reflect(-toEye, n);
    // The haze's distance is taken per pixel: a merged street is one quad hundreds of metres long.
    vFromCamera = world.xyz - uCameraPosition;
    finishVertex(world);
}
)"});

// The tone curve is already inside vLight, so here it just scales the colour. For a texture colour
// of 0.5, whose square is the 0.25 used at the vertices, this matches the per-pixel result. vLight
// can reach 2, hence the clamp to 1. The highlight was computed at full shine, so masked meshes
// scale it per pixel. A vertex alpha of 0.5 gives glow 1 and keeps the unlit colour. The
// reflection piece expects a local called mirrored, which must be declared before it.
const std::string kVertexLitFragment = joined({R"(
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec3 vLight;
in vec3 vSpecular;
in vec3 vReflect;
in vec3 vFromCamera;
)",
                                               kFadeFragment, kMaterialUniforms, R"(
out vec4 fragColor;
)",
                                               kHazeFunction, R"(
void main() {
    fadeOrDiscard();
)",
                                               kBaseColour, R"(
#ifdef LIT
#ifdef MASKED
    c.rgb = mix(min(c.rgb * vLight + vSpecular * shine, vec3(1.0)), c.rgb, glow);
#else
    c.rgb = min(c.rgb * vLight + vSpecular, vec3(1.0));
#endif
#endif
#ifdef REFLECTION
    vec3 mirrored = vReflect;
#endif
)",
                                               kReflection, R"(
#ifdef FOG
    c.rgb = hazed(c.rgb, length(vFromCamera));
#endif
    fragColor = c;
}
)"});
// Needs no vertex buffer, just a draw of three vertices numbered from 0: they land at (-1,-1),
// (3,-1) and (-1,3), which encloses the whole screen. The depth close to 1 lets a depth test keep
// nearer meshes drawn earlier. Division by vFar.w must wait for the fragment, since the quotient
// would not interpolate linearly.
const char* const kSkyVertex = R"(
uniform mat4 uInverseViewProj;
out vec4 vFar;
void main() {
    // One triangle covering the screen, just inside the far plane (exactly on it, rounding may clip it).
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // The far point is linear in the screen position, so the corners' values interpolate to each
    // pixel's: the matrix is applied three times, not once a pixel.
    vFar = uInverseViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 0.99999, 1.0);
}
)";

// Above the horizon the 0.6 power makes the blend rise quickly: at dir.y 0.1 it is already a
// quarter of the way to uSkyTop. Below it, the ground colour is complete at dir.y -0.125. uSunCos
// is the cosine of the disc's angular radius, so a larger value gives a smaller sun. Clamping s at
// zero before the squarings matters, because an even power would otherwise put a second glow
// opposite the sun.
const char* const kSkyFragment = R"(
precision highp float;
in vec4 vFar;
uniform vec3 uCameraPosition;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uGround;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform float uSunCos;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uCameraPosition);
    vec3 c;
    if (dir.y >= 0.0) {
        c = mix(uSkyHorizon, uSkyTop, pow(dir.y, 0.6));
    } else {
        c = mix(uSkyHorizon, uGround, clamp(-dir.y * 8.0, 0.0, 1.0));
    }
    float s = dot(dir, -uSunDirection);
    c += uSunColor * smoothstep(uSunCos - 0.0004, uSunCos + 0.0004, s);
    // The glow round the sun: s to the 64th by squaring, where pow costs a logarithm and an exponential.
    float g = max(s, 0.0);
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    g *= g;
    c += uSunColor * 0.25 * g;
    fragColor = vec4(c, 1.0);
}
)";

// Positions count from the top left with y downwards, in the units of uScreen, whose two parts
// must not be zero. On a 1280 by 720 screen, (320,180) becomes (-0.5,0.5). Depth is the same for
// all vertices, so it cannot order overlapping quads. Location 1 is the texture coordinate here
// but the normal in the surface programs, so the vertex layouts are not interchangeable.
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

// The texture is sampled even for plain shapes, which need a white texel bound to show their
// vertex colour unchanged. Alphas multiply too, 0.5 by 0.5 giving 0.25, and rgb is not scaled by
// that alpha here, so the blend mode has to allow for it.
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

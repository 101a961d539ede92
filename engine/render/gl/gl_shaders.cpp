#include "engine/render/gl/gl_shaders.h"

namespace engine::gl_shaders
{
namespace
{
// Fog shared by every 3D program: x = mode (0 none, 1 linear, 2 exp, 3 exp2), y = start,
// z = end, w = density; distances in world units from the camera.
#define LR_FOG_GLSL                                                                                                    \
    "uniform vec4 uFogColor;\n"                                                                                        \
    "uniform vec4 uFogParams;\n"                                                                                       \
    "float FogFactor(float d) {\n"                                                                                     \
    "    if (uFogParams.x < 0.5) return 0.0;\n"                                                                        \
    "    if (uFogParams.x < 1.5) {\n"                                                                                  \
    "        float span = uFogParams.z - uFogParams.y;\n"                                                              \
    "        if (span <= 0.0) return d >= uFogParams.z ? 1.0 : 0.0;\n"                                                 \
    "        return clamp((d - uFogParams.y) / span, 0.0, 1.0);\n"                                                     \
    "    }\n"                                                                                                          \
    "    float k = uFogParams.w * d;\n"                                                                                \
    "    if (uFogParams.x < 2.5) return clamp(1.0 - exp(-k), 0.0, 1.0);\n"                                             \
    "    return clamp(1.0 - exp(-k * k), 0.0, 1.0);\n"                                                                 \
    "}\n"
} // namespace

// The fragment stage of lines and particles: vertex colour x tint x texture, then fog.
#define LR_TINTED_FRAGMENT_GLSL                                                                                        \
    "#ifdef FRAGMENT\n"                                                                                                \
    "in vec3 vWorld;\n"                                                                                                \
    "in vec4 vColor;\n"                                                                                                \
    "in vec2 vUV;\n"                                                                                                   \
    "out vec4 fragColor;\n"                                                                                            \
    "uniform sampler2D _MainTex;\n"                                                                                    \
    "uniform vec4 uTint;\n"                                                                                            \
    "uniform vec3 uCameraPos;\n" LR_FOG_GLSL "void main() {\n"                                                         \
    "    vec4 c = vColor * uTint * texture(_MainTex, vUV);\n"                                                          \
    "    c.rgb = mix(c.rgb, uFogColor.rgb, FogFactor(length(vWorld - uCameraPos)));\n"                                 \
    "    fragColor = c;\n"                                                                                             \
    "}\n"                                                                                                              \
    "#endif\n"

// Meshes, built in variants by defines so that no pixel pays for a feature its batch lacks:
// LIT (directional light and ambient), TEXTURED ("_MainTex"), SHADOW_MAP (a depth map read
// with one hardware-filtered comparison) or SHADOW_SILHOUETTE (a colour map's alpha), and one of
// FOG_LINEAR, FOG_EXP, FOG_EXP2 (none: no fog).
const char* const kMesh = R"(
#if defined(SHADOW_MAP) || defined(SHADOW_SILHOUETTE)
#define SHADOWED
#endif
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec4 uMainTexST;
out vec3 vWorld;
out vec4 vColor;
#ifdef LIT
out vec3 vNormal;
#endif
#ifdef TEXTURED
out vec2 vUV;
#endif
#ifdef SHADOWED
uniform mat4 _ShadowMatrix;
out vec4 vShadow; // homogeneous shadow-map coordinates: linear in the world position
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPos, 1.0);
#ifdef LIT
    // Cofactor matrix: the normal matrix up to scale, defined even for a flattened scale.
    mat3 m = mat3(model);
    mat3 cof = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float det = dot(m[0], cof[0]);
    vNormal = (det < 0.0 ? -1.0 : 1.0) * (cof * aNormal);
#endif
#ifdef TEXTURED
    vUV = aUV * uMainTexST.xy + uMainTexST.zw;
#endif
#ifdef SHADOWED
    vShadow = _ShadowMatrix * world;
#endif
    vWorld = world.xyz;
    vColor = aColor * iColor;
    gl_Position = uViewProj * world;
}
#endif
#ifdef FRAGMENT
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
uniform vec3 uCameraPos;
uniform vec4 uFogColor;
uniform vec4 uFogParams; // y = start, z = end, w = density; distances in world units
#ifdef LIT
in vec3 vNormal;
uniform vec3 uAmbient;
uniform vec3 uLightDir;   // the direction the light travels
uniform vec3 uLightColor; // colour times intensity; black without a light
#endif
#ifdef TEXTURED
in vec2 vUV;
uniform sampler2D _MainTex;
#endif
#ifdef SHADOWED
in vec4 vShadow;
#endif
#ifdef SHADOW_MAP
uniform sampler2DShadow _ShadowTex;
uniform float _ShadowBias;
uniform float _OneMinusShadowStrength;
#endif
#ifdef SHADOW_SILHOUETTE
uniform sampler2D _ShadowTex;
uniform float _ShadowStrength;
#endif
float FogFactor(float d) {
#if defined(FOG_LINEAR)
    float span = uFogParams.z - uFogParams.y;
    return span > 0.0 ? clamp((d - uFogParams.y) / span, 0.0, 1.0) : step(uFogParams.z, d);
#elif defined(FOG_EXP)
    return clamp(1.0 - exp(-uFogParams.w * d), 0.0, 1.0);
#elif defined(FOG_EXP2)
    float k = uFogParams.w * d;
    return clamp(1.0 - exp(-k * k), 0.0, 1.0);
#else
    return 0.0;
#endif
}
float Shadow() {
#ifdef SHADOWED
    if (vShadow.w <= 0.0) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w;
    if (any(lessThan(p.xy, vec2(0.0))) || any(greaterThan(p, vec3(1.0)))) return 1.0;
#ifdef SHADOW_MAP
    // One comparison lookup with linear filtering: the four texels around the spot, each
    // compared with the depth, blended by where the spot lies between their centres, so shadow
    // edges fade over one texel instead of stepping.
    float lit = texture(_ShadowTex, vec3(p.xy, p.z - _ShadowBias));
    return mix(_OneMinusShadowStrength, 1.0, lit);
#else
    return 1.0 - _ShadowStrength * texture(_ShadowTex, p.xy).a;
#endif
#else
    return 1.0;
#endif
}
void main() {
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(_MainTex, vUV);
#endif
#ifdef LIT
    vec3 n = normalize(vNormal);
    c.rgb *= uAmbient + uLightColor * max(dot(n, -uLightDir), 0.0);
#endif
    c.rgb *= Shadow();
#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)
    c.rgb = mix(c.rgb, uFogColor.rgb, FogFactor(length(vWorld - uCameraPos)));
#endif
    fragColor = c;
}
#endif
)";

const char* const kShadowCaster = R"(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0));
}
#endif
#ifdef FRAGMENT
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
#endif
)";

const char* const kSky = R"(
#ifdef VERTEX
uniform mat4 uInvViewProj;
// The near and far points of the pixel's ray, homogeneous: linear across the screen, so
// interpolated exactly, and the pixels need no matrix of their own.
out vec4 vNear;
out vec4 vFar;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNear = uInvViewProj * vec4(p, -1.0, 1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
#endif
#ifdef FRAGMENT
in vec4 vNear;
in vec4 vFar;
out vec4 fragColor;
uniform vec4 uTop;
uniform vec4 uHorizon;
uniform vec4 uBottom;
uniform float uExponent;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    float y = clamp(dir.y, -1.0, 1.0);
    vec4 c = y >= 0.0 ? mix(uHorizon, uTop, pow(y, uExponent)) : mix(uHorizon, uBottom, pow(-y, uExponent));
    fragColor = vec4(c.rgb, 1.0);
}
#endif
)";

const char* const kLine = R"(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUV;
void main() {
    vWorld = aPos;
    vColor = aColor;
    vUV = aUV;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
#endif
)" LR_TINTED_FRAGMENT_GLSL;

const char* const kParticle = R"(
#ifdef VERTEX
layout(location = 0) in vec2 aCorner;   // -0.5 .. 0.5
layout(location = 1) in vec4 iPosSize;  // world position, size
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uCamRight;
uniform vec3 uCamUp;
out vec3 vWorld;
out vec4 vColor;
out vec2 vUV;
void main() {
    vec3 p = iPosSize.xyz + (uCamRight * aCorner.x + uCamUp * aCorner.y) * iPosSize.w;
    vWorld = p;
    vColor = iColor;
    vUV = aCorner + 0.5;
    gl_Position = uViewProj * vec4(p, 1.0);
}
#endif
)" LR_TINTED_FRAGMENT_GLSL;

const char* const kCanvas = R"(
#ifdef VERTEX
layout(location = 0) in vec3 aPos;    // pixels from the bottom-left, z: clip depth
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;  // pixels from the rect's centre, unrotated
layout(location = 4) in vec4 aShape;  // half width, half height, corner radius (pixels), kind
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUV = aUV;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPos.xy / uScreen * 2.0 - 1.0, aPos.z, 1.0);
}
#endif
#ifdef FRAGMENT
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    vec4 c = vColor;
    if (vShape.w > 0.5) {
        // Text: the atlas holds a distance field with the glyph edge at 0.5.
        float d = texture(uTex, vUV).r;
        float w = max(fwidth(d) * 0.7, 1e-4);
        c.a *= smoothstep(0.5 - w, 0.5 + w, d);
    } else {
        c *= texture(uTex, vUV);
        float r = vShape.z;
        if (r > 0.0) {
            vec2 q = abs(vLocal) - vShape.xy + r;
            float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
            c.a *= clamp(0.5 - dist, 0.0, 1.0);
        }
    }
    if (c.a <= 0.0) discard;
    fragColor = c;
}
#endif
)";
} // namespace engine::gl_shaders

#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"
#include "engine/render/Camera.h"
#include "engine/render/GpuResources.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/UiSystem.h"

namespace Engine {

namespace {

// Scene surfaces. Placement and colours come per instance (locations 4..10), so every renderer
// sharing a mesh and material is one instanced draw. Features are compiled in with #define, not
// switched by uniforms: on a software rasteriser a branch on a uniform still costs its work.
//   TEXTURED    samples uTexture (left out for plain colours)
//   LIT_PIXEL   sun and ambient light per pixel, LIT_VERTEX per vertex (distant things);
//               neither = unlit
//   SHADOWS     shadow map lookup (with either lit form)
//   FOG         distance fog
constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmissive;
layout(location = 10) in vec4 iUvRect;
uniform mat4 uViewProjection;
out vec4 vColor;
#ifndef FOLD_EMISSIVE
out vec3 vEmissive;
#endif
#ifdef TEXTURED
uniform vec2 uTiling;
out vec2 vUv;
#endif
#ifdef FOG
uniform vec4 uViewDepth;
out float vDepth;
#endif
#if defined(LIT_PIXEL) || defined(LIT_VERTEX)
// Cofactor matrix of the placement: its inverse transpose up to scale, which normalising drops.
vec3 WorldNormal(mat3 m) {
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    return cofactor * aNormal * sign(dot(m[0], cofactor[0]));
}
#endif
#ifdef LIT_PIXEL
out vec3 vNormal;
#endif
#ifdef LIT_VERTEX
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
#ifdef BAKED_LIGHT
uniform vec3 uAmbient;
#else
out vec3 vDiffuse;
#endif
#endif
#ifdef SHADOWS
uniform mat4 uLightViewProjection;
out vec4 vLightPosition;
#endif
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    gl_Position = uViewProjection * world;
    vColor = aColor * iColor;
#ifdef TEXTURED
    vUv = iUvRect.xy + aUv * uTiling * iUvRect.zw;
#endif
#ifdef FOG
    vDepth = dot(uViewDepth, world);
#endif
#ifdef LIT_PIXEL
    vNormal = WorldNormal(mat3(model));
#endif
#ifdef LIT_VERTEX
    vec3 diffuse = uLightColor * max(dot(normalize(WorldNormal(mat3(model))), -uLightDirection), 0.0);
#ifdef BAKED_LIGHT
    vColor.rgb *= uAmbient + diffuse;
#else
    vDiffuse = diffuse;
#endif
#endif
#ifdef FOLD_EMISSIVE
    vColor.rgb += iEmissive.rgb;
#else
    vEmissive = iEmissive.rgb;
#endif
#ifdef SHADOWS
    vLightPosition = uLightViewProjection * world;
#endif
}
)";

constexpr const char* kSceneFragment = R"(
in vec4 vColor;
#ifndef FOLD_EMISSIVE
in vec3 vEmissive;
#endif
out vec4 outColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#ifdef FOG
in float vDepth;
// Fog amount = clamp(depth * x + y).
uniform vec2 uFog;
uniform vec3 uFogColor;
#endif
#if defined(LIT_PIXEL) || (defined(LIT_VERTEX) && !defined(BAKED_LIGHT))
uniform vec3 uAmbient;
#endif
#ifdef LIT_PIXEL
in vec3 vNormal;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
#endif
#if defined(LIT_VERTEX) && !defined(BAKED_LIGHT)
in vec3 vDiffuse;
#endif
#ifdef SHADOWS
in vec4 vLightPosition;
uniform sampler2DShadow uShadowMap;
#endif
void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUv);
#endif
    vec3 rgb = base.rgb;
#if defined(LIT_PIXEL) || (defined(LIT_VERTEX) && !defined(BAKED_LIGHT))
#ifdef LIT_PIXEL
    vec3 diffuse = uLightColor * max(dot(normalize(vNormal), -uLightDirection), 0.0);
#else
    vec3 diffuse = vDiffuse;
#endif
#ifdef SHADOWS
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    diffuse *= texture(uShadowMap, vec3(p.xy, p.z - 0.002));
#endif
    rgb *= uAmbient + diffuse;
#endif
#ifndef FOLD_EMISSIVE
    rgb += vEmissive;
#endif
#ifdef FOG
    rgb = mix(rgb, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0));
#endif
    outColor = vec4(rgb, base.a);
}
)";

constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0)); }
)";

constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The sky follows the view direction, not the screen: the horizon colour sits on the horizon
// whatever the camera's pitch, and blends to the top colour `uGradient` (a sine) above it. The
// colour is worked out at the corners of a grid of screen cells and blended across them: a
// smooth gradient shows no difference, and the pixel stage only writes a colour. Below the
// horizon the sky is the horizon colour the view is cleared to: cells with every corner there
// are left out, so the pixels the ground covers are not tested again.
constexpr int kSkyColumns = 4, kSkyRows = 64;
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec4 uBottom;
uniform vec4 uTop;
uniform float uGradient;
out vec4 vColor;
// A corner of a cell in normalised device coordinates.
vec2 Corner(int cell, int right, int up) {
    return vec2(float(cell % SKY_COLUMNS + right) / float(SKY_COLUMNS),
                float(cell / SKY_COLUMNS + up) / float(SKY_ROWS)) * 2.0 - 1.0;
}
// How steeply the view through a point of the screen rises (the sine of its elevation).
float Rise(vec2 p) {
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    return normalize(far.xyz / far.w - uEye).y;
}
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    int right = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
    int up = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
    vec2 p = Corner(cell, right, up);
    float t = clamp(Rise(p) / uGradient, 0.0, 1.0);
    vColor = mix(uBottom, uTop, 1.0 - (1.0 - t) * (1.0 - t));
    gl_Position = vec4(p, 1.0, 1.0);
    float highest = max(max(Rise(Corner(cell, 0, 0)), Rise(Corner(cell, 1, 0))),
                        max(Rise(Corner(cell, 0, 1)), Rise(Corner(cell, 1, 1))));
    // Wholly the horizon colour: the cell's triangles collapse to a point and draw nothing.
    if (highest <= 0.0) gl_Position = vec4(0.0, 0.0, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Particles: each of a particle's four corners carries its centre, half size and colour; the
// vertex stage spreads the quad along the camera's right and up by the corner's number; the pixel
// stage reads the sprite, tints it and fogs it, nothing more.
constexpr const char* kParticleVertex = R"(
layout(location = 0) in vec4 iCentre;
layout(location = 1) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
// xy: texture coordinates of the quad's lower left corner, zw: the extent to its upper right.
uniform vec4 uUvRect;
out vec2 vUv;
out vec4 vColor;
#ifdef FOG
uniform vec4 uViewDepth;
out float vDepth;
#endif
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec3 world = iCentre.xyz + (uRight * (corner.x * 2.0 - 1.0) + uUp * (corner.y * 2.0 - 1.0)) * iCentre.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
    vUv = uUvRect.xy + corner * uUvRect.zw;
    vColor = iColor;
#ifdef FOG
    vDepth = dot(uViewDepth, vec4(world, 1.0));
#endif
}
)";

constexpr const char* kParticleFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
#ifdef FOG
in float vDepth;
uniform vec2 uFog;
uniform vec3 uFogColor;
#endif
void main() {
    vec4 base = texture(uTexture, vUv) * vColor;
#ifdef FOG
    base.rgb = mix(base.rgb, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0));
#endif
    outColor = base;
}
)";

// Lays the reduced-size particle image over the scene (colour premultiplied, alpha = how much
// of the scene they hide), one quad per run of square cells of the covered area. Each cell stands
// at the depth of the nearest particle in it, so the scene's own depth test hides particles
// behind nearer things with full-size outlines; the scene's depth never has to be copied down,
// which costs a software rasteriser more than the particles themselves.
constexpr const char* kCompositeVertex = R"(
// Column and row of a run of cells, how many cells along it is, and its depth in normalised
// device coordinates; the same for the run's four corners.
layout(location = 0) in vec4 iCell;
// A cell's width and height in normalised device coordinates.
uniform vec2 uCellSize;
// The rectangle the image was cleared in, a cell never reaches beyond: xy lower left, zw upper right.
uniform vec4 uRect;
// From normalised device coordinates to the image's: xy scale, zw offset.
uniform vec4 uImageMap;
out vec2 vUv;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 ndc = clamp(vec2(-1.0) + (iCell.xy + corner * vec2(iCell.z, 1.0)) * uCellSize, uRect.xy, uRect.zw);
    gl_Position = vec4(ndc, iCell.w, 1.0);
    vUv = ndc * uImageMap.xy + uImageMap.zw;
}
)";

constexpr const char* kCompositeFragment = R"(
uniform sampler2D uImage;
in vec2 vUv;
out vec4 outColor;
void main() { outColor = texture(uImage, vUv); }
)";

constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

constexpr const char* kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() { outColor = texture(uTexture, vUv) * vColor; }
)";

// Plain colour (a dimmed screen, a bar): nothing is read per pixel.
constexpr const char* kUiPlainVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec4 vColor;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vColor = aColor;
}
)";

constexpr const char* kUiPlainFragment = R"(
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Glyphs: the atlas alpha is the coverage, its red the nearness to the ink (1 on it, 0 at the
// font's outline room). The outline is the part nearer than its reach, smoothed over a pixel;
// the fill lies over it.
constexpr const char* kUiTextVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutline;
layout(location = 4) in float aReach;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutline;
out float vReach;
void main() {
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
    vUv = aUv;
    vColor = aColor;
    vOutline = aOutline;
    vReach = aReach;
}
)";

constexpr const char* kUiTextFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutline;
in float vReach;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
    vec4 t = texture(uTexture, vUv);
    float fill = t.a * vColor.a;
    float d = 1.0 - t.r;
    float ring = clamp((vReach - d) / max(fwidth(d), 0.004) + 0.5, 0.0, 1.0) * vOutline.a * step(0.0001, vReach);
    float a = fill + ring * (1.0 - fill);
    outColor = vec4((vColor.rgb * fill + vOutline.rgb * (ring * (1.0 - fill))) / max(a, 0.0001), a);
}
)";

GLuint CompileStage(GLenum stage, const std::string& source, const char* label) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        Log::Error(std::string("render: shader ") + label + " does not compile: " + log);
    }
    return shader;
}

GLuint Program(const char* vertex, const char* fragment, const std::string& defines, const char* label) {
    const std::string header = "#version 330 core\n" + defines;
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, header + vertex, label);
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + fragment, label);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Log::Error(std::string("render: shader ") + label + " does not link: " + log +
                   " (what needs it is not drawn)");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Feature bits of a scene program variant (the #defines above).
enum Variant : uint32_t {
    kTextured = 1,
    kLitPixel = 2,
    kLitVertex = 4,
    kShadows = 8,
    kFog = 16,
    kVariantCount = 32,
};

// Uniform locations of one scene program variant, looked up once.
struct SceneProgram {
    GLuint id = 0;
    bool built = false;
    GLint viewProjection, tiling, viewDepth, fog, fogColor, lightDirection, lightColor, ambient, texture,
        lightViewProjection, shadowMap;
    // Camera whose per-view uniforms were last set on this program.
    uint64_t viewSerial = 0;
    Vector2 lastTiling{-1.0f};

    void Build(uint32_t variant) {
        built = true;
        std::string defines;
        std::string label = "scene";
        auto feature = [&](uint32_t bit, const char* name) {
            if (!(variant & bit)) return;
            defines += std::string("#define ") + name + " 1\n";
            label += std::string("+") + name;
        };
        feature(kTextured, "TEXTURED");
        feature(kLitPixel, "LIT_PIXEL");
        feature(kLitVertex, "LIT_VERTEX");
        feature(kShadows, "SHADOWS");
        feature(kFog, "FOG");
        // Per-vertex light without shadows is done in the vertex stage; with no texture and no
        // light left for the pixel stage, the emission is added there too: fewer varyings to
        // interpolate and a near-empty pixel stage.
        const bool baked = (variant & kLitVertex) && !(variant & kShadows);
        if (baked) defines += "#define BAKED_LIGHT 1\n";
        if (!(variant & kTextured) && !(variant & kLitPixel) && ((variant & kLitVertex) == 0 || baked)) {
            defines += "#define FOLD_EMISSIVE 1\n";
        }
        id = Program(kSceneVertex, kSceneFragment, defines, label.c_str());
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        tiling = glGetUniformLocation(id, "uTiling");
        viewDepth = glGetUniformLocation(id, "uViewDepth");
        fog = glGetUniformLocation(id, "uFog");
        fogColor = glGetUniformLocation(id, "uFogColor");
        lightDirection = glGetUniformLocation(id, "uLightDirection");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
        texture = glGetUniformLocation(id, "uTexture");
        lightViewProjection = glGetUniformLocation(id, "uLightViewProjection");
        shadowMap = glGetUniformLocation(id, "uShadowMap");
    }
};

// One corner of a particle's quad as the renderer uploads it (all four alike).
struct ParticleInstance {
    Vector3 centre;
    float half;
    Color color;
};
static_assert(sizeof(ParticleInstance) == 32);

// Uniform locations of a particle program (with or without fog).
struct ParticleProgram {
    GLuint id = 0;
    GLint viewProjection = -1, right = -1, up = -1, uvRect = -1, texture = -1, viewDepth = -1, fog = -1, fogColor = -1;

    void Build(bool fog) {
        id = Program(kParticleVertex, kParticleFragment, fog ? "#define FOG 1\n" : "", fog ? "particles+FOG" : "particles");
        viewProjection = glGetUniformLocation(id, "uViewProjection");
        right = glGetUniformLocation(id, "uRight");
        up = glGetUniformLocation(id, "uUp");
        uvRect = glGetUniformLocation(id, "uUvRect");
        texture = glGetUniformLocation(id, "uTexture");
        viewDepth = glGetUniformLocation(id, "uViewDepth");
        fog = glGetUniformLocation(id, "uFog");
        fogColor = glGetUniformLocation(id, "uFogColor");
    }
};

// One instance of a draw: placement, colour (alpha = opacity), emissive, texture rectangle.
struct Instance {
    Matrix4 model;
    Color color;
    Color emissive;
    Vector4 uvRect;
};
constexpr GLsizei kInstanceStride = sizeof(Instance);
static_assert(sizeof(Instance) == 112);

// The six planes of a view-projection matrix (normals inward) and an AABB test against them.
struct Frustum {
    Vector4 planes[6];

    explicit Frustum(const Matrix4& m) {
        auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        planes[0] = row(3) + row(0);
        planes[1] = row(3) - row(0);
        planes[2] = row(3) + row(1);
        planes[3] = row(3) - row(1);
        planes[4] = row(3) + row(2);
        planes[5] = row(3) - row(2);
    }

    bool Intersects(const Vector3& low, const Vector3& high) const {
        const Vector3 centre = (low + high) * 0.5f, extent = (high - low) * 0.5f;
        for (const Vector4& plane : planes) {
            const Vector3 normal(plane);
            const float reach = glm::dot(glm::abs(normal), extent);
            if (glm::dot(normal, centre) + plane.w + reach < 0.0f) return false;
        }
        return true;
    }
};

// World bounds of local bounds under a placement (the box around the turned box).
void WorldBounds(const Matrix4& model, const Vector3& low, const Vector3& high, Vector3& outLow, Vector3& outHigh) {
    const Vector3 centre = Vector3(model * Vector4((low + high) * 0.5f, 1.0f));
    const Vector3 extent = (high - low) * 0.5f;
    const glm::mat3 m(model);
    const Vector3 reach = glm::abs(m[0]) * extent.x + glm::abs(m[1]) * extent.y + glm::abs(m[2]) * extent.z;
    outLow = centre - reach;
    outHigh = centre + reach;
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Distance from a point to the nearest point of a box (0 inside).
float DistanceToBox(const Vector3& point, const Vector3& low, const Vector3& high) {
    return Distance(point, glm::clamp(point, low, high));
}

template <class T>
void AddTo(std::vector<T*>& list, T* item) {
    if (item->registrySlot >= 0) return;
    item->registrySlot = static_cast<int>(list.size());
    list.push_back(item);
}

template <class T>
void RemoveFrom(std::vector<T*>& list, T* item) {
    const int slot = item->registrySlot;
    if (slot < 0 || static_cast<size_t>(slot) >= list.size() || list[static_cast<size_t>(slot)] != item) return;
    list[static_cast<size_t>(slot)] = list.back();
    list[static_cast<size_t>(slot)]->registrySlot = slot;
    list.pop_back();
    item->registrySlot = -1;
}

// Software rasterisers bin work into square tiles of this many pixels and hand each thread whole
// tiles (llvmpipe's size).
constexpr int kRasterTile = 64;

// Side, in window pixels, of the cells the reduced particle image is laid over the scene by.
constexpr int kCompositeCell = 16;

bool OnLayers(const Component& component, uint32_t mask) {
    return (mask >> static_cast<uint32_t>(component.gameObject()->Layer()) & 1u) != 0;
}

}  // namespace

struct RenderSystem::Gl {
    bool ready = false;
    std::array<SceneProgram, kVariantCount> programs;
    GLuint depthProgram = 0;
    GLint depthViewProjection = -1;
    GLuint skyProgram = 0;
    GLint skyTop = -1, skyBottom = -1, skyInverse = -1, skyEye = -1, skyGradient = -1;
    GLuint uiProgram = 0;
    GLint uiScreen = -1, uiTexture = -1;
    GLuint uiPlainProgram = 0, uiTextProgram = 0;
    GLint uiPlainScreen = -1, uiTextScreen = -1, uiTextTexture = -1;
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    // Particles of all systems, rewritten every frame.
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    std::array<ParticleProgram, 2> particlePrograms;  // without fog, with fog
    // Marks the end of the previous frame's commands: before the next frame is handed on, the
    // renderer waits for it, so at most one frame is queued in the driver. Without this a software
    // rasteriser that draws slower than the game submits queues frames (and their memory) without
    // bound.
    GLsync previousFrameDone = nullptr;
    // Instances of every draw of a camera, rewritten for each camera.
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    uint64_t viewSerial = 0;
    std::shared_ptr<Texture> white;
    std::shared_ptr<Mesh> quad;
    std::shared_ptr<Mesh> plane;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    Matrix4 lightViewProjection{1.0f};
    // Reduced-size particle target, and the cells it is laid over the scene by.
    GLuint compositeProgram = 0;
    GLint compositeImage = -1, compositeCellSize = -1, compositeRect = -1, compositeImageMap = -1;
    GLuint compositeVao = 0, compositeVbo = 0;
    size_t compositeCapacity = 0;
    // Two triangles for each quad of four consecutive vertices. Quads are drawn from such lists
    // rather than instanced: a software rasteriser runs its whole vertex pipeline once per instance.
    GLuint quadIndices = 0;
    size_t quadIndexQuads = 0;

    // Binds the quad index list to the bound vertex array, with room for `quads` quads.
    void BindQuadIndices(size_t quads) {
        if (!quadIndices) glGenBuffers(1, &quadIndices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndices);
        if (quads <= quadIndexQuads) return;
        quadIndexQuads = std::max<size_t>(quads * 2, 1024);
        std::vector<uint32_t> indices(quadIndexQuads * 6);
        for (size_t quad = 0; quad < quadIndexQuads; ++quad) {
            const auto first = static_cast<uint32_t>(quad * 4);
            const uint32_t corners[6] = {0, 1, 2, 2, 1, 3};
            for (size_t k = 0; k < 6; ++k) indices[quad * 6 + k] = first + corners[k];
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
    }
    GLuint particleFbo = 0, particleColor = 0;
    int particleWidth = 0, particleHeight = 0;
    bool particleTargetFailed = false;

    // What every scene program needs to know of the view being drawn.
    struct View {
        uint64_t serial = 0;
        Matrix4 viewProjection{1.0f};
        Vector4 viewDepth{0.0f};
        Vector2 fog{0.0f};
        Color fogColor;
        Vector3 lightDirection{0.0f, -1.0f, 0.0f};
        Color lightColor;
        Color ambient;
    } view;
    GLuint currentProgram = 0;

    /// Makes the variant current, giving it the view's uniforms if this view has not yet.
    SceneProgram& Use(uint32_t variant, RenderStats& stats) {
        SceneProgram& program = Variant(variant);
        if (program.id != currentProgram) {
            glUseProgram(program.id);
            currentProgram = program.id;
            ++stats.stateChanges;
        }
        if (program.viewSerial != view.serial) {
            program.viewSerial = view.serial;
            program.lastTiling = Vector2(-1.0f);
            glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(view.viewProjection));
            glUniform4f(program.viewDepth, view.viewDepth.x, view.viewDepth.y, view.viewDepth.z, view.viewDepth.w);
            glUniform2f(program.fog, view.fog.x, view.fog.y);
            glUniform3f(program.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
            glUniform3f(program.lightDirection, view.lightDirection.x, view.lightDirection.y, view.lightDirection.z);
            glUniform3f(program.lightColor, view.lightColor.r, view.lightColor.g, view.lightColor.b);
            glUniform3f(program.ambient, view.ambient.r, view.ambient.g, view.ambient.b);
            glUniform1i(program.texture, 0);
            if (variant & kShadows) {
                glUniformMatrix4fv(program.lightViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
                glUniform1i(program.shadowMap, 1);
            }
        }
        return program;
    }

    /// The scene program with these feature bits, built on first use (id 0 if it failed).
    SceneProgram& Variant(uint32_t bits) {
        SceneProgram& program = programs[bits & (kVariantCount - 1)];
        if (!program.built) program.Build(bits);
        return program;
    }
};

// Per-frame scratch lists, kept between frames so drawing does not allocate.
struct RenderSystem::Frame {
    // A thing to draw once: what it needs bound, how far it is, and its instance data.
    struct Item {
        uint32_t variant;
        Mesh* mesh;
        Texture* texture;
        Vector2 tiling;
        float distance;
        uint32_t instance;  // index into `staged`
    };
    // Consecutive instances drawn with one call.
    struct Batch {
        uint32_t variant;
        Mesh* mesh;
        Texture* texture;
        Vector2 tiling;
        uint32_t first;
        uint32_t count;
        float distance;
        bool additive;  // particle blend; meshes and sprites mix by alpha
    };
    std::vector<Instance> staged;     // in collection order
    std::vector<Instance> instances;  // in draw order, uploaded once per camera
    std::vector<Item> opaque, transparent, sprites, casters;
    std::vector<Batch> opaqueBatches, blendBatches, shadowBatches;
    std::vector<Camera*> cameraOrder;
    struct ParticleBatch {
        float distance;
        ParticleSystem* system;
        uint32_t first = 0;  // first particle: its corners start at particleInstances[first * 4]
        uint32_t count = 0;
        // Part of the viewport it can touch (normalised device coordinates), pixels its quads cover.
        Vector2 screenLow{-1.0f}, screenHigh{1.0f};
        double covered = 0.0;
        bool reduced = false;  // drawn through the reduced-size image
    };
    std::vector<ParticleBatch> particleBatches;
    std::vector<ParticleInstance> particleInstances;
    // Nearest particle depth per composite cell of the viewport (above 1: no particle), and the
    // runs of cells with particles as the composite draws them (column, row, length, depth; four
    // times each, one per corner).
    std::vector<float> cellDepth;
    std::vector<Vector4> compositeCells;
    int cellColumns = 0, cellRows = 0;
};

// Renderers marked static in one square area, merged by material into a few meshes.
struct RenderSystem::StaticCell {
    struct Merged {
        std::shared_ptr<Mesh> mesh;
        Material material;  // colour baked into the vertices: white here
        int layer = 0;
        bool castShadows = true;
        // Flat and gently curved meshes are merged apart from the rest, so that they stay lit per
        // vertex (see MeshSummary::evenNormals) when a rounded shape stands in the same area.
        bool evenNormals = true;
        Vector3 low{0.0f}, high{0.0f};
    };
    std::vector<MeshRenderer*> members;
    std::vector<Merged> merged;
    bool dirty = true;
};

Color RenderImage::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Color::Clear();
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

bool RenderImage::SavePng(const std::filesystem::path& file) const {
    if (width <= 0 || height <= 0) {
        Log::Error("screenshot: nothing was rendered, so " + file.string() + " was not written");
        return false;
    }
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4)) {
        Log::Error("screenshot: can't write " + file.string() + " (is the folder there and writable?)");
        return false;
    }
    return true;
}

RenderSystem::RenderSystem(std::unique_ptr<IRenderBackend> backend)
    : backend_(std::move(backend)), gl_(std::make_unique<Gl>()), frame_(std::make_unique<Frame>()) {
    SetQualityLevel(qualityLevel_);
    // Room in the registries for a busy scene, so pooled objects shown mid-run (a crash's smoke)
    // register without the lists growing.
    renderers_.reserve(1024);
    sprites_.reserve(256);
    blobs_.reserve(256);
    particleSystems_.reserve(256);
    lights_.reserve(16);
}

RenderSystem::~RenderSystem() {
    if (gl_->ready) {
        for (const SceneProgram& program : gl_->programs) {
            if (program.id) glDeleteProgram(program.id);
        }
        staticCells_.clear();
        if (gl_->previousFrameDone) glDeleteSync(gl_->previousFrameDone);
        gl_->previousFrameDone = nullptr;
        glDeleteBuffers(1, &gl_->instanceVbo);
        glDeleteProgram(gl_->depthProgram);
        glDeleteProgram(gl_->skyProgram);
        glDeleteProgram(gl_->uiProgram);
        glDeleteProgram(gl_->uiPlainProgram);
        glDeleteProgram(gl_->uiTextProgram);
        glDeleteVertexArrays(1, &gl_->emptyVao);
        glDeleteVertexArrays(1, &gl_->uiVao);
        glDeleteBuffers(1, &gl_->uiVbo);
        glDeleteVertexArrays(1, &gl_->particleVao);
        glDeleteBuffers(1, &gl_->particleVbo);
        for (const ParticleProgram& program : gl_->particlePrograms) {
            if (program.id) glDeleteProgram(program.id);
        }
        if (gl_->shadowFbo) glDeleteFramebuffers(1, &gl_->shadowFbo);
        if (gl_->compositeProgram) glDeleteProgram(gl_->compositeProgram);
        if (gl_->particleFbo) glDeleteFramebuffers(1, &gl_->particleFbo);
        if (gl_->particleColor) glDeleteTextures(1, &gl_->particleColor);
        glDeleteVertexArrays(1, &gl_->compositeVao);
        glDeleteBuffers(1, &gl_->compositeVbo);
        if (gl_->quadIndices) glDeleteBuffers(1, &gl_->quadIndices);
        if (gl_->shadowTexture) glDeleteTextures(1, &gl_->shadowTexture);
        gl_->white.reset();
        gl_->quad.reset();
        gl_->plane.reset();
        textureCache_.clear();
        GpuResources::SetContextAlive(false);
    }
}

const std::vector<QualityLevel>& RenderSystem::QualityLevels() {
    static const std::vector<QualityLevel> levels{
        {"Low", ShadowQuality::Disable, 0, 4},
        {"Medium", ShadowQuality::Blob, 0, 4},
        {"High", ShadowQuality::HardShadows, 1024, 2}};
    return levels;
}

void RenderSystem::SetQualityLevel(int index) {
    qualityLevel_ = std::clamp(index, 0, static_cast<int>(QualityLevels().size()) - 1);
    shadows_ = QualityLevels()[static_cast<size_t>(qualityLevel_)].shadows;
    particleResolutionDivisor = QualityLevels()[static_cast<size_t>(qualityLevel_)].particleResolutionDivisor;
}

void RenderSystem::SetVsync(bool on) {
    vsync_ = on;
    backend_->SetVsync(on);
}

void RenderSystem::SetResolution(int width, int height, bool fullscreen) {
    if (width <= 0 || height <= 0) {
        Log::Error("render: resolution " + std::to_string(width) + "x" + std::to_string(height) +
                   " is not a size; give positive width and height");
        return;
    }
    if (backend_->Fullscreen() != fullscreen) backend_->SetFullscreen(fullscreen);
    if (!fullscreen) backend_->SetSize(width, height);
}

ViewportRect RenderSystem::GameViewport() const {
    const int w = backend_->Width(), h = backend_->Height();
    if (!letterbox || w <= 0 || h <= 0 || designAspect <= 0.0f) return {0, 0, w, h};
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (aspect > designAspect) {
        const int gw = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * designAspect)));
        return {(w - gw) / 2, 0, gw, h};
    }
    const int gh = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) / designAspect)));
    return {0, (h - gh) / 2, w, gh};
}


namespace {

bool KnownShader(const std::string& shader) { return shader.empty() || shader == "Standard" || shader == "Unlit"; }

// Placement with its normal transform, for baking vertices into a merged mesh.
MeshVertex Placed(const MeshVertex& v, const Matrix4& model, const glm::mat3& normalMatrix, const Color& tint) {
    MeshVertex out = v;
    out.position = Vector3(model * Vector4(v.position, 1.0f));
    const Vector3 normal = normalMatrix * v.normal;
    const float length = glm::length(normal);
    out.normal = length > 1e-12f ? normal / length : v.normal;
    out.color = Color(v.color.r * tint.r, v.color.g * tint.g, v.color.b * tint.b, v.color.a * tint.a);
    return out;
}

bool SameMergeKey(const MeshRenderer& renderer, const Material& m, int layer, bool castShadows) {
    const Material& r = renderer.material;
    return renderer.gameObject()->Layer() == layer && renderer.castShadows == castShadows && r.texture == m.texture &&
           r.tiling == m.tiling && r.unlit == m.unlit && r.shader == m.shader && r.emissive.r == m.emissive.r &&
           r.emissive.g == m.emissive.g && r.emissive.b == m.emissive.b;
}

void SetInstancePointers(size_t first) {
    for (GLuint column = 0; column < 7; ++column) {
        const size_t offset = first * sizeof(Instance) + column * sizeof(Vector4);
        glVertexAttribPointer(4 + column, 4, GL_FLOAT, GL_FALSE, kInstanceStride, reinterpret_cast<void*>(offset));
    }
}

}  // namespace

void RenderSystem::Add(Camera* camera) { AddTo(cameras_, camera); }
void RenderSystem::Remove(Camera* camera) { RemoveFrom(cameras_, camera); }
void RenderSystem::Add(MeshRenderer* renderer) {
    if (renderer->registrySlot >= 0) return;
    AddTo(renderers_, renderer);
    if (renderer->isStatic) AddStatic(renderer);
}
void RenderSystem::Remove(MeshRenderer* renderer) {
    if (renderer->registrySlot < 0) return;
    RemoveFrom(renderers_, renderer);
    RemoveStatic(renderer);
}
void RenderSystem::Add(Light* light) { AddTo(lights_, light); }
void RenderSystem::Remove(Light* light) { RemoveFrom(lights_, light); }
void RenderSystem::Add(SpriteRenderer* sprite) { AddTo(sprites_, sprite); }
void RenderSystem::Remove(SpriteRenderer* sprite) { RemoveFrom(sprites_, sprite); }
void RenderSystem::Add(BlobShadow* shadow) { AddTo(blobs_, shadow); }
void RenderSystem::Remove(BlobShadow* shadow) { RemoveFrom(blobs_, shadow); }
void RenderSystem::Add(ParticleSystem* particles) { AddTo(particleSystems_, particles); }
void RenderSystem::Remove(ParticleSystem* particles) { RemoveFrom(particleSystems_, particles); }

Camera* RenderSystem::MainCamera() const {
    Camera* first = nullptr;
    for (Camera* camera : cameras_) {
        if (camera->gameObject()->CompareTag("MainCamera")) return camera;
        if (!first || camera->depth < first->depth) first = camera;
    }
    return first;
}

void RenderSystem::AddStatic(MeshRenderer* renderer) {
    // The area is where the object stands when it is enabled; static objects don't move.
    const Vector3 position = renderer->transform().Position();
    const float size = std::max(staticCellSize, 1.0f);
    int64_t key = 0;
    if (Finite(position)) {
        const auto x = static_cast<int64_t>(std::floor(std::clamp(position.x / size, -1e9f, 1e9f)));
        const auto z = static_cast<int64_t>(std::floor(std::clamp(position.z / size, -1e9f, 1e9f)));
        key = x * 4294967296LL + (z & 0xFFFFFFFFLL);
    }
    auto& cell = staticCells_[key];
    if (!cell) cell = std::make_unique<StaticCell>();
    cell->members.push_back(renderer);
    cell->dirty = true;
    renderer->staticCell = key;
    renderer->staticRegistered = true;
    renderer->staticMerged = false;
    staticDirty_ = true;
}

void RenderSystem::RemoveStatic(MeshRenderer* renderer) {
    if (!renderer->staticRegistered) return;
    renderer->staticRegistered = false;
    renderer->staticMerged = false;
    auto it = staticCells_.find(renderer->staticCell);
    if (it == staticCells_.end()) return;
    auto& members = it->second->members;
    auto found = std::find(members.begin(), members.end(), renderer);
    if (found == members.end()) return;
    members.erase(found);
    it->second->dirty = true;
    renderer->staticMerged = false;
    staticDirty_ = true;
}

size_t RenderSystem::StaticBatchCount() const {
    size_t count = 0;
    for (const auto& [key, cell] : staticCells_) count += cell->merged.size();
    return count;
}

void RenderSystem::RebuildStaticCells(World& world) {
    staticDirty_ = false;
    std::vector<MeshVertex> placed;
    std::vector<uint32_t> remap;
    for (auto it = staticCells_.begin(); it != staticCells_.end();) {
        StaticCell& cell = *it->second;
        if (!cell.dirty) {
            ++it;
            continue;
        }
        cell.dirty = false;
        cell.merged.clear();
        for (MeshRenderer* renderer : cell.members) {
            renderer->staticMerged = false;
            Mesh* mesh = renderer->GetMesh();
            // Whatever can't be merged is drawn (or reported) on its own.
            if (!mesh || mesh->TriangleCount() == 0 || renderer->material.color.a < 1.0f ||
                !KnownShader(renderer->material.shader)) {
                continue;
            }
            const MeshSummary& summary = mesh->Summary();
            const Matrix4 model = renderer->transform().LocalToWorldMatrix();
            if (!summary.finite || !summary.indicesInRange || !Finite(Vector3(model[3])) || !Finite(Vector3(model[0])) ||
                !Finite(Vector3(model[1])) || !Finite(Vector3(model[2]))) {
                continue;
            }
            const int layer = renderer->gameObject()->Layer();
            const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
            placed.clear();
            for (const MeshVertex& v : mesh->vertices) placed.push_back(Placed(v, model, normalMatrix, renderer->material.color));
            // A mirrored placement turns the winding; swap two corners to keep the front face.
            const bool mirrored = glm::determinant(glm::mat3(model)) < 0.0f;
            // Triangles whose corners share about one normal (road, ground, flat faces) go to a
            // merged mesh of their own, which is lit per vertex; rounded ones to another.
            for (const bool even : {true, false}) {
                StaticCell::Merged* target = nullptr;
                remap.assign(placed.size(), UINT32_MAX);
                for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
                    const uint32_t a = mesh->indices[i], b = mesh->indices[i + 1], c = mesh->indices[i + 2];
                    if (EvenNormals(placed[a].normal, placed[b].normal, placed[c].normal) != even) continue;
                    if (!target) {
                        for (StaticCell::Merged& merged : cell.merged) {
                            if (merged.evenNormals == even &&
                                SameMergeKey(*renderer, merged.material, merged.layer, merged.castShadows)) {
                                target = &merged;
                                break;
                            }
                        }
                    }
                    if (!target) {
                        StaticCell::Merged& merged = cell.merged.emplace_back();
                        merged.mesh = std::make_shared<Mesh>();
                        merged.material = renderer->material;
                        merged.material.color = Color::White();
                        merged.material.loadedTexture.reset();
                        merged.material.loadedTextureName.clear();
                        merged.layer = layer;
                        merged.castShadows = renderer->castShadows;
                        merged.evenNormals = even;
                        target = &merged;
                    }
                    Mesh& out = *target->mesh;
                    auto index = [&](uint32_t source) {
                        if (remap[source] == UINT32_MAX) {
                            remap[source] = static_cast<uint32_t>(out.vertices.size());
                            out.vertices.push_back(placed[source]);
                        }
                        return remap[source];
                    };
                    const uint32_t ia = index(a), ib = index(mirrored ? c : b), ic = index(mirrored ? b : c);
                    out.indices.insert(out.indices.end(), {ia, ib, ic});
                }
            }
            renderer->staticMerged = true;
        }
        for (StaticCell::Merged& merged : cell.merged) {
            merged.mesh->MarkChanged();
            const MeshSummary& summary = merged.mesh->Summary();
            merged.low = summary.low;
            merged.high = summary.high;
            ResolveTexture(world, merged.material);
        }
        if (cell.members.empty()) {
            it = staticCells_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderSystem::RecordFrameStats(bool on) {
    recordStats_ = on;
    if (on) {
        // Room for ten minutes at 60 frames per second, made now; later frames overwrite the oldest.
        frameTimes_.reserve(36000);
        frameCounts_.reserve(36000);
        drawTimes_.reserve(36000);
        frameTimes_.clear();
        frameCounts_.clear();
        drawTimes_.clear();
        recordedFrames_ = 0;
        lastFrameStart_ = 0;
    }
}

namespace {
int64_t NowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

void RenderSystem::RecordDrawTime() {
    const float ms = static_cast<float>(NowMicroseconds() - drawStart_) / 1000.0f;
    if (drawTimes_.size() < drawTimes_.capacity()) {
        drawTimes_.push_back(ms);
    } else if (!drawTimes_.empty()) {
        drawTimes_[recordedFrames_ % drawTimes_.size()] = ms;
    }
}

void RenderSystem::RecordFrame() {
    // Called at the start of a frame's drawing: the time since the last start is one whole frame,
    // and the counts are those of the frame drawn last.
    const int64_t now = NowMicroseconds();
    drawStart_ = now;
    if (lastFrameStart_ != 0) {
        const float ms = static_cast<float>(now - lastFrameStart_) / 1000.0f;
        if (frameTimes_.size() < frameTimes_.capacity()) {
            frameTimes_.push_back(ms);
            frameCounts_.push_back(stats_);
        } else if (!frameTimes_.empty()) {
            const size_t slot = recordedFrames_ % frameTimes_.size();
            frameTimes_[slot] = ms;
            frameCounts_[slot] = stats_;
        }
        ++recordedFrames_;
    }
    lastFrameStart_ = now;
}

std::string RenderSystem::FrameStatsReport() const {
    if (frameTimes_.empty()) return "frame stats: no frames were timed";
    std::vector<float> times = frameTimes_, draws = drawTimes_;
    std::sort(times.begin(), times.end());
    std::sort(draws.begin(), draws.end());
    auto at = [](const std::vector<float>& sorted, size_t percent) {
        return sorted.empty() ? 0.0f : sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)];
    };
    double drawCalls = 0, triangles = 0, changes = 0, culled = 0;
    int maxDraws = 0;
    for (const RenderStats& counts : frameCounts_) {
        drawCalls += counts.drawCalls;
        triangles += static_cast<double>(counts.triangles);
        changes += counts.stateChanges;
        culled += counts.culled;
        maxDraws = std::max(maxDraws, counts.drawCalls);
    }
    const double n = static_cast<double>(frameCounts_.size());
    char line[512];
    std::snprintf(line, sizeof line,
                  "frame stats: %zu frames, frame time median %.2f ms, p99 %.2f ms, max %.2f ms; drawing "
                  "median %.2f ms, p99 %.2f ms; per frame: %.0f draw calls (max %d), %.0f triangles, "
                  "%.0f state changes, %.0f culled",
                  times.size(), at(times, 50), at(times, 99), times.back(), at(draws, 50), at(draws, 99),
                  drawCalls / n, maxDraws, triangles / n, changes / n, culled / n);
    return line;
}

void RenderSystem::EnsureGl() {
    if (gl_->ready) return;
    GpuResources::SetContextAlive(true);
    // Scene variants are built on first use; the common ones now, so the first frame is not slow.
    gl_->Variant(0);
    gl_->Variant(kLitVertex);
    gl_->Variant(kLitPixel);
    gl_->Variant(kTextured);
    gl_->depthProgram = Program(kDepthVertex, kDepthFragment, "", "depth");
    gl_->depthViewProjection = glGetUniformLocation(gl_->depthProgram, "uViewProjection");
    glGenBuffers(1, &gl_->instanceVbo);
    gl_->skyProgram = Program(kSkyVertex, kSkyFragment,
                              "#define SKY_COLUMNS " + std::to_string(kSkyColumns) + "\n#define SKY_ROWS " +
                                  std::to_string(kSkyRows) + "\n",
                              "sky");
    gl_->skyTop = glGetUniformLocation(gl_->skyProgram, "uTop");
    gl_->skyBottom = glGetUniformLocation(gl_->skyProgram, "uBottom");
    gl_->skyInverse = glGetUniformLocation(gl_->skyProgram, "uInverseViewProjection");
    gl_->skyEye = glGetUniformLocation(gl_->skyProgram, "uEye");
    gl_->skyGradient = glGetUniformLocation(gl_->skyProgram, "uGradient");
    gl_->uiProgram = Program(kUiVertex, kUiFragment, "", "ui");
    gl_->uiPlainProgram = Program(kUiPlainVertex, kUiPlainFragment, "", "ui plain");
    gl_->uiPlainScreen = glGetUniformLocation(gl_->uiPlainProgram, "uScreen");
    gl_->uiTextProgram = Program(kUiTextVertex, kUiTextFragment, "", "ui text");
    gl_->uiTextScreen = glGetUniformLocation(gl_->uiTextProgram, "uScreen");
    gl_->uiTextTexture = glGetUniformLocation(gl_->uiTextProgram, "uTexture");
    gl_->compositeProgram = Program(kCompositeVertex, kCompositeFragment, "", "particle composite");
    gl_->compositeImage = glGetUniformLocation(gl_->compositeProgram, "uImage");
    gl_->compositeCellSize = glGetUniformLocation(gl_->compositeProgram, "uCellSize");
    gl_->compositeRect = glGetUniformLocation(gl_->compositeProgram, "uRect");
    gl_->compositeImageMap = glGetUniformLocation(gl_->compositeProgram, "uImageMap");
    gl_->uiScreen = glGetUniformLocation(gl_->uiProgram, "uScreen");
    gl_->uiTexture = glGetUniformLocation(gl_->uiProgram, "uTexture");
    glGenVertexArrays(1, &gl_->emptyVao);
    glGenVertexArrays(1, &gl_->uiVao);
    glGenBuffers(1, &gl_->uiVbo);
    glBindVertexArray(gl_->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->uiVbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, outline)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, outlineReach)));
    glGenVertexArrays(1, &gl_->particleVao);
    glGenBuffers(1, &gl_->particleVbo);
    glBindVertexArray(gl_->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), nullptr);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance), reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    gl_->particlePrograms[0].Build(false);
    gl_->particlePrograms[1].Build(true);
    glGenVertexArrays(1, &gl_->compositeVao);
    glGenBuffers(1, &gl_->compositeVbo);
    glBindVertexArray(gl_->compositeVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->compositeVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vector4), nullptr);
    glBindVertexArray(0);
    gl_->white = std::make_shared<Texture>(1, 1);
    gl_->white->SetPixel(0, 0, 255, 255, 255, 255);
    gl_->quad = MeshFactory::Quad();
    gl_->plane = MeshFactory::Plane();
    gl_->ready = true;
    SetVsync(vsync_);
}

Texture* RenderSystem::ResolveTexture(World& world, Material& material) {
    if (material.texture.empty()) return gl_->white.get();
    if (material.loadedTextureName != material.texture) {
        material.loadedTextureName = material.texture;
        // A failed load is cached too, so a missing file is reported once, not every frame.
        auto it = textureCache_.find(material.texture);
        if (it == textureCache_.end()) {
            it = textureCache_.emplace(material.texture, Texture::Load(world.AssetsRoot() / material.texture)).first;
        }
        material.loadedTexture = it->second;
    }
    return material.loadedTexture ? material.loadedTexture.get() : gl_->white.get();
}

void RenderSystem::OnRender(World& world) {
    if (recordStats_) RecordFrame();
    stats_ = RenderStats{};
    if (!backend_->HasGl()) return;
    EnsureGl();
    const ViewportRect viewport = GameViewport();

    // Letterbox bars: clear the whole window black first. When the game viewport is the whole
    // window and the first camera fills every pixel (clear colour or sky), only depth is cleared,
    // and that camera does not clear it again: full-screen clears cost on a software rasteriser.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, backend_->Width(), backend_->Height());
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    Camera* first = nullptr;
    for (Camera* camera : cameras_) {
        if (!first || camera->depth < first->depth) first = camera;
    }
    const bool filled = first && viewport.x == 0 && viewport.y == 0 && viewport.width == backend_->Width() &&
                        viewport.height == backend_->Height() &&
                        (first->clearFlags == CameraClear::SolidColor || first->clearFlags == CameraClear::SkyGradient);
    glClear(filled ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    depthCleared_ = true;

    // Insertion sort: stable like std::stable_sort, without the buffer that one allocates.
    cameraOrder_.assign(cameras_.begin(), cameras_.end());
    for (size_t i = 1; i < cameraOrder_.size(); ++i) {
        Camera* camera = cameraOrder_[i];
        size_t j = i;
        for (; j > 0 && camera->depth < cameraOrder_[j - 1]->depth; --j) cameraOrder_[j] = cameraOrder_[j - 1];
        cameraOrder_[j] = camera;
    }
    for (Camera* camera : cameraOrder_) DrawCamera(world, *camera, viewport);
    DrawUi(world, viewport);

    if (captureRequested_) {
        // Read before presenting: after the swap the back buffer's content is undefined.
        captureRequested_ = false;
        const int w = backend_->Width(), h = backend_->Height();
        capture_.width = w;
        capture_.height = h;
        capture_.rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, capture_.rgba.data());
        const size_t row = static_cast<size_t>(w) * 4;
        std::vector<uint8_t> swap(row);
        for (int y = 0; y < h / 2; ++y) {
            uint8_t* top = &capture_.rgba[static_cast<size_t>(y) * row];
            uint8_t* bottom = &capture_.rgba[static_cast<size_t>(h - 1 - y) * row];
            std::copy(top, top + row, swap.begin());
            std::copy(bottom, bottom + row, top);
            std::copy(swap.begin(), swap.end(), bottom);
        }
        // The window has no meaningful alpha; a PNG viewer should see it opaque.
        for (size_t i = 3; i < capture_.rgba.size(); i += 4) capture_.rgba[i] = 255;
    }
    // Timed frames end when the GPU has drawn them: a driver may queue the work past the swap.
    if (recordStats_) glFinish();
    if (gl_->previousFrameDone) {
        glClientWaitSync(gl_->previousFrameDone, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
        glDeleteSync(gl_->previousFrameDone);
    }
    gl_->previousFrameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    backend_->Present();
    if (recordStats_) RecordDrawTime();
}

void RenderSystem::DrawShadowMap(Camera& camera, const Light* light) {
    const int size = std::max(256, QualityLevels()[static_cast<size_t>(qualityLevel_)].shadowMapSize);
    if (gl_->shadowSize != size) {
        if (!gl_->shadowFbo) glGenFramebuffers(1, &gl_->shadowFbo);
        if (!gl_->shadowTexture) glGenTextures(1, &gl_->shadowTexture);
        glBindTexture(GL_TEXTURE_2D, gl_->shadowTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        const float border[] = {1, 1, 1, 1};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, gl_->shadowTexture, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl_->shadowSize = size;
    }
    (void)camera;
    (void)light;
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (gl_->depthProgram) {
        glUseProgram(gl_->depthProgram);
        ++stats_.stateChanges;
        glUniformMatrix4fv(gl_->depthViewProjection, 1, GL_FALSE, glm::value_ptr(gl_->lightViewProjection));
        glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceVbo);
        for (const Frame::Batch& batch : frame_->shadowBatches) {
            glBindVertexArray(batch.mesh->gpuVao);
            SetInstancePointers(batch.first);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch.mesh->gpuIndexCount), GL_UNSIGNED_INT,
                                    nullptr, static_cast<GLsizei>(batch.count));
            ++stats_.drawCalls;
            ++stats_.stateChanges;
            stats_.triangles += static_cast<int64_t>(batch.mesh->gpuIndexCount / 3) * batch.count;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderSystem::DrawCamera(World& world, Camera& camera, const ViewportRect& viewport) {
    const Light* light = nullptr;
    for (const Light* candidate : lights_) {
        light = candidate;
        break;
    }
    const bool hardShadows = shadows_ == ShadowQuality::HardShadows && (!light || light->shadows);
    if (batching && staticDirty_) RebuildStaticCells(world);
    Frame& f = *frame_;
    f.staged.clear();
    f.instances.clear();
    f.opaque.clear();
    f.transparent.clear();
    f.sprites.clear();
    f.casters.clear();
    f.opaqueBatches.clear();
    f.blendBatches.clear();
    f.shadowBatches.clear();

    const Matrix4 view = camera.ViewMatrix();
    const Matrix4 viewProjection = camera.ProjectionMatrix() * view;
    const Frustum frustum(viewProjection);
    const Vector3 eye = camera.transform().Position();
    const uint32_t viewBits = (hardShadows ? kShadows : 0u) | (camera.FogEnabled() ? kFog : 0u);
    const Vector4 noUvRect(0, 0, 1, 1);

    // --- What to draw ------------------------------------------------------------------------
    auto report = [](MeshRenderer& renderer, const char* why) {
        if (renderer.problemReported) return;
        renderer.problemReported = true;
        Log::Error("MeshRenderer on '" + renderer.gameObject()->Name() + "': " + why + "; it is not drawn");
    };
    // Lit surfaces: per pixel when near and smooth, per vertex when far or flat-shaded.
    auto lighting = [&](const Material& material, const MeshSummary& summary, float distance) -> uint32_t {
        if (material.unlit || material.shader == "Unlit") return 0;
        if (!batching) return kLitPixel;
        return summary.faceted || summary.evenNormals || distance >= vertexLightingDistance ? kLitVertex : kLitPixel;
    };
    // Fog only where it shows: a box wholly nearer than the fog's start is drawn without it, and an
    // opaque box wholly beyond its end is the fog colour, whatever its material.
    const Vector4 viewDepth = -Vector4(view[0][2], view[1][2], view[2][2], view[3][2]);
    enum class FogSpan { None, Partial, Full };
    auto fogSpan = [&](const Vector3& low, const Vector3& high) {
        if (!(viewBits & kFog)) return FogSpan::None;
        if (!batching) return FogSpan::Partial;
        const Vector3 centre = (low + high) * 0.5f, extent = (high - low) * 0.5f, along(viewDepth);
        const float middle = glm::dot(along, centre) + viewDepth.w, reach = glm::dot(glm::abs(along), extent);
        if (middle + reach <= camera.fogStart) return FogSpan::None;
        if (middle - reach >= camera.fogEnd) return FogSpan::Full;
        return FogSpan::Partial;
    };
    auto sceneVariant = [&](FogSpan fog, bool opaque, uint32_t light, bool textured) -> uint32_t {
        if (fog == FogSpan::Full && opaque) return kFog;
        const uint32_t bits = (viewBits & ~kFog) | (fog == FogSpan::None ? 0u : kFog);
        return bits | light | (textured ? kTextured : 0u);
    };
    auto stage = [&](const Matrix4& model, const Color& color, const Color& emissive, const Vector4& uvRect) {
        f.staged.push_back({model, color, emissive, uvRect});
        return static_cast<uint32_t>(f.staged.size() - 1);
    };
    for (MeshRenderer* renderer : renderers_) {
        // Marked static (or no longer) after it was enabled: merged from the next frame on.
        if (renderer->isStatic != renderer->staticRegistered) {
            if (renderer->isStatic) AddStatic(renderer);
            else RemoveStatic(renderer);
        }
        if (batching && renderer->staticMerged) continue;
        Mesh* mesh = renderer->GetMesh();
        if (!mesh) continue;  // an unknown built-in name, reported when it was set
        if (mesh->TriangleCount() == 0) {
            report(*renderer, "its mesh has no triangles");
            continue;
        }
        const MeshSummary& summary = mesh->Summary();
        if (!summary.indicesInRange) {
            report(*renderer, "its mesh has indices past its last vertex");
            continue;
        }
        const Material& material = renderer->material;
        if (!KnownShader(material.shader)) {
            report(*renderer, "its material names a shader the renderer does not have (use \"Standard\" or \"Unlit\")");
            continue;
        }
        const Matrix4 model = renderer->transform().LocalToWorldMatrix();
        Vector3 low, high;
        WorldBounds(model, summary.low, summary.high, low, high);
        if (!summary.finite || !Finite(low) || !Finite(high)) {
            report(*renderer, "its bounds are not finite numbers (NaN or infinite vertices, position or scale)");
            continue;
        }
        // Far away, the cheaper stand-in when it has one (culled by the full mesh's bounds).
        const Vector3 origin(model[3]);
        if (Mesh* far = renderer->MeshAtSquaredDistance(glm::dot(origin - eye, origin - eye)); far != mesh) {
            // The full mesh goes to the GPU with the far one, not in the middle of the approach.
            GpuResources::Sync(*mesh);
            if (far->TriangleCount() == 0) continue;  // nothing worth drawing from this far
            const MeshSummary& farSummary = far->Summary();
            if (farSummary.indicesInRange && farSummary.finite) mesh = far;
        }
        const bool opaque = material.color.a >= 1.0f;
        if (opaque && hardShadows && renderer->castShadows) {
            const uint32_t instance = stage(model, Color::White(), Color::Black(), noUvRect);
            GpuResources::Sync(*mesh);
            f.casters.push_back({0, mesh, nullptr, Vector2(1.0f), 0.0f, instance});
        }
        if (!OnLayers(*renderer, camera.cullingMask)) continue;
        if (batching && !frustum.Intersects(low, high)) {
            ++stats_.culled;
            continue;
        }
        const float distance = DistanceToBox(eye, low, high);
        Texture* texture = ResolveTexture(world, renderer->material);
        const uint32_t variant = sceneVariant(fogSpan(low, high), opaque, lighting(material, mesh->Summary(), distance),
                                              texture != gl_->white.get());
        if (!gl_->Variant(variant).id) {
            report(*renderer, "no shader variant for its material could be built (see the shader error above)");
            continue;
        }
        GpuResources::Sync(*mesh);
        GpuResources::Sync(*texture);
        const uint32_t instance = stage(model, material.color, material.emissive, noUvRect);
        if (opaque) {
            f.opaque.push_back({variant, mesh, texture, material.tiling, distance, instance});
        } else {
            // Far to near by the object's position, the way it is placed.
            f.transparent.push_back(
                {variant, mesh, texture, material.tiling, Distance(eye, renderer->transform().Position()), instance});
        }
    }
    if (batching) {
        const Matrix4 identity(1.0f);
        for (auto& [key, cell] : staticCells_) {
            for (StaticCell::Merged& merged : cell->merged) {
                Mesh* mesh = merged.mesh.get();
                if (mesh->TriangleCount() == 0) continue;
                if (hardShadows && merged.castShadows) {
                    GpuResources::Sync(*mesh);
                    f.casters.push_back({0, mesh, nullptr, Vector2(1.0f), 0.0f, stage(identity, Color::White(), Color::Black(), noUvRect)});
                }
                if ((camera.cullingMask >> static_cast<uint32_t>(merged.layer) & 1u) == 0) continue;
                if (!frustum.Intersects(merged.low, merged.high)) {
                    ++stats_.culled;
                    continue;
                }
                const float distance = DistanceToBox(eye, merged.low, merged.high);
                Texture* texture = ResolveTexture(world, merged.material);
                const uint32_t variant = sceneVariant(fogSpan(merged.low, merged.high), true,
                                                      lighting(merged.material, mesh->Summary(), distance),
                                                      texture != gl_->white.get());
                if (!gl_->Variant(variant).id) continue;
                GpuResources::Sync(*mesh);
                GpuResources::Sync(*texture);
                f.opaque.push_back({variant, mesh, texture, merged.material.tiling, distance,
                                    stage(identity, Color::White(), merged.material.emissive, noUvRect)});
            }
        }
    }

    // --- Batches -------------------------------------------------------------------------------
    // Items with the same program, mesh, texture and tiling become one instanced draw.
    auto sameKey = [](const Frame::Item& a, const Frame::Batch& b) {
        return a.variant == b.variant && a.mesh == b.mesh && a.texture == b.texture && a.tiling == b.tiling;
    };
    auto append = [&](std::vector<Frame::Batch>& batches, const Frame::Item& item, bool merge, bool additive) {
        f.instances.push_back(f.staged[item.instance]);
        if (merge && !batches.empty() && sameKey(item, batches.back()) && batches.back().additive == additive &&
            batches.back().first + batches.back().count == f.instances.size() - 1) {
            ++batches.back().count;
            return;
        }
        batches.push_back({item.variant, item.mesh, item.texture, item.tiling,
                           static_cast<uint32_t>(f.instances.size() - 1), 1, item.distance, additive});
    };
    if (batching) {
        // State first (so equal things sit together), near to far within a batch; then the batches
        // of each program near to far, so hidden pixels fail the depth test before shading.
        std::sort(f.opaque.begin(), f.opaque.end(), [](const Frame::Item& a, const Frame::Item& b) {
            if (a.variant != b.variant) return a.variant < b.variant;
            if (a.mesh != b.mesh) return a.mesh < b.mesh;
            if (a.texture != b.texture) return a.texture < b.texture;
            if (a.tiling.x != b.tiling.x) return a.tiling.x < b.tiling.x;
            if (a.tiling.y != b.tiling.y) return a.tiling.y < b.tiling.y;
            return a.distance < b.distance;
        });
    }
    for (const Frame::Item& item : f.opaque) append(f.opaqueBatches, item, batching, false);
    if (batching) {
        std::sort(f.opaqueBatches.begin(), f.opaqueBatches.end(), [](const Frame::Batch& a, const Frame::Batch& b) {
            if (a.variant != b.variant) return a.variant < b.variant;
            return a.distance < b.distance;
        });
    }
    if (hardShadows) {
        if (batching) {
            std::sort(f.casters.begin(), f.casters.end(),
                      [](const Frame::Item& a, const Frame::Item& b) { return a.mesh < b.mesh; });
        }
        for (const Frame::Item& item : f.casters) append(f.shadowBatches, item, batching, false);
    }

    // Blended: blob shadows, transparent meshes (far to near), sprites (far to near).
    const uint32_t flatTextured = viewBits & kFog ? kTextured | kFog : kTextured;
    if (shadows_ == ShadowQuality::Blob && !blobs_.empty()) {
        const Sprite* soft = SpriteRegistry::Instance().Find("soft");
        const Vector4 uvRect(soft->uvMin.x, soft->uvMin.y, soft->uvMax.x - soft->uvMin.x, soft->uvMax.y - soft->uvMin.y);
        Texture* texture = soft->texture.get();
        GpuResources::Sync(*texture);
        GpuResources::Sync(*gl_->plane);
        for (BlobShadow* blob : blobs_) {
            if (!OnLayers(*blob, camera.cullingMask)) continue;
            const Transform& t = blob->transform();
            const Vector3 forward = t.Forward();
            const float yaw = std::atan2(forward.x, forward.z);
            const Vector3 centre = t.Position() + Vector3(0, blob->offsetY, 0);
            if (!Finite(centre)) continue;
            const float reach = std::max(std::fabs(blob->size.x), std::fabs(blob->size.y)) * 0.5f;
            if (batching && !frustum.Intersects(centre - Vector3(reach, 0.01f, reach), centre + Vector3(reach, 0.01f, reach))) {
                ++stats_.culled;
                continue;
            }
            Matrix4 model = glm::translate(Matrix4(1.0f), centre);
            model = glm::rotate(model, yaw, Vector3(0, 1, 0));
            model = glm::scale(model, Vector3(blob->size.x, 1.0f, blob->size.y));
            // Blobs are all one colour: the order among them does not change the picture.
            const uint32_t instance = stage(model, Color(0, 0, 0, blob->opacity), Color::Black(), uvRect);
            append(f.blendBatches, {flatTextured, gl_->plane.get(), texture, Vector2(1.0f), 0.0f, instance}, true, false);
        }
    }
    std::sort(f.transparent.begin(), f.transparent.end(),
              [](const Frame::Item& a, const Frame::Item& b) { return a.distance > b.distance; });
    for (const Frame::Item& item : f.transparent) append(f.blendBatches, item, batching, false);
    const Matrix4 facing = glm::mat4_cast(camera.transform().Rotation());
    GpuResources::Sync(*gl_->quad);
    for (SpriteRenderer* sprite : sprites_) {
        if (!OnLayers(*sprite, camera.cullingMask)) continue;
        const Sprite* image = sprite->GetSprite();
        if (!image) continue;
        const Vector3 position = sprite->transform().Position();
        const Vector3 scale = sprite->transform().LossyScale();
        const Vector2 half(sprite->size * image->aspect * scale.x * 0.5f, sprite->size * scale.y * 0.5f);
        const float reach = std::max(std::fabs(half.x), std::fabs(half.y));
        if (!Finite(position) || !std::isfinite(reach)) continue;
        if (batching && !frustum.Intersects(position - Vector3(reach), position + Vector3(reach))) {
            ++stats_.culled;
            continue;
        }
        Matrix4 model = glm::translate(Matrix4(1.0f), position) * facing;
        model = glm::scale(model, Vector3(half.x * 2.0f, half.y * 2.0f, 1.0f));
        // Quad UVs have v = 0 at the bottom; sprite rectangles count v from the top row.
        const Vector4 uvRect(image->uvMin.x, image->uvMax.y, image->uvMax.x - image->uvMin.x, image->uvMin.y - image->uvMax.y);
        GpuResources::Sync(*image->texture);
        const uint32_t instance = stage(model, sprite->color, Color::Black(), uvRect);
        f.sprites.push_back({flatTextured, gl_->quad.get(), image->texture.get(), Vector2(1.0f), Distance(eye, position), instance});
    }
    std::sort(f.sprites.begin(), f.sprites.end(),
              [](const Frame::Item& a, const Frame::Item& b) { return a.distance > b.distance; });
    for (const Frame::Item& item : f.sprites) append(f.blendBatches, item, batching, false);

    // One upload of every instance of this camera.
    glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceVbo);
    const size_t bytes = f.instances.size() * sizeof(Instance);
    if (bytes > gl_->instanceCapacity) {
        gl_->instanceCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->instanceCapacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage: the previous camera's draws may still read it.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->instanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.instances.data());

    // --- Drawing -------------------------------------------------------------------------------
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (hardShadows) {
        // An orthographic box along the light around the area in front of the camera.
        constexpr float kShadowDistance = 60.0f;
        const Vector3 direction = light ? Normalized(light->Direction()) : Normalized(Vector3(0.3f, -1.0f, 0.4f));
        const Vector3 centre = eye + camera.transform().Forward() * (kShadowDistance * 0.5f);
        const Vector3 up = std::fabs(direction.y) > 0.99f ? Forward() : Up();
        const Matrix4 lightView = glm::lookAt(centre - direction * 100.0f, centre, up);
        const float half = kShadowDistance * 0.5f;
        gl_->lightViewProjection = glm::ortho(-half, half, -half, half, 1.0f, 200.0f) * lightView;
        DrawShadowMap(camera, light);
    }

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    switch (camera.clearFlags) {
        case CameraClear::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(depthCleared_ ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::SkyGradient:
            // The horizon colour, which the sky is below the horizon; the rest of the sky is
            // drawn after the opaque scene, on the pixels nothing covered.
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(depthCleared_ ? GL_COLOR_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }

    // Per-view uniforms go to each program the first time this view uses it.
    Gl::View& v = gl_->view;
    ++v.serial;
    v.viewProjection = viewProjection;
    v.viewDepth = -Vector4(view[0][2], view[1][2], view[2][2], view[3][2]);
    v.fog = Vector2(0.0f);
    if (camera.FogEnabled()) {
        const float span = camera.fogEnd - camera.fogStart;
        v.fog = Vector2(1.0f / span, -camera.fogStart / span);
    }
    v.fogColor = camera.fogColor;
    v.lightDirection = light ? Normalized(light->Direction()) : Normalized(Vector3(0.3f, -1.0f, 0.4f));
    const Color lightColor = light ? light->color : Color(1, 1, 1, 1);
    const float intensity = light ? light->intensity : 0.8f;
    v.lightColor = Color(lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity, 1.0f);
    v.ambient = light ? light->ambient : Color(0.5f, 0.5f, 0.55f, 1);
    gl_->currentProgram = 0;
    auto use = [&](uint32_t variant) -> SceneProgram& { return gl_->Use(variant, stats_); };
    if (hardShadows) {
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gl_->shadowTexture);
        glActiveTexture(GL_TEXTURE0);
    }
    GLuint boundTexture = 0, boundVao = 0;
    bool additive = false;
    auto draw = [&](const Frame::Batch& batch) {
        SceneProgram& program = use(batch.variant);
        if (!program.id) return;
        if (batch.variant & kTextured) {
            if (batch.texture->gpuTexture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, batch.texture->gpuTexture);
                boundTexture = batch.texture->gpuTexture;
                ++stats_.stateChanges;
            }
            if (batch.tiling != program.lastTiling) {
                glUniform2f(program.tiling, batch.tiling.x, batch.tiling.y);
                program.lastTiling = batch.tiling;
            }
        }
        if (batch.additive != additive) {
            additive = batch.additive;
            if (additive) {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            } else {
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            }
            ++stats_.stateChanges;
        }
        if (batch.mesh->gpuVao != boundVao) {
            glBindVertexArray(batch.mesh->gpuVao);
            boundVao = batch.mesh->gpuVao;
            ++stats_.stateChanges;
        }
        SetInstancePointers(batch.first);
        glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(batch.mesh->gpuIndexCount), GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<int64_t>(batch.mesh->gpuIndexCount / 3) * batch.count;
    };
    glBindBuffer(GL_ARRAY_BUFFER, gl_->instanceVbo);
    for (const Frame::Batch& batch : f.opaqueBatches) draw(batch);
    if (camera.clearFlags == CameraClear::SkyGradient) {
        // At the far plane (depth 1) through a less-or-equal test: only uncovered pixels shade.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glUseProgram(gl_->skyProgram);
        gl_->currentProgram = gl_->skyProgram;
        const Matrix4 inverse = glm::inverse(viewProjection);
        glUniformMatrix4fv(gl_->skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
        glUniform3f(gl_->skyEye, eye.x, eye.y, eye.z);
        glUniform1f(gl_->skyGradient, std::sin(std::clamp(camera.skyGradientAngle, 1.0f, 90.0f) * Mathf::Deg2Rad));
        glUniform4f(gl_->skyBottom, camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
        glUniform4f(gl_->skyTop, camera.skyTopColor.r, camera.skyTopColor.g, camera.skyTopColor.b, 1);
        glBindVertexArray(gl_->emptyVao);
        boundVao = gl_->emptyVao;
        glDrawArrays(GL_TRIANGLES, 0, kSkyColumns * kSkyRows * 6);
        stats_.drawCalls += 1;
        stats_.stateChanges += 2;
        stats_.triangles += kSkyColumns * kSkyRows * 2;
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Frame::Batch& batch : f.blendBatches) draw(batch);
    glBindVertexArray(0);
    DrawParticles(camera, viewProjection, viewport);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    depthCleared_ = false;  // a later camera draws over this one's depth unless it clears it
}

bool RenderSystem::EnsureParticleTarget(int width, int height) {
    if (gl_->particleTargetFailed || !gl_->compositeProgram) return false;
    if (gl_->particleFbo && gl_->particleWidth == width && gl_->particleHeight == height) return true;
    if (!gl_->particleFbo) {
        glGenFramebuffers(1, &gl_->particleFbo);
        glGenTextures(1, &gl_->particleColor);
    }
    glBindTexture(GL_TEXTURE_2D, gl_->particleColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, gl_->particleFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gl_->particleColor, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        gl_->particleTargetFailed = true;
        Log::Debug("render: the reduced-size particle target is not supported here; particles are drawn at full size");
        return false;
    }
    gl_->particleWidth = width;
    gl_->particleHeight = height;
    return true;
}

void RenderSystem::DrawParticles(Camera& camera, const Matrix4& viewProjection, const ViewportRect& viewport) {
    Frame& f = *frame_;
    const Vector3 eye = camera.transform().Position();
    const Vector3 right = camera.transform().Right(), up = camera.transform().Up();
    const Frustum frustum(viewProjection);
    f.particleBatches.clear();
    f.particleInstances.clear();
    // Part of the viewport a system's particles can touch, in normalised device coordinates.
    auto cover = [&](const Vector3& low, const Vector3& high, Vector2& screenLow, Vector2& screenHigh) {
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 p(corner & 1 ? high.x : low.x, corner & 2 ? high.y : low.y, corner & 4 ? high.z : low.z);
            const Vector4 clip = viewProjection * Vector4(p, 1.0f);
            if (clip.w <= 1e-4f) {  // reaches behind the eye: assume the whole view
                screenLow = Vector2(-1.0f);
                screenHigh = Vector2(1.0f);
                return;
            }
            const Vector2 ndc = Vector2(clip) / clip.w;
            screenLow = glm::min(screenLow, ndc);
            screenHigh = glm::max(screenHigh, ndc);
        }
        screenLow = glm::clamp(screenLow, Vector2(-1.0f), Vector2(1.0f));
        screenHigh = glm::clamp(screenHigh, Vector2(-1.0f), Vector2(1.0f));
    };
    for (ParticleSystem* system : particleSystems_) {
        if (system->ParticleCount() == 0 || !OnLayers(*system, camera.cullingMask) || !system->GetSprite()) continue;
        Frame::ParticleBatch batch{Distance(eye, system->transform().Position()), system};
        if (batching) {
            // Bounds of the particle centres, grown by the largest half size.
            const Particle* particles = system->Particles();
            Vector3 low = particles[0].position, high = low;
            for (int i = 1; i < system->ParticleCount(); ++i) {
                low = glm::min(low, particles[i].position);
                high = glm::max(high, particles[i].position);
            }
            if (!system->simulateInWorldSpace) {
                WorldBounds(system->transform().LocalToWorldMatrix(), low, high, low, high);
            }
            const float reach = std::max(std::fabs(system->startSize), std::fabs(system->endSize)) * 0.5f;
            low -= Vector3(reach);
            high += Vector3(reach);
            if (!Finite(low) || !Finite(high)) continue;
            if (!frustum.Intersects(low, high)) {
                ++stats_.culled;
                continue;
            }
            batch.screenLow = Vector2(1.0f);
            batch.screenHigh = Vector2(-1.0f);
            cover(low, high, batch.screenLow, batch.screenHigh);
        }
        f.particleBatches.push_back(batch);
    }
    if (f.particleBatches.empty()) return;
    std::sort(f.particleBatches.begin(), f.particleBatches.end(),
              [](const Frame::ParticleBatch& a, const Frame::ParticleBatch& b) { return a.distance > b.distance; });

    // All systems' particles go into one buffer upload; each system is then one draw of its range.
    // On the way, the pixels each system's quads cover (overlaps counted): a quad of half size h
    // at clip depth w spans h * scale / w pixels along the camera's right and up.
    const Vector3 rowX(viewProjection[0][0], viewProjection[1][0], viewProjection[2][0]);
    const Vector3 rowY(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1]);
    const Vector4 rowW(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3], viewProjection[3][3]);
    const float viewportPixels = static_cast<float>(viewport.width) * static_cast<float>(viewport.height);
    const float areaScale = std::fabs(glm::dot(rowX, right)) * std::fabs(glm::dot(rowY, up)) * viewportPixels;
    const float nearest = std::max(camera.nearClip, 1e-3f);
    for (Frame::ParticleBatch& batch : f.particleBatches) {
        ParticleSystem& system = *batch.system;
        const bool local = !system.simulateInWorldSpace;
        const Matrix4 toWorld = local ? system.transform().LocalToWorldMatrix() : Matrix4(1.0f);
        batch.first = static_cast<uint32_t>(f.particleInstances.size() / 4);
        const Particle* particles = system.Particles();
        for (int i = 0; i < system.ParticleCount(); ++i) {
            const Particle& p = particles[i];
            const Vector3 centre = local ? Vector3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            const float half = system.SizeAt(p) * 0.5f;
            const ParticleInstance corner{centre, half, system.ColorAt(p)};
            for (int k = 0; k < 4; ++k) f.particleInstances.push_back(corner);
            const float depth = std::max(glm::dot(rowW, Vector4(centre, 1.0f)), nearest);
            batch.covered += std::min(areaScale * half * half / (depth * depth), viewportPixels);
        }
        batch.count = static_cast<uint32_t>(f.particleInstances.size() / 4) - batch.first;
    }

    // Reduced size: dense systems are blended into a cleared image (alpha keeps how much of the
    // scene they hide), and the image is laid over the scene cell by cell, each cell at the depth
    // of its nearest particle. That pays for a system whose quads cover more pixels than the
    // image's own steps cost; small bursts are drawn straight into the scene, sharp, after it.
    int divisor = std::max(1, particleResolutionDivisor);
    const bool canReduce = batching && divisor > 1 && viewport.width >= divisor * 8 && viewport.height >= divisor * 8;
    double denseCovered = 0.0;
    Vector2 denseLow(1.0f), denseHigh(-1.0f);
    for (Frame::ParticleBatch& batch : f.particleBatches) {
        batch.reduced = canReduce && batch.covered > particleOverlayCost;
        if (!batch.reduced) continue;
        denseCovered += batch.covered;
        denseLow = glm::min(denseLow, batch.screenLow);
        denseHigh = glm::max(denseHigh, batch.screenHigh);
    }
    // Smoke that covers more than the whole view is soft all over: it goes into an image half as
    // large again on each side, a quarter of the particle pixels for the same look.
    if (denseCovered > viewportPixels && viewport.width >= divisor * 16 && viewport.height >= divisor * 16) divisor *= 2;
    // Window pixels of the dense systems' rectangle, with a margin of one reduced pixel for filtering.
    auto toPixels = [](float ndc, int origin, int size) { return origin + (ndc * 0.5f + 0.5f) * static_cast<float>(size); };
    const int x0 = std::max(viewport.x, static_cast<int>(std::floor(toPixels(denseLow.x, viewport.x, viewport.width))) - divisor);
    const int y0 = std::max(viewport.y, static_cast<int>(std::floor(toPixels(denseLow.y, viewport.y, viewport.height))) - divisor);
    const int x1 = std::min(viewport.x + viewport.width, static_cast<int>(std::ceil(toPixels(denseHigh.x, viewport.x, viewport.width))) + divisor);
    const int y1 = std::min(viewport.y + viewport.height, static_cast<int>(std::ceil(toPixels(denseHigh.y, viewport.y, viewport.height))) + divisor);
    bool reduced = denseCovered > 0.0 && x1 > x0 && y1 > y0;
    if (reduced && particleOverlayCost > 0) {
        const double rectanglePixels = static_cast<double>(x1 - x0) * static_cast<double>(y1 - y0);
        // Laying the image over the scene costs about half a particle pixel per pixel of the rectangle.
        const double reducedCost = denseCovered / (divisor * divisor) + particleOverlayCost + rectanglePixels * 0.5;
        reduced = reducedCost < denseCovered;
    }
    const int lowWidth = (viewport.width + divisor - 1) / divisor, lowHeight = (viewport.height + divisor - 1) / divisor;
    if (reduced) reduced = EnsureParticleTarget(lowWidth + kRasterTile, lowHeight + kRasterTile);
    if (!reduced) {
        for (Frame::ParticleBatch& batch : f.particleBatches) batch.reduced = false;
    }

    const bool fog = camera.FogEnabled();
    ParticleProgram& program = gl_->particlePrograms[fog ? 1 : 0];
    if (!program.id) return;
    glUseProgram(program.id);
    gl_->currentProgram = program.id;
    ++stats_.stateChanges;
    const Gl::View& view = gl_->view;
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform3f(program.right, right.x, right.y, right.z);
    glUniform3f(program.up, up.x, up.y, up.z);
    glUniform1i(program.texture, 0);
    if (fog) {
        glUniform4f(program.viewDepth, view.viewDepth.x, view.viewDepth.y, view.viewDepth.z, view.viewDepth.w);
        glUniform2f(program.fog, view.fog.x, view.fog.y);
        glUniform3f(program.fogColor, view.fogColor.r, view.fogColor.g, view.fogColor.b);
    }
    glBindVertexArray(gl_->particleVao);
    // Quads face the camera whatever their winding.
    glDisable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
    const size_t bytes = f.particleInstances.size() * sizeof(ParticleInstance);
    if (bytes > gl_->particleCapacity) gl_->particleCapacity = bytes * 2;
    // Orphaned, so this frame's upload never waits for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->particleCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), f.particleInstances.data());
    gl_->BindQuadIndices(f.particleInstances.size() / 4);

    GLuint boundTexture = 0;
    int blendMode = -1;
    // Draws the systems going the given way, far ones first.
    auto drawSystems = [&](bool intoImage) {
        for (const Frame::ParticleBatch& batch : f.particleBatches) {
            if (batch.reduced != intoImage) continue;
            Texture& texture = *batch.system->GetSprite()->texture;
            GpuResources::Sync(texture);
            if (texture.gpuTexture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, texture.gpuTexture);
                boundTexture = texture.gpuTexture;
                ++stats_.stateChanges;
            }
            const int mode = batch.system->blend == ParticleBlend::Additive ? 1 : 0;
            if (mode != blendMode) {
                blendMode = mode;
                // Alpha is how much of the scene is hidden: smoke adds to it, sparks leave it.
                if (mode == 1) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
                else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
                ++stats_.stateChanges;
            }
            // Sprite rectangles count v from the top row: the quad's lower corners take uvMax.y.
            const Sprite& image = *batch.system->GetSprite();
            glUniform4f(program.uvRect, image.uvMin.x, image.uvMax.y, image.uvMax.x - image.uvMin.x, image.uvMin.y - image.uvMax.y);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.count * 6), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<size_t>(batch.first) * 6 * sizeof(uint32_t)));
            ++stats_.drawCalls;
            stats_.triangles += batch.count * 2;
        }
    };

    if (reduced) {
        // The viewport's reduced image starts at `shift` in the target, chosen so that the middle of
        // the covered rectangle falls on a corner of the rasteriser's tiles: a small burst's pixels
        // are then shared by four tiles (threads) instead of landing on one.
        auto toLow = [](int pixels, int low, int size) { return static_cast<int>(static_cast<int64_t>(pixels) * low / size); };
        const int lx0 = toLow(x0 - viewport.x, lowWidth, viewport.width), ly0 = toLow(y0 - viewport.y, lowHeight, viewport.height);
        const int lx1 = std::min(lowWidth, toLow(x1 - viewport.x, lowWidth, viewport.width) + 1);
        const int ly1 = std::min(lowHeight, toLow(y1 - viewport.y, lowHeight, viewport.height) + 1);
        const int shiftX = (kRasterTile - (lx0 + lx1) / 2 % kRasterTile) % kRasterTile;
        const int shiftY = (kRasterTile - (ly0 + ly1) / 2 % kRasterTile) % kRasterTile;
        // One texel more than the rectangle on each side is cleared, so filtering at its edge never
        // reads what an earlier frame left there.
        const int sx0 = std::max(0, shiftX + lx0 - 1), sy0 = std::max(0, shiftY + ly0 - 1);
        const int sx1 = shiftX + lx1 + 1, sy1 = shiftY + ly1 + 1;
        glBindFramebuffer(GL_FRAMEBUFFER, gl_->particleFbo);
        glScissor(sx0, sy0, sx1 - sx0, sy1 - sy0);
        glViewport(shiftX, shiftY, lowWidth, lowHeight);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        // The image has no depth of its own: what hides the particles is settled as it is laid over.
        glDisable(GL_DEPTH_TEST);
        drawSystems(true);

        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glEnable(GL_DEPTH_TEST);
        const int cells = PlaceCompositeCells(viewProjection, right, up, nearest, viewport, divisor + 1, x0, y0, x1, y1);
        if (cells > 0) {
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            glUseProgram(gl_->compositeProgram);
            gl_->currentProgram = gl_->compositeProgram;
            glUniform1i(gl_->compositeImage, 0);
            const float width = static_cast<float>(viewport.width), height = static_cast<float>(viewport.height);
            glUniform2f(gl_->compositeCellSize, 2.0f * kCompositeCell / width, 2.0f * kCompositeCell / height);
            auto ndcX = [&](int x) { return static_cast<float>(x - viewport.x) / width * 2.0f - 1.0f; };
            auto ndcY = [&](int y) { return static_cast<float>(y - viewport.y) / height * 2.0f - 1.0f; };
            glUniform4f(gl_->compositeRect, ndcX(x0), ndcY(y0), ndcX(x1), ndcY(y1));
            // Window pixel p is at shift + (p - origin) * low / size in the target.
            const float targetWidth = static_cast<float>(gl_->particleWidth), targetHeight = static_cast<float>(gl_->particleHeight);
            const float halfLowWidth = 0.5f * static_cast<float>(lowWidth), halfLowHeight = 0.5f * static_cast<float>(lowHeight);
            glUniform4f(gl_->compositeImageMap, halfLowWidth / targetWidth, halfLowHeight / targetHeight,
                        (static_cast<float>(shiftX) + halfLowWidth) / targetWidth, (static_cast<float>(shiftY) + halfLowHeight) / targetHeight);
            glBindBuffer(GL_ARRAY_BUFFER, gl_->compositeVbo);
            const size_t cellBytes = f.compositeCells.size() * sizeof(Vector4);
            if (cellBytes > gl_->compositeCapacity) gl_->compositeCapacity = cellBytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->compositeCapacity), nullptr, GL_STREAM_DRAW);
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(cellBytes), f.compositeCells.data());
            glBindTexture(GL_TEXTURE_2D, gl_->particleColor);
            glBindVertexArray(gl_->compositeVao);
            gl_->BindQuadIndices(static_cast<size_t>(cells));
            glDrawElements(GL_TRIANGLES, cells * 6, GL_UNSIGNED_INT, nullptr);
            stats_.drawCalls += 1;
            stats_.stateChanges += 3;
            stats_.triangles += 2 * cells;
            // Back to the particles for the small bursts.
            glUseProgram(program.id);
            gl_->currentProgram = program.id;
            glBindVertexArray(gl_->particleVao);
            boundTexture = 0;
            blendMode = -1;
        }
        glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    }
    drawSystems(false);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
}

int RenderSystem::PlaceCompositeCells(const Matrix4& viewProjection, const Vector3& right, const Vector3& up, float nearest,
                                      const ViewportRect& viewport, int margin, int x0, int y0, int x1, int y1) {
    Frame& f = *frame_;
    const int columns = (viewport.width + kCompositeCell - 1) / kCompositeCell;
    const int rows = (viewport.height + kCompositeCell - 1) / kCompositeCell;
    if (columns != f.cellColumns || rows != f.cellRows) {
        f.cellColumns = columns;
        f.cellRows = rows;
        f.cellDepth.assign(static_cast<size_t>(columns) * static_cast<size_t>(rows), 2.0f);
        f.compositeCells.reserve(f.cellDepth.size() * 4);
    }
    // Cells of the covered rectangle; the rest stay empty from the frame they were last cleared in.
    const int c0 = (x0 - viewport.x) / kCompositeCell, c1 = std::min(columns - 1, (x1 - 1 - viewport.x) / kCompositeCell);
    const int r0 = (y0 - viewport.y) / kCompositeCell, r1 = std::min(rows - 1, (y1 - 1 - viewport.y) / kCompositeCell);
    auto cell = [&](int column, int row) -> float& { return f.cellDepth[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)]; };
    auto mark = [&](int left, int right, int bottom, int top, float depth) {
        for (int row = std::max(r0, bottom); row <= std::min(r1, top); ++row) {
            for (int column = std::max(c0, left); column <= std::min(c1, right); ++column) {
                float& nearestDepth = cell(column, row);
                nearestDepth = std::min(nearestDepth, depth);
            }
        }
    };
    const Vector4 rowX(viewProjection[0][0], viewProjection[1][0], viewProjection[2][0], viewProjection[3][0]);
    const Vector4 rowY(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1], viewProjection[3][1]);
    const Vector4 rowZ(viewProjection[0][2], viewProjection[1][2], viewProjection[2][2], viewProjection[3][2]);
    const Vector4 rowW(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3], viewProjection[3][3]);
    const float width = static_cast<float>(viewport.width), height = static_cast<float>(viewport.height);
    // Window pixels per metre of a quad's half size at clip depth 1: quads lie along the camera's
    // right and up, so their depth is the same all over and their extent is exact.
    const float pixelsX = std::fabs(glm::dot(Vector3(rowX), right)) * 0.5f * width;
    const float pixelsY = std::fabs(glm::dot(Vector3(rowY), up)) * 0.5f * height;
    const float reach = static_cast<float>(margin);
    for (const Frame::ParticleBatch& batch : f.particleBatches) {
        if (!batch.reduced) continue;
        for (uint32_t index = batch.first; index < batch.first + batch.count; ++index) {
            const ParticleInstance& particle = f.particleInstances[static_cast<size_t>(index) * 4];
            const Vector4 centre(particle.centre, 1.0f);
            const float w = glm::dot(rowW, centre);
            // A quad lies at one depth: at or before the near plane it is clipped away whole.
            if (w <= nearest) continue;
            const float x = (glm::dot(rowX, centre) / w * 0.5f + 0.5f) * width;
            const float y = (glm::dot(rowY, centre) / w * 0.5f + 0.5f) * height;
            const float halfX = pixelsX * particle.half / w + reach, halfY = pixelsY * particle.half / w + reach;
            const float depth = std::clamp(glm::dot(rowZ, centre) / w, -1.0f, 1.0f);
            auto toCell = [](float pixels) { return static_cast<int>(std::floor(std::clamp(pixels, -1e6f, 1e6f) / kCompositeCell)); };
            mark(toCell(x - halfX), toCell(x + halfX), toCell(y - halfY), toCell(y + halfY), depth);
        }
    }
    // Cells with particles go to the composite, neighbours in a row at one depth as one run (a
    // large particle nearest over many cells), and are emptied for the next frame on the way.
    f.compositeCells.clear();
    int runs = 0;
    for (int row = r0; row <= r1; ++row) {
        for (int column = c0; column <= c1;) {
            const float depth = cell(column, row);
            if (depth > 1.0f) {
                ++column;
                continue;
            }
            int length = 0;
            for (; column + length <= c1 && cell(column + length, row) == depth; ++length) cell(column + length, row) = 2.0f;
            const Vector4 run(static_cast<float>(column), static_cast<float>(row), static_cast<float>(length), depth);
            for (int k = 0; k < 4; ++k) f.compositeCells.push_back(run);
            ++runs;
            column += length;
        }
    }
    return runs;
}

void RenderSystem::DrawUi(World& world, const ViewportRect& viewport) {
    UiSystem* ui = world.GetSystem<UiSystem>();
    if (!ui) return;
    uiList_.Clear();
    ui->BuildDrawList(uiList_, viewport.width, viewport.height);
    if (uiList_.vertices.empty()) return;
    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    const float screenW = static_cast<float>(viewport.width), screenH = static_cast<float>(viewport.height);
    if (gl_->uiPlainProgram) {
        glUseProgram(gl_->uiPlainProgram);
        glUniform2f(gl_->uiPlainScreen, screenW, screenH);
    }
    if (gl_->uiTextProgram) {
        glUseProgram(gl_->uiTextProgram);
        glUniform2f(gl_->uiTextScreen, screenW, screenH);
        glUniform1i(gl_->uiTextTexture, 0);
    }
    glUseProgram(gl_->uiProgram);
    glUniform2f(gl_->uiScreen, screenW, screenH);
    glUniform1i(gl_->uiTexture, 0);
    GLuint program = gl_->uiProgram, boundTexture = 0;
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(gl_->uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->uiVbo);
    const size_t bytes = uiList_.vertices.size() * sizeof(UiVertex);
    if (bytes > gl_->uiCapacity) {
        gl_->uiCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->uiCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), uiList_.vertices.data());
    for (const UiDrawCall& call : uiList_.calls) {
        // A program that did not build falls back to the textured one (plain colour over white).
        GLuint wanted = gl_->uiProgram;
        if (call.shade == UiShade::Plain && gl_->uiPlainProgram) wanted = gl_->uiPlainProgram;
        if (call.shade == UiShade::Text && call.texture && gl_->uiTextProgram) wanted = gl_->uiTextProgram;
        if (wanted != program) {
            glUseProgram(wanted);
            program = wanted;
            ++stats_.stateChanges;
        }
        if (program != gl_->uiPlainProgram) {
            Texture* texture = call.texture ? call.texture : gl_->white.get();
            GpuResources::Sync(*texture);
            if (texture->gpuTexture != boundTexture) {
                glBindTexture(GL_TEXTURE_2D, texture->gpuTexture);
                boundTexture = texture->gpuTexture;
                ++stats_.stateChanges;
            }
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(call.first), static_cast<GLsizei>(call.count));
        ++stats_.drawCalls;
        stats_.triangles += call.count / 3;
    }
    gl_->currentProgram = program;
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void RenderSystem::WaitForGpu() {
    if (gl_->ready) glFinish();
}

void RenderSystem::OnShutdown(World&) {}

}  // namespace Engine

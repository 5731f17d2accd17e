#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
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

constexpr const char* kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform vec4 uUvRect;
uniform vec2 uTiling;
uniform mat4 uView;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
#ifdef SHADOWS
uniform mat4 uLightViewProjection;
out vec4 vLightPosition;
#endif
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vNormal = uNormalMatrix * aNormal;
    vUv = uUvRect.xy + aUv * uTiling * uUvRect.zw;
    vColor = aColor;
    vDepth = -(uView * (uModel * vec4(aPosition, 1.0))).z;
#ifdef SHADOWS
    vLightPosition = uLightViewProjection * uModel * vec4(aPosition, 1.0);
#endif
}
)";

constexpr const char* kSceneFragment = R"(
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform float uLit;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform sampler2D uTexture;
// Fog amount = clamp(depth * x + y): x = 0, y = 0 turns it off.
uniform vec2 uFog;
uniform vec3 uFogColor;
#ifdef SHADOWS
in vec4 vLightPosition;
uniform sampler2DShadow uShadowMap;
#endif
out vec4 outColor;
void main() {
    vec4 base = texture(uTexture, vUv) * uColor * vColor;
    float diffuse = max(dot(normalize(vNormal), -uLightDirection), 0.0);
#ifdef SHADOWS
    vec3 p = vLightPosition.xyz / vLightPosition.w * 0.5 + 0.5;
    diffuse *= texture(uShadowMap, vec3(p.xy, p.z - 0.002));
#endif
    vec3 light = mix(vec3(1.0), uAmbient + uLightColor * diffuse, uLit);
    vec3 shaded = base.rgb * light + uEmissive;
    outColor = vec4(mix(shaded, uFogColor, clamp(vDepth * uFog.x + uFog.y, 0.0, 1.0)), base.a);
}
)";

constexpr const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPosition, 1.0); }
)";

constexpr const char* kDepthFragment = R"(
void main() {}
)";

// The sky follows the view direction, not the screen: the horizon colour sits on the horizon
// whatever the camera's pitch, and blends to the top colour `uGradient` (a sine) above it.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
noperspective out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vFar = uInverseViewProjection * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
noperspective in vec4 vFar;
uniform vec3 uEye;
uniform vec4 uBottom;
uniform vec4 uTop;
uniform float uGradient;
out vec4 outColor;
void main() {
    vec3 direction = normalize(vFar.xyz / vFar.w - uEye);
    float t = clamp(direction.y / uGradient, 0.0, 1.0);
    outColor = mix(uBottom, uTop, 1.0 - (1.0 - t) * (1.0 - t));
}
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
        Log::Error(std::string("render: shader ") + label + " does not link: " + log);
    }
    return program;
}

// Uniform locations of one scene program variant, looked up once.
struct SceneProgram {
    GLuint id = 0;
    GLint mvp, model, normalMatrix, uvRect, tiling, color, emissive, lit, lightDirection, lightColor, ambient,
        texture, lightViewProjection, shadowMap, view, fog, fogColor;

    void Build(const std::string& defines, const char* label) {
        id = Program(kSceneVertex, kSceneFragment, defines, label);
        mvp = glGetUniformLocation(id, "uMvp");
        model = glGetUniformLocation(id, "uModel");
        normalMatrix = glGetUniformLocation(id, "uNormalMatrix");
        uvRect = glGetUniformLocation(id, "uUvRect");
        tiling = glGetUniformLocation(id, "uTiling");
        color = glGetUniformLocation(id, "uColor");
        emissive = glGetUniformLocation(id, "uEmissive");
        lit = glGetUniformLocation(id, "uLit");
        lightDirection = glGetUniformLocation(id, "uLightDirection");
        lightColor = glGetUniformLocation(id, "uLightColor");
        ambient = glGetUniformLocation(id, "uAmbient");
        texture = glGetUniformLocation(id, "uTexture");
        lightViewProjection = glGetUniformLocation(id, "uLightViewProjection");
        shadowMap = glGetUniformLocation(id, "uShadowMap");
        view = glGetUniformLocation(id, "uView");
        fog = glGetUniformLocation(id, "uFog");
        fogColor = glGetUniformLocation(id, "uFogColor");
    }
};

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

bool OnLayers(const Component& component, uint32_t mask) {
    return (mask >> static_cast<uint32_t>(component.gameObject()->Layer()) & 1u) != 0;
}

}  // namespace

struct RenderSystem::Gl {
    bool ready = false;
    SceneProgram scene;         // shadows off
    SceneProgram sceneShadowed; // shadow map lookups compiled in
    GLuint depthProgram = 0;
    GLint depthMvp = -1;
    GLuint skyProgram = 0;
    GLint skyTop = -1, skyBottom = -1, skyInverse = -1, skyEye = -1, skyGradient = -1;
    GLuint uiProgram = 0;
    GLint uiScreen = -1, uiTexture = -1;
    GLuint emptyVao = 0;
    GLuint uiVao = 0, uiVbo = 0;
    size_t uiCapacity = 0;
    // Particle quads of all systems, rewritten every frame.
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    // Scene program variant of the camera being drawn.
    const SceneProgram* activeScene = nullptr;
    std::shared_ptr<Texture> white;
    std::shared_ptr<Mesh> quad;
    std::shared_ptr<Mesh> plane;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    Matrix4 lightViewProjection{1.0f};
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
    : backend_(std::move(backend)), gl_(std::make_unique<Gl>()) {
    SetQualityLevel(qualityLevel_);
}

RenderSystem::~RenderSystem() {
    if (gl_->ready) {
        glDeleteProgram(gl_->scene.id);
        glDeleteProgram(gl_->sceneShadowed.id);
        glDeleteProgram(gl_->depthProgram);
        glDeleteProgram(gl_->skyProgram);
        glDeleteProgram(gl_->uiProgram);
        glDeleteVertexArrays(1, &gl_->emptyVao);
        glDeleteVertexArrays(1, &gl_->uiVao);
        glDeleteBuffers(1, &gl_->uiVbo);
        glDeleteVertexArrays(1, &gl_->particleVao);
        glDeleteBuffers(1, &gl_->particleVbo);
        if (gl_->shadowFbo) glDeleteFramebuffers(1, &gl_->shadowFbo);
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
        {"Low", ShadowQuality::Disable, 0}, {"Medium", ShadowQuality::Blob, 0}, {"High", ShadowQuality::HardShadows, 1024}};
    return levels;
}

void RenderSystem::SetQualityLevel(int index) {
    qualityLevel_ = std::clamp(index, 0, static_cast<int>(QualityLevels().size()) - 1);
    shadows_ = QualityLevels()[static_cast<size_t>(qualityLevel_)].shadows;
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

void RenderSystem::Add(Camera* camera) { AddTo(cameras_, camera); }
void RenderSystem::Remove(Camera* camera) { RemoveFrom(cameras_, camera); }
void RenderSystem::Add(MeshRenderer* renderer) { AddTo(renderers_, renderer); }
void RenderSystem::Remove(MeshRenderer* renderer) { RemoveFrom(renderers_, renderer); }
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

void RenderSystem::EnsureGl() {
    if (gl_->ready) return;
    GpuResources::SetContextAlive(true);
    gl_->scene.Build("", "scene");
    gl_->sceneShadowed.Build("#define SHADOWS 1\n", "scene+shadows");
    gl_->depthProgram = Program(kDepthVertex, kDepthFragment, "", "depth");
    gl_->depthMvp = glGetUniformLocation(gl_->depthProgram, "uMvp");
    gl_->skyProgram = Program(kSkyVertex, kSkyFragment, "", "sky");
    gl_->skyTop = glGetUniformLocation(gl_->skyProgram, "uTop");
    gl_->skyBottom = glGetUniformLocation(gl_->skyProgram, "uBottom");
    gl_->skyInverse = glGetUniformLocation(gl_->skyProgram, "uInverseViewProjection");
    gl_->skyEye = glGetUniformLocation(gl_->skyProgram, "uEye");
    gl_->skyGradient = glGetUniformLocation(gl_->skyProgram, "uGradient");
    gl_->uiProgram = Program(kUiVertex, kUiFragment, "", "ui");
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
    glGenVertexArrays(1, &gl_->particleVao);
    glGenBuffers(1, &gl_->particleVbo);
    glBindVertexArray(gl_->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
    const auto meshStride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, meshStride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, meshStride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, meshStride, reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, meshStride, reinterpret_cast<void*>(offsetof(MeshVertex, color)));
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
    drawCalls_ = 0;
    if (!backend_->HasGl()) return;
    EnsureGl();
    const ViewportRect viewport = GameViewport();

    // Letterbox bars: clear the whole window black first.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, backend_->Width(), backend_->Height());
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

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
    backend_->Present();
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
    // An orthographic box along the light around the area in front of the camera.
    constexpr float kShadowDistance = 60.0f;
    const Vector3 direction = light ? Normalized(light->Direction()) : Normalized(Vector3(0.3f, -1.0f, 0.4f));
    const Vector3 centre = camera.transform().Position() + camera.transform().Forward() * (kShadowDistance * 0.5f);
    const Vector3 up = std::fabs(direction.y) > 0.99f ? Forward() : Up();
    const Matrix4 view = glm::lookAt(centre - direction * 100.0f, centre, up);
    const float half = kShadowDistance * 0.5f;
    gl_->lightViewProjection = glm::ortho(-half, half, -half, half, 1.0f, 200.0f) * view;

    glBindFramebuffer(GL_FRAMEBUFFER, gl_->shadowFbo);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(gl_->depthProgram);
    for (MeshRenderer* renderer : renderers_) {
        if (!renderer->castShadows || renderer->material.color.a < 1.0f) continue;
        Mesh* mesh = renderer->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        GpuResources::Sync(*mesh);
        const Matrix4 mvp = gl_->lightViewProjection * renderer->transform().LocalToWorldMatrix();
        glUniformMatrix4fv(gl_->depthMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glBindVertexArray(mesh->gpuVao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->gpuIndexCount), GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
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
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    if (hardShadows) DrawShadowMap(camera, light);

    glViewport(viewport.x, viewport.y, viewport.width, viewport.height);
    glScissor(viewport.x, viewport.y, viewport.width, viewport.height);
    glEnable(GL_SCISSOR_TEST);
    switch (camera.clearFlags) {
        case CameraClear::SolidColor:
            glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClear::SkyGradient: {
            glClear(GL_DEPTH_BUFFER_BIT);
            glDisable(GL_DEPTH_TEST);
            glUseProgram(gl_->skyProgram);
            const Matrix4 inverse = glm::inverse(camera.ProjectionMatrix() * camera.ViewMatrix());
            const Vector3 eye = camera.transform().Position();
            glUniformMatrix4fv(gl_->skyInverse, 1, GL_FALSE, glm::value_ptr(inverse));
            glUniform3f(gl_->skyEye, eye.x, eye.y, eye.z);
            glUniform1f(gl_->skyGradient, std::sin(std::clamp(camera.skyGradientAngle, 1.0f, 90.0f) * Mathf::Deg2Rad));
            glUniform4f(gl_->skyBottom, camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
            glUniform4f(gl_->skyTop, camera.skyTopColor.r, camera.skyTopColor.g, camera.skyTopColor.b, 1);
            glBindVertexArray(gl_->emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++drawCalls_;
            glEnable(GL_DEPTH_TEST);
            break;
        }
        case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClear::Nothing: break;
    }

    const Matrix4 viewProjection = camera.ProjectionMatrix() * camera.ViewMatrix();
    const SceneProgram& program = hardShadows ? gl_->sceneShadowed : gl_->scene;
    gl_->activeScene = &program;
    glUseProgram(program.id);
    const Vector3 lightDirection = light ? Normalized(light->Direction()) : Normalized(Vector3(0.3f, -1.0f, 0.4f));
    const Color lightColor = light ? light->color : Color(1, 1, 1, 1);
    const float intensity = light ? light->intensity : 0.8f;
    const Color ambient = light ? light->ambient : Color(0.5f, 0.5f, 0.55f, 1);
    glUniform3f(program.lightDirection, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(program.lightColor, lightColor.r * intensity, lightColor.g * intensity, lightColor.b * intensity);
    glUniform3f(program.ambient, ambient.r, ambient.g, ambient.b);
    glUniform1i(program.texture, 0);
    const Matrix4 view = camera.ViewMatrix();
    glUniformMatrix4fv(program.view, 1, GL_FALSE, glm::value_ptr(view));
    if (camera.FogEnabled()) {
        const float span = camera.fogEnd - camera.fogStart;
        glUniform2f(program.fog, 1.0f / span, -camera.fogStart / span);
    } else {
        glUniform2f(program.fog, 0.0f, 0.0f);
    }
    glUniform3f(program.fogColor, camera.fogColor.r, camera.fogColor.g, camera.fogColor.b);
    if (hardShadows) {
        glUniformMatrix4fv(program.lightViewProjection, 1, GL_FALSE, glm::value_ptr(gl_->lightViewProjection));
        glUniform1i(program.shadowMap, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, gl_->shadowTexture);
        glActiveTexture(GL_TEXTURE0);
    }
    glUniform4f(program.uvRect, 0, 0, 1, 1);

    GLuint boundTexture = 0;
    auto drawMesh = [&](Mesh& mesh, const Matrix4& model, const Material& material, Texture* texture) {
        GpuResources::Sync(mesh);
        GpuResources::Sync(*texture);
        if (texture->gpuTexture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, texture->gpuTexture);
            boundTexture = texture->gpuTexture;
        }
        const Matrix4 mvp = viewProjection * model;
        const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
        glUniformMatrix4fv(program.mvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform2f(program.tiling, material.tiling.x, material.tiling.y);
        glUniform4f(program.color, material.color.r, material.color.g, material.color.b, material.color.a);
        glUniform3f(program.emissive, material.emissive.r, material.emissive.g, material.emissive.b);
        glUniform1f(program.lit, material.unlit ? 0.0f : 1.0f);
        glBindVertexArray(mesh.gpuVao);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.gpuIndexCount), GL_UNSIGNED_INT, nullptr);
        ++drawCalls_;
    };

    // Opaque pass.
    transparent_.clear();
    const Vector3 eye = camera.transform().Position();
    for (MeshRenderer* renderer : renderers_) {
        if (!OnLayers(*renderer, camera.cullingMask)) continue;
        Mesh* mesh = renderer->GetMesh();
        if (!mesh || mesh->indices.empty()) continue;
        if (renderer->material.color.a < 1.0f) {
            transparent_.emplace_back(Distance(eye, renderer->transform().Position()), renderer);
            continue;
        }
        drawMesh(*mesh, renderer->transform().LocalToWorldMatrix(), renderer->material,
                 ResolveTexture(world, renderer->material));
    }

    // Blended pass: blob shadows, transparent meshes (far to near), sprites (far to near).
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    if (shadows_ == ShadowQuality::Blob && !blobs_.empty()) {
        const Sprite* soft = SpriteRegistry::Instance().Find("soft");
        glUniform4f(program.uvRect, soft->uvMin.x, soft->uvMin.y, soft->uvMax.x - soft->uvMin.x,
                    soft->uvMax.y - soft->uvMin.y);
        Material shade;
        shade.unlit = true;
        for (BlobShadow* blob : blobs_) {
            if (!OnLayers(*blob, camera.cullingMask)) continue;
            const Transform& t = blob->transform();
            const Vector3 forward = t.Forward();
            const float yaw = std::atan2(forward.x, forward.z);
            Matrix4 model = glm::translate(Matrix4(1.0f), t.Position() + Vector3(0, blob->offsetY, 0));
            model = glm::rotate(model, yaw, Vector3(0, 1, 0));
            model = glm::scale(model, Vector3(blob->size.x, 1.0f, blob->size.y));
            shade.color = Color(0, 0, 0, blob->opacity);
            drawMesh(*gl_->plane, model, shade, soft->texture.get());
        }
        glUniform4f(program.uvRect, 0, 0, 1, 1);
    }
    std::sort(transparent_.begin(), transparent_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [distance, renderer] : transparent_) {
        drawMesh(*renderer->GetMesh(), renderer->transform().LocalToWorldMatrix(), renderer->material,
                 ResolveTexture(world, renderer->material));
    }
    sortedSprites_.clear();
    for (SpriteRenderer* sprite : sprites_) {
        if (OnLayers(*sprite, camera.cullingMask)) {
            sortedSprites_.emplace_back(Distance(eye, sprite->transform().Position()), sprite);
        }
    }
    std::sort(sortedSprites_.begin(), sortedSprites_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    const Matrix4 facing = glm::mat4_cast(camera.transform().Rotation());
    Material spriteMaterial;
    spriteMaterial.unlit = true;
    for (const auto& [distance, sprite] : sortedSprites_) {
        const Sprite* image = sprite->GetSprite();
        if (!image) continue;
        const Vector3 scale = sprite->transform().LossyScale();
        Matrix4 model = glm::translate(Matrix4(1.0f), sprite->transform().Position()) * facing;
        model = glm::scale(model, Vector3(sprite->size * image->aspect * scale.x, sprite->size * scale.y, 1.0f));
        // Quad UVs have v = 0 at the bottom; sprite rectangles count v from the top row.
        glUniform4f(program.uvRect, image->uvMin.x, image->uvMax.y, image->uvMax.x - image->uvMin.x,
                    image->uvMin.y - image->uvMax.y);
        spriteMaterial.color = sprite->color;
        drawMesh(*gl_->quad, model, spriteMaterial, image->texture.get());
    }
    glUniform4f(program.uvRect, 0, 0, 1, 1);
    DrawParticles(camera, viewProjection);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void RenderSystem::DrawParticles(Camera& camera, const Matrix4& viewProjection) {
    const Vector3 eye = camera.transform().Position();
    const Vector3 right = camera.transform().Right(), up = camera.transform().Up();
    particleBatches_.clear();
    particleVertices_.clear();
    for (ParticleSystem* system : particleSystems_) {
        if (system->ParticleCount() == 0 || !OnLayers(*system, camera.cullingMask) || !system->GetSprite()) continue;
        particleBatches_.push_back({Distance(eye, system->transform().Position()), system, 0, 0});
    }
    if (particleBatches_.empty()) return;
    std::sort(particleBatches_.begin(), particleBatches_.end(),
              [](const ParticleBatch& a, const ParticleBatch& b) { return a.distance > b.distance; });

    // All systems' quads go into one buffer upload; each system is then one draw of its range.
    for (ParticleBatch& batch : particleBatches_) {
        ParticleSystem& system = *batch.system;
        const Sprite& image = *system.GetSprite();
        const bool local = !system.simulateInWorldSpace;
        const Matrix4 toWorld = local ? system.transform().LocalToWorldMatrix() : Matrix4(1.0f);
        // Sprite rectangles count v from the top row: the quad's lower corners take uvMax.y.
        const Vector2 uv00(image.uvMin.x, image.uvMax.y), uv10(image.uvMax.x, image.uvMax.y);
        const Vector2 uv11(image.uvMax.x, image.uvMin.y), uv01(image.uvMin.x, image.uvMin.y);
        batch.first = static_cast<uint32_t>(particleVertices_.size());
        const Particle* particles = system.Particles();
        for (int i = 0; i < system.ParticleCount(); ++i) {
            const Particle& p = particles[i];
            const Vector3 centre = local ? Vector3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
            const float half = system.SizeAt(p) * 0.5f;
            const Vector3 r = right * half, u = up * half;
            MeshVertex v;
            v.normal = -camera.transform().Forward();
            v.color = system.ColorAt(p);
            auto corner = [&](const Vector3& position, const Vector2& uv) {
                v.position = position;
                v.uv = uv;
                particleVertices_.push_back(v);
            };
            corner(centre - r - u, uv00);
            corner(centre + r - u, uv10);
            corner(centre + r + u, uv11);
            corner(centre - r - u, uv00);
            corner(centre + r + u, uv11);
            corner(centre - r + u, uv01);
        }
        batch.count = static_cast<uint32_t>(particleVertices_.size()) - batch.first;
    }

    const SceneProgram& program = *gl_->activeScene;
    const Matrix4 identity(1.0f);
    const glm::mat3 normalMatrix(1.0f);
    glUniformMatrix4fv(program.mvp, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(program.model, 1, GL_FALSE, glm::value_ptr(identity));
    glUniformMatrix3fv(program.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4f(program.uvRect, 0, 0, 1, 1);
    glUniform2f(program.tiling, 1, 1);
    glUniform4f(program.color, 1, 1, 1, 1);
    glUniform3f(program.emissive, 0, 0, 0);
    glUniform1f(program.lit, 0.0f);
    // Quads face the camera whatever their winding.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(gl_->particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, gl_->particleVbo);
    const size_t bytes = particleVertices_.size() * sizeof(MeshVertex);
    if (bytes > gl_->particleCapacity) {
        gl_->particleCapacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(gl_->particleCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), particleVertices_.data());
    for (const ParticleBatch& batch : particleBatches_) {
        Texture& texture = *batch.system->GetSprite()->texture;
        GpuResources::Sync(texture);
        glBindTexture(GL_TEXTURE_2D, texture.gpuTexture);
        if (batch.system->blend == ParticleBlend::Additive) {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        } else {
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
        ++drawCalls_;
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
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
    glUseProgram(gl_->uiProgram);
    glUniform2f(gl_->uiScreen, static_cast<float>(viewport.width), static_cast<float>(viewport.height));
    glUniform1i(gl_->uiTexture, 0);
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
        Texture* texture = call.texture ? call.texture : gl_->white.get();
        GpuResources::Sync(*texture);
        glBindTexture(GL_TEXTURE_2D, texture->gpuTexture);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(call.first), static_cast<GLsizei>(call.count));
        ++drawCalls_;
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void RenderSystem::WaitForGpu() {
    if (gl_->ready) glFinish();
}

void RenderSystem::OnShutdown(World&) {}

}  // namespace Engine

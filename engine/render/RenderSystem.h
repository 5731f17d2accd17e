#pragma once
// Draws the world each frame: every enabled camera (by depth) with the mesh renderers, blob
// shadows, camera-facing sprites and particle systems of active objects on its layers, then the
// UI canvases on top. Components add themselves while active and enabled, so nothing of the
// scene graph is walked or copied to find what to draw.
//
// The back end decides where frames go: a window (or the offscreen driver) with GL, or the
// headless back end, where nothing is drawn but the screen size still holds.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/EngineSystem.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"
#include "engine/render/IRenderBackend.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UiDrawList.h"

namespace Engine {

class BlobShadow;
class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class SpriteRenderer;
class Texture;
class World;

/// A rectangle of pixels, origin bottom-left.
struct ViewportRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

enum class ShadowQuality { Disable, Blob, HardShadows };

template <>
struct EnumNames<ShadowQuality> {
    static constexpr std::array<std::pair<ShadowQuality, const char*>, 3> values{
        {{ShadowQuality::Disable, "Disable"}, {ShadowQuality::Blob, "Blob"}, {ShadowQuality::HardShadows, "HardShadows"}}};
};

/// A named quality level: what it switches is the shadow form, the shadow map size and the
/// size particles are drawn at.
struct QualityLevel {
    std::string name;
    ShadowQuality shadows = ShadowQuality::Blob;
    int shadowMapSize = 1024;
    /// See RenderSystem::particleResolutionDivisor.
    int particleResolutionDivisor = 2;
};

/// What the last frame cost the GPU side: every draw of scene and UI, the triangles they
/// drew, and the switches between them (program, texture, mesh, blend mode).
struct RenderStats {
    int drawCalls = 0;
    int64_t triangles = 0;
    int stateChanges = 0;
    /// Renderers and particle systems left out because they were outside the camera's view.
    int culled = 0;
};

/// A frame read back from the GPU: RGBA8, top row first.
struct RenderImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    /// Pixel at (x, y) with y counted from the top row.
    Color Pixel(int x, int y) const;
    /// Writes a PNG; false (after an error line naming the file) on failure.
    bool SavePng(const std::filesystem::path& file) const;
};

class RenderSystem final : public EngineSystem {
public:
    explicit RenderSystem(std::unique_ptr<IRenderBackend> backend);
    ~RenderSystem() override;

    IRenderBackend& Backend() { return *backend_; }

    /// Part of the window the game draws into: the largest area of the design aspect (9:16),
    /// centred, with black bars beside or above it; the whole window when letterboxing is off.
    ViewportRect GameViewport() const;
    float designAspect = 9.0f / 16.0f;
    bool letterbox = true;

    // --- Settings ------------------------------------------------------------------------------
    /// "Low" (no shadows), "Medium" (blob shadows), "High" (shadow map).
    static const std::vector<QualityLevel>& QualityLevels();
    int GetQualityLevel() const { return qualityLevel_; }
    /// Switches the level and with it the shadow form; out-of-range indices are clamped.
    void SetQualityLevel(int index);
    ShadowQuality Shadows() const { return shadows_; }
    void SetShadows(ShadowQuality shadows) { shadows_ = shadows; }
    /// Frames per second the application loop holds; 0 or less = as fast as possible.
    int targetFrameRate = 60;
    bool Vsync() const { return vsync_; }
    void SetVsync(bool on);
    /// Window size in pixels and full-screen mode.
    void SetResolution(int width, int height, bool fullscreen);

    // --- Frames --------------------------------------------------------------------------------
    /// Reads the next drawn frame back (before it is shown); Capture() holds it afterwards.
    void RequestCapture() { captureRequested_ = true; }
    /// The last frame read back, or nullptr.
    const RenderImage* Capture() const { return capture_.width > 0 ? &capture_ : nullptr; }
    /// Blocks until the GPU has finished every frame drawn so far (benchmarks time whole frames).
    void WaitForGpu();
    /// Draw calls issued in the last frame (scene and UI).
    int DrawCalls() const { return stats_.drawCalls; }
    const RenderStats& LastFrameStats() const { return stats_; }

    // --- Throughput ------------------------------------------------------------------------------
    /// Instanced draws of renderers sharing mesh and material, merged static renderers, culling
    /// and sorting. Off draws every renderer on its own in registration order (the reference
    /// picture the batched one is compared with).
    bool batching = true;
    /// Lit surfaces at least this far (metres) are lit per vertex instead of per pixel: with one
    /// sun and no highlights the difference does not show at that distance, and it is cheaper.
    float vertexLightingDistance = 35.0f;
    /// Side of the square areas (metres, on X and Z) static renderers are merged by.
    float staticCellSize = 64.0f;
    /// Dense particle systems are drawn into an image this many times smaller on each side, then
    /// laid over the scene: their soft, blended quads cost a quarter of the pixels at 2, a
    /// sixteenth at 4; smoke covering more than the whole view goes to an image half as large
    /// again. 1 = full size. Set by the quality level.
    int particleResolutionDivisor = 4;
    /// What the reduced-size image's own steps cost (clearing it, passes of their own), in
    /// particle pixels drawn at full size. Each frame every system takes the cheaper way from the
    /// pixels its quads cover: small bursts are drawn straight into the scene, dense smoke into
    /// the reduced image. 0 = every system through the reduced image.
    int particleOverlayCost = 40000;
    /// Draw calls of merged static meshes last frame are counted in stats; this is how many
    /// merged meshes exist.
    size_t StaticBatchCount() const;

    /// Records the time and counts of each frame from now on (--stats); FrameStatsReport()
    /// summarises them: median and 99th percentile frame time, and counts per frame. While
    /// recording, each frame waits for the GPU to finish it, so the times are of whole frames.
    void RecordFrameStats(bool on);
    std::string FrameStatsReport() const;

    /// Draws the frame: cameras, then the UI. Called by the frame loop in its render phase.
    void OnRender(World& world) override;
    void OnShutdown(World& world) override;

    // --- Registration (components call these from OnEnable/OnDisable) ---------------------------
    void Add(Camera* camera);
    void Remove(Camera* camera);
    void Add(MeshRenderer* renderer);
    void Remove(MeshRenderer* renderer);
    void Add(Light* light);
    void Remove(Light* light);
    void Add(SpriteRenderer* sprite);
    void Remove(SpriteRenderer* sprite);
    void Add(BlobShadow* shadow);
    void Remove(BlobShadow* shadow);
    void Add(ParticleSystem* particles);
    void Remove(ParticleSystem* particles);

    /// Enabled camera tagged "MainCamera", else the first; nullptr when there is none.
    Camera* MainCamera() const;
    size_t RendererCount() const { return renderers_.size(); }

private:
    struct Gl;
    struct Frame;
    struct StaticCell;

    void EnsureGl();
    void DrawCamera(World& world, Camera& camera, const ViewportRect& viewport);
    void DrawShadowMap(Camera& camera, const Light* light);
    /// One draw per system: its particles as quads facing the camera, far systems first.
    void DrawParticles(Camera& camera, const Matrix4& viewProjection, const ViewportRect& viewport);
    /// The reduced-size target particles are drawn into; false when this GL can't have one.
    bool EnsureParticleTarget(int width, int height);
    /// Marks the cells (kCompositeCell pixels square) of the rectangle x0..x1, y0..y1 that the
    /// particles of systems drawn through the reduced image reach, `margin` pixels beyond their
    /// quads, with the depth of the nearest one; returns the runs of cells the composite draws.
    int PlaceCompositeCells(const Matrix4& viewProjection, const Vector3& right, const Vector3& up, float nearest,
                            const ViewportRect& viewport, int margin, int x0, int y0, int x1, int y1);
    void DrawUi(World& world, const ViewportRect& viewport);
    Texture* ResolveTexture(World& world, struct Material& material);
    void AddStatic(MeshRenderer* renderer);
    void RemoveStatic(MeshRenderer* renderer);
    void RebuildStaticCells(World& world);
    void RecordFrame();
    void RecordDrawTime();

    std::unique_ptr<IRenderBackend> backend_;
    std::unique_ptr<Gl> gl_;
    std::unique_ptr<Frame> frame_;
    std::unordered_map<int64_t, std::unique_ptr<StaticCell>> staticCells_;
    bool staticDirty_ = false;
    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<BlobShadow*> blobs_;
    std::vector<ParticleSystem*> particleSystems_;
    std::vector<Camera*> cameraOrder_;
    UiDrawList uiList_;
    std::unordered_map<std::string, std::shared_ptr<Texture>> textureCache_;

    int qualityLevel_ = 1;
    ShadowQuality shadows_ = ShadowQuality::Blob;
    bool vsync_ = true;
    bool captureRequested_ = false;
    bool depthCleared_ = false;  // window depth is clean: the next camera need not clear it
    RenderImage capture_;
    RenderStats stats_;
    // --stats: frame times (ms) and counts of every recorded frame, kept in blocks made up front.
    bool recordStats_ = false;
    std::vector<float> frameTimes_;
    std::vector<float> drawTimes_;  // time inside OnRender: submitting and presenting
    std::vector<RenderStats> frameCounts_;
    int64_t lastFrameStart_ = 0;
    int64_t drawStart_ = 0;
    size_t recordedFrames_ = 0;
};

}  // namespace Engine

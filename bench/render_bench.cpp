// Frame time of a scene like the game's, drawn offscreen (Mesa llvmpipe through EGL): 70 cars of
// 20 parts with blob shadows, a road strip of about 20,000 triangles, grass, a light, 30 UI
// images and two labels. Reports the median and 99th percentile frame in milliseconds.
//
//   SDL_VIDEODRIVER=offscreen bench_render_bench
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 bench_render_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/scene/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace Engine;

// Builds the same scene for each run, with positions and colours coming from loop counters and no
// random source, so runs at different sizes and quality levels draw the same content. BM_Frame
// adds the render and UI systems first, calls this once, then ticks the world a few times before
// it starts timing. The return value is the road's triangle count, which BM_Frame reports as
// road_tris.
size_t BuildScene(World& world) {
    GameObject* camera = world.CreateGameObject("Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 9, -12});
    camera->transform().SetEulerAngles({25, 0, 0});
    // The road runs on to z = 999.6, well past this distance, so its far part lies beyond the far
    // plane.
    camera->AddComponent<Camera>()->farClip = 400.0f;
    world.CreateGameObject("Sun")->AddComponent<Light>()->transform().SetEulerAngles({50, -30, 0});

    // A gently curving road: 20,000 triangles with the lane markings.
    RoadStripShape shape;
    shape.width = 9.0f;
    // 2500 centre points 0.4 apart; x swings at most 6 to either side.
    for (int i = 0; i < 2500; ++i) {
        const float z = static_cast<float>(i) * 0.4f;
        shape.centre.push_back({6.0f * std::sin(z * 0.01f), 0.0f, z});
    }
    auto road = MeshFactory::RoadStrip(shape);
    GameObject* roadObject = world.CreateGameObject("Road");
    roadObject->AddComponent<MeshRenderer>()->SetMesh(road);
    GameObject* grass = world.CreateGameObject("Grass");
    // Slightly below the road's height of 0, so the two surfaces don't share a plane and flicker.
    grass->transform().SetPosition({0, -0.05f, 400});
    grass->transform().SetLocalScale({300, 1, 1000});
    auto* grassRenderer = grass->AddComponent<MeshRenderer>();
    grassRenderer->mesh = "Plane";
    grassRenderer->material.color = {0.35f, 0.62f, 0.3f, 1};

    // 70 cars of 20 parts: body, cabin, wheels, lights, trim.
    for (int car = 0; car < 70; ++car) {
        GameObject* root = world.CreateGameObject("Car");
        // Cars cycle through x = -3, 0 and 3, and each stands 6 further on than the last, from z =
        // 5 to z = 419.
        root->transform().SetPosition({static_cast<float>(car % 3 - 1) * 3.0f, 0.0f, 5.0f + static_cast<float>(car) * 6.0f});
        root->AddComponent<BlobShadow>();
        // Red repeats every 7 cars and blue every 5, giving 35 different paints, each used by two
        // of the 70 cars.
        const Color paint{0.2f + 0.1f * static_cast<float>(car % 7), 0.3f, 0.8f - 0.1f * static_cast<float>(car % 5), 1};
        // Parts 0 and 1 take the paint, 4 to 7 are cylinders, 8 and 9 glow, and the rest are plain
        // dark boxes.
        for (int part = 0; part < 20; ++part) {
            GameObject* piece = world.CreateGameObject("Part", &root->transform());
            auto* renderer = piece->AddComponent<MeshRenderer>();
            renderer->mesh = part >= 4 && part < 8 ? "Cylinder" : "Box";
            renderer->material.color = part < 2 ? paint : Color(0.15f, 0.15f, 0.15f, 1);
            if (part >= 8 && part < 10) renderer->material.emissive = {0.8f, 0.8f, 0.4f, 1};
            // The integer division part / 4 picks one of five rows along z and part % 4 one of
            // four columns, so no two parts share a place. Part 7 gets x = 0.75, y = 0.6, z =
            // -0.8, relative to its car.
            const float x = static_cast<float>(part % 4) * 0.5f - 0.75f, z = static_cast<float>(part / 4) * 0.8f - 1.6f;
            piece->transform().SetLocalPosition({x, 0.4f + 0.2f * static_cast<float>(part % 2), z});
            piece->transform().SetLocalScale({0.5f, 0.4f, 0.7f});
        }
    }
    GameObject* face = world.CreateGameObject("Face");
    face->transform().SetPosition({0, 2.5f, 5});
    face->AddComponent<SpriteRenderer>()->sprite = "money";

    // HUD: 30 images and two labels.
    GameObject* canvas = world.CreateGameObject("Canvas");
    canvas->AddComponent<Canvas>();
    for (int i = 0; i < 30; ++i) {
        GameObject* image = world.CreateGameObject("Image", &canvas->transform());
        auto* rect = image->AddComponent<RectTransform>();
        // Both anchors are the same point, in a grid of six columns and five rows. Image 7 is in
        // column 1, row 1, at about (0.247, 0.15).
        rect->anchorMin = rect->anchorMax = {static_cast<float>(i % 6) / 6.0f + 0.08f, 0.1f + static_cast<float>(i / 6) * 0.05f};
        rect->sizeDelta = {150, 80};
        auto* img = image->AddComponent<Image>();
        // Neighbouring images alternate between two sprites, so a run of images never shares one.
        img->sprite = i % 2 ? "money" : "white";
        img->color = {1, 1, 1, 0.8f};
    }
    for (int i = 0; i < 2; ++i) {
        GameObject* text = world.CreateGameObject("Label", &canvas->transform());
        auto* rect = text->AddComponent<RectTransform>();
        rect->anchorMin = rect->anchorMax = {0.5f, 0.9f - 0.08f * static_cast<float>(i)};
        rect->sizeDelta = {1000, 150};
        // One label carries an inline sprite tag and the other a line break, so both kinds of text
        // layout are in the frame.
        text->AddComponent<Label>()->SetText(i ? "Fly Dist\n 123.4" : "1250 <sprite name=\"money\">");
    }
    return road->TriangleCount();
}

void BM_Frame(benchmark::State& state) {
    // The final 0 keeps a value already set in the environment. This has to happen before the
    // window is created, because SDL reads the variable when its video part starts.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    World world;
    auto window = std::make_unique<SdlWindowBackend>("bench", width, height, false);
    // Checked before the window is moved into the render system, after which this pointer is
    // empty.
    if (!window->Ok()) {
        state.SkipWithError("no offscreen GL window");
        return;
    }
    auto* render = world.AddSystem(std::make_unique<RenderSystem>(std::move(window)));
    render->SetQualityLevel(static_cast<int>(state.range(2)));
    world.AddSystem(std::make_unique<UiSystem>());
    const size_t roadTriangles = BuildScene(world);
    for (int i = 0; i < 5; ++i) world.Tick(1.0f / 60.0f);  // uploads and first layouts
    // Waits for the warm-up frames' GPU work, which would otherwise be charged to the first timed
    // frame.
    render->WaitForGpu();

    std::vector<double> frames;
    // More than the 200 iterations registered below, so the vector never grows during the loop.
    frames.reserve(512);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        world.Tick(1.0f / 60.0f);
        // Inside the timed span, because draw commands can still be pending when Tick returns.
        render->WaitForGpu();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        frames.push_back(ms);
        // The framework takes manual times in seconds.
        state.SetIterationTime(ms / 1000.0);
    }
    std::sort(frames.begin(), frames.end());
    // Needs the sorted order. With 200 frames the median is index 100, the upper of the two middle
    // values, and the 99th percentile is index 198, the second slowest frame.
    state.counters["median_ms"] = frames[frames.size() / 2];
    state.counters["p99_ms"] = frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["draws"] = render->DrawCalls();
    // Triangles and state changes describe the last frame alone, not an average over the run.
    state.counters["tris"] = static_cast<double>(render->LastFrameStats().triangles);
    state.counters["state_changes"] = render->LastFrameStats().stateChanges;
    state.counters["road_tris"] = static_cast<double>(roadTriangles);
    state.SetLabel(RenderSystem::QualityLevels()[static_cast<size_t>(render->GetQualityLevel())].name);
}

// The arguments are width, height and quality, in the order BM_Frame reads them. The larger size
// has four times the pixels of the smaller, which helps tell per-pixel cost from per-object cost.
BENCHMARK(BM_Frame)
    ->ArgNames({"w", "h", "quality"})
    ->ArgsProduct({{540}, {960}, {0, 1, 2}})
    ->Args({1080, 1920, 0})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 2})
    ->Iterations(200)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

#pragma once
// A world with a render system drawing into an offscreen GL window, and helpers to build
// small scenes and read frames back.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/scene/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/ui/UiSystem.h"

namespace RenderTest {

class RenderFixture : public ::testing::Test {
protected:
    void Open(int width, int height) {
        // No display in CI: Mesa's software rasteriser through EGL.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        auto window = std::make_unique<Engine::SdlWindowBackend>("test", width, height, false);
        ASSERT_TRUE(window->Ok()) << "no offscreen GL window";
        render = world.AddSystem(std::make_unique<Engine::RenderSystem>(std::move(window)));
        ui = world.AddSystem(std::make_unique<Engine::UiSystem>());
    }

    /// Camera at the origin looking along +Z, clearing to a solid colour.
    Engine::Camera* AddCamera(const Engine::Color& background = {0.1f, 0.2f, 0.6f, 1.0f}) {
        Engine::GameObject* object = world.CreateGameObject("Camera");
        auto* camera = object->AddComponent<Engine::Camera>();
        camera->clearFlags = Engine::CameraClear::SolidColor;
        camera->backgroundColor = background;
        return camera;
    }

    Engine::MeshRenderer* AddBox(const Engine::Vector3& position, const Engine::Color& color, bool unlit = true) {
        Engine::GameObject* object = world.CreateGameObject("Box");
        object->transform().SetPosition(position);
        auto* renderer = object->AddComponent<Engine::MeshRenderer>();
        renderer->mesh = "Box";
        renderer->material.color = color;
        renderer->material.unlit = unlit;
        return renderer;
    }

    /// Runs one frame and returns it read back.
    const Engine::RenderImage& Frame() {
        render->RequestCapture();
        world.Tick(1.0f / 60.0f);
        static const Engine::RenderImage empty;
        const Engine::RenderImage* image = render->Capture();
        return image ? *image : empty;
    }

    Engine::World world;
    Engine::RenderSystem* render = nullptr;
    Engine::UiSystem* ui = nullptr;
};

inline bool Near(const Engine::Color& a, const Engine::Color& b, float tolerance = 0.02f) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

}  // namespace RenderTest

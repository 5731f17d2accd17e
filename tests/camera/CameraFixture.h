#pragma once
// A headless level for the camera rig: bus, game manager, a level field, the player's car (a
// tagged object moved by the tests) and the rig (rendering camera + GameCamera).

#include <gtest/gtest.h>

#include "camera/GameCamera.h"
#include "core/GameField.h"
#include "core/GameManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/render/Camera.h"
#include "core/SpineFixture.h"
#include "events/EventManager.h"
#include "road/Car.h"

namespace CameraTest {

inline void ExpectNear(const Engine::Vector3& got, const Engine::Vector3& want, float tolerance = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

class CameraFixture : public SpineTest::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        GameCamera::Delete();
        BuildLevel();
        // The player's car stands still unless a test moves it: its Car stays disabled.
        car = world.CreateGameObject("PlayerCar");
        car->SetActive(false);
        car->AddComponent<Car>()->SetEnabled(false);
        car->SetActive(true);
        manager->player = car;
        rig = world.CreateGameObject("CameraRig");
        rig->AddComponent<Engine::Camera>();
        camera = rig->AddComponent<GameCamera>();
    }
    void TearDown() override {
        SpineFixture::TearDown();
        GameCamera::Delete();
    }

    Engine::Vector3 RigPosition() const { return rig->transform().Position(); }

    Engine::GameObject* car = nullptr;
    Engine::GameObject* rig = nullptr;
    GameCamera* camera = nullptr;
};

}  // namespace CameraTest

#pragma once
// Cycles through camera objects (one free camera each): exactly one is active. The C key, a click
// on the Tab key or the bus event "OnNextCamera" (an on-screen button) moves to the next one and
// raises "OnCameraMode" with its object's name. Each camera says whether pointer strokes and the
// movement keys still steer the runner while it is active (the orbit and pan cameras take the
// pointer, the free-fly camera the keys).

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "kit/KitRunner.h"

namespace Utilities {
class GameEvent;
}

namespace QUILLMARK {

class FreeCameraSwitcher : public Engine::Component {
public:
    /// One camera object and what still steers the runner while it is active.
    struct Mode {
        Engine::Ref<Engine::GameObject> camera;
        bool runnerSwipes = true;
        bool runnerKeys = true;
        void Reflect(Engine::FieldVisitor& v);
    };
    std::vector<Mode> cameras;
    Engine::Ref<KitRunner> runner;
    int current = 0;

    /// Makes camera `index` (wrapped) the active one.
    void Select(int index);
    void Next() { Select(current + 1); }
    const std::string& CurrentName() const;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

    void OnNextCamera(Utilities::GameEvent&) { Next(); }
};

}  // namespace QUILLMARK

/*
 * Keeps one camera object of a list active and hands that entry's steering flags to the runner.
 * Start, the keys and the bus event all end in Select, which wraps the index, switches the
 * objects, updates the runner and then announces the camera.
 */
#include "kit/FreeCameraSwitcher.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(FreeCameraSwitcher);
ENGINE_REGISTER_METHOD(FreeCameraSwitcher, Next);

void FreeCameraSwitcher::Mode::Reflect(Engine::FieldVisitor& v) {
    v("camera", camera);
    v("runnerSwipes", runnerSwipes);
    v("runnerKeys", runnerKeys);
}

void FreeCameraSwitcher::Select(int index) {
    const int count = static_cast<int>(cameras.size());
    if (count == 0) return;
    // Wraps both ways: with 3 cameras, 3 gives 0 and -1 gives (-1 + 3) % 3 = 2. Adding count is
    // needed because % keeps the sign of a negative index.
    current = ((index % count) + count) % count;
    // Others off first, so only one camera is ever enabled.
    for (int i = 0; i < count; ++i) {
        if (i != current && cameras[i].camera) cameras[i].camera->SetActive(false);
    }
    Engine::GameObject* active = cameras[current].camera.Get();
    // The missing entry stays current, so Next moves on from it; the runner's flags are left alone
    // and no event is raised.
    if (!active) {
        Core::Loggers::Debug::LogError("FreeCameraSwitcher \"" + gameObject()->Name() + "\": cameras[" +
                                       std::to_string(current) + "] is missing; set it or remove the entry");
        return;
    }
    active->SetActive(true);
    if (KitRunner* r = runner.Get()) {
        r->swipeSteering = cameras[current].runnerSwipes;
        r->keySteering = cameras[current].runnerKeys;
    }
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance())
        bus->TriggerEvent("OnCameraMode", {active->Name()});
    Core::Loggers::Debug::LogCh("Kit", "camera: " + active->Name());
}

const std::string& FreeCameraSwitcher::CurrentName() const {
    static const std::string none;
    // The list may be empty, or current may lie past its end before Start has wrapped it; both
    // give the static empty string, which is safe to return by reference.
    const Engine::GameObject* active = current < static_cast<int>(cameras.size()) ? cameras[current].camera.Get() : nullptr;
    return active ? active->Name() : none;
}

void FreeCameraSwitcher::Start() {
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance())
        bus->StartListening("OnNextCamera", Utilities::GameEventHandler::Bind<&FreeCameraSwitcher::OnNextCamera>(this));
    // Going through Select wraps the authored index and gives the runner its flags from the start.
    Select(current);
}

void FreeCameraSwitcher::Update() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::C) || Engine::Input::GetKeyDown(Engine::KeyCode::Tab)) Next();
}

void FreeCameraSwitcher::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("cameras", cameras);
    v("runner", runner);
    v("current", current);
}

}  // namespace QUILLMARK

#pragma once
// A headless level with sound (see AudioFixture) plus the engine's UI: a canvas at the reference
// resolution and a UiSystem that reads a scripted pointer, so taps go through the real routing.

#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"
#include "support/AudioFixture.h"

namespace UiTest {

/// Remembers every bus event it hears, with the event's first payload object.
class BusRecorder : public Engine::Component {
public:
    struct Heard {
        std::string name;
        Utilities::GameEventArg first;
    };
    std::vector<Heard> heard;
    void On(Utilities::GameEvent& event) {
        heard.push_back({event.EventName, event.Objects.empty() ? Utilities::GameEventArg() : event.Objects[0]});
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const Heard& h : heard) names.push_back(h.name);
        return names;
    }
};

class UiFixture : public AudioTest::AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        BuildLevel();
        ui = world.AddSystem(std::make_unique<Engine::UiSystem>());
        ui->SetPointerSource([this] { return pointer; });
        canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        recorder = world.CreateGameObject("Recorder")->AddComponent<BusRecorder>();
    }

    /// Records `names` on the bus.
    void Listen(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            bus->StartListening(name, Utilities::GameEventHandler::Bind<&BusRecorder::On>(recorder));
        }
    }

    /// An inactive UI element with an image, `size` canvas units centred at `centre`; the caller
    /// adds components, sets fields and activates it.
    Engine::GameObject* Element(const char* name, Engine::Vector2 centre, Engine::Vector2 size = {200, 100},
                                Engine::GameObject* parent = nullptr) {
        Engine::GameObject* object = world.CreateGameObject(name, &(parent ? parent : canvas)->transform());
        object->SetActive(false);
        auto* rect = object->AddComponent<Engine::RectTransform>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->anchoredPosition = centre;
        rect->sizeDelta = size;
        object->AddComponent<Engine::Image>();
        return object;
    }

    /// An active button control of type T (a ButtonUIElement) at `centre`, configured by `setup`.
    template <class T, class Setup>
    T* MakeButton(const char* name, Engine::Vector2 centre, Setup setup) {
        Engine::GameObject* object = Element(name, centre);
        object->AddComponent<Engine::Button>();
        T* element = object->AddComponent<T>();
        setup(*element);
        object->SetActive(true);
        return element;
    }

    /// Presses and releases the pointer at `at` over two frames.
    void Tap(Engine::Vector2 at) {
        pointer = {true, true, false, at};
        Step();
        pointer = {false, false, true, at};
        Step();
        pointer = {false, false, false, at};
    }

    /// Sounds taken out of the pool since `idleBefore` was read.
    int SoundsTaken(int idleBefore) const { return idleBefore - SoundPool()->Count(); }

    Engine::UiSystem* ui = nullptr;
    Engine::GameObject* canvas = nullptr;
    BusRecorder* recorder = nullptr;
    Engine::PointerState pointer;
};

}  // namespace UiTest

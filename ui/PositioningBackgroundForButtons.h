#pragma once
// A highlight that jumps to the last clicked button: it listens to the click events of its listed
// buttons and moves to the clicked one. With workOnlyForButtonInList it moves to the first listed
// button that raises the same event (so a button outside the list that shares the name moves it
// to the listed one). Main thread only.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"
#include "ui/ButtonUIElement.h"

class PositioningBackgroundForButtons : public Engine::Component {
public:
    std::vector<Engine::Ref<ButtonUIElement>> buttons;
    bool workOnlyForButtonInList = true;

    /// Subscribes to every listed button's event name (each name once).
    void Start() override;
    void OnDestroy() override;
    /// Bus handler: payload [the clicked button].
    void OnButtonClick(Utilities::GameEvent& event);
    void Reflect(Engine::FieldVisitor& v) override;

private:
    std::vector<std::string> subscribed_;
};

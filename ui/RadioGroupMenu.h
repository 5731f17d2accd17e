#pragma once
// A single-choice group of buttons: a click on a listed button selects it, colours its background
// colorSelected and every other one colorDefault, and notifies onSelect. Main thread only.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/AuthoredEvent.h"
#include "ui/ButtonUIElement.h"

class RadioGroupMenu : public Engine::Component {
public:
    /// Authored and code listeners of a selection; they read selectedButton.
    using ButtonClickedEvent = Engine::AuthoredEvent;

    /// A disabled group ignores selections.
    bool isEnable = true;
    Engine::Color colorDefault = Engine::Color::White();
    Engine::Color colorSelected = Engine::Color::Green();
    Engine::Ref<ButtonUIElement> selectedButton;
    std::vector<Engine::Ref<ButtonUIElement>> buttonUiElements;
    /// Invoked after a selection, with selectedButton already the new one.
    ButtonClickedEvent onSelect;

    /// Selects `button` (recolouring the old and new selection) and, with `andInvokeEvent`,
    /// notifies onSelect. False for no button or a disabled group.
    bool SetSelected(ButtonUIElement* button, bool andInvokeEvent);
    /// A listed button's click: SetSelected(button, true).
    void OnSelect(ButtonUIElement* button) { SetSelected(button, true); }
    /// Gives every listed button colorDefault; the remembered selection stays.
    void DeselectedAll();
    /// Puts `sprite` on the icon of the button at `index`; false when there is no such button.
    bool SetIconToButton(int index, const std::string& sprite);

    /// Wires the listed buttons' clicks to OnSelect.
    void Awake() override;
    /// Colours the group: the selection colorSelected, the rest colorDefault.
    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    std::vector<std::pair<Engine::Ref<ButtonUIElement>, Engine::AuthoredEvent::ListenerId>> listeners_;
};

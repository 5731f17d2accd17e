#pragma once
// A button that announces its click on the scene's bus: the click listeners first, then the
// event `eventName` (empty = none) with the button as the only payload, then the interface click
// sound. Game code subscribes to the name instead of being called by the control. Main thread only.

#include <string>

#include "data/SoundKinds.h"
#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "ui/BaseUIElement.h"

class Sound;

class ButtonUIElement : public BaseUIElement {
public:
    /// Listeners of a click: authored ones (from the scene) first, then code listeners, which
    /// capture the button they listen to.
    using ButtonClickedEvent = Engine::AuthoredEvent;

    /// Bus event raised on click; empty = none.
    std::string eventName = "OnButtonClick";
    /// The clickable control; the one on this object when not authored.
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Image> icon;
    /// Caption; the first label among the children when not authored.
    Engine::Ref<Engine::Label> captionLabel;
    /// The control's click calls OnClick (wired when the button is created).
    bool useEventManager = true;
    /// Authored badge.
    Engine::Ref<Engine::Image> notification;
    /// Click sound; Default = the interface click sound.
    PlayOn overrideSound = PlayOn::Default;
    /// Authored click callback, invoked before the bus event.
    ButtonClickedEvent onClick;
    /// The emitter of the last click sound; empty once it was destroyed or when nothing played.
    Engine::Ref<Sound> clickSound;

    /// Listeners, bus event, sound.
    virtual void OnClick();
    /// Plays the click sound at the world origin while sound is on.
    virtual void PlaySound();

    void Awake() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    /// Calls the listeners and raises `name` with [this]; empty name = no event.
    void InvokeAndRaise(const std::string& name);

private:
    int clickListener_ = 0;
};

#pragma once
// A settings switch (music, sound, autorun): a button with a cross drawn over it while the
// setting is off. The setting's value travels on `crossOutEventName` as one boolean (true = on);
// every such button shows the cross exactly when the last value raised was false. A click is a
// plain click, then (with sendEventCrossOutBySelfValue) a raise of the value the button shows at
// that moment, so listeners that answered the click with a new value keep it, and other buttons
// on the same name follow.

#include <string>

#include "events/GameEvent.h"
#include "ui/ButtonUIElement.h"

class ButtonWithCrossOutUIElement : public ButtonUIElement {
public:
    /// The cross drawn over the button (shown = its image enabled).
    Engine::Ref<Engine::Image> crossOutImage;
    /// Carries the setting value; when empty at creation, `eventName` + "SetValue".
    std::string crossOutEventName;
    /// A click repeats the shown value on crossOutEventName.
    bool sendEventCrossOutBySelfValue = true;

    /// The cross is shown.
    bool CrossOutImage() const;
    /// Shows (true) or hides the cross, through crossOutEventName when it has one, so every
    /// button on the name follows; directly otherwise.
    void SetCrossOutImage(bool shown);
    /// Bus handler: payload [bool setting on]; shows the cross when the setting is off.
    void SetCrossOutImage(Utilities::GameEvent& event);

    void OnClick() override;
    void Awake() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void ShowCross(bool shown);
    void OnCrossOutEvent(Utilities::GameEvent& event) { SetCrossOutImage(event); }
    bool subscribed_ = false;
};

#pragma once
// The secret spot of the HUD (over the level label) that opens the admin panel: each click on the button of its object
// is one show/hide request to the live panel (the panel counts them while it is hidden).

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"

class AdminPanelOpener : public Engine::Component {
public:
    /// The clickable control; the one on this object when not authored.
    Engine::Ref<Engine::Button> button;

    void Awake() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    int listener_ = 0;
};

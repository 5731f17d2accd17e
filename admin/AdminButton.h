#pragma once
// An admin panel control with a caption and a Button widget.

#include "admin/AdminSimpleLabel.h"
#include "engine/ui/Button.h"

class AdminButton : public AdminSimpleLabel {
public:
    /// The widget; the first one among the children when not authored.
    Engine::Ref<Engine::Button> button;

    void Reflect(Engine::FieldVisitor& v) override;

    void FindParts() override;
};

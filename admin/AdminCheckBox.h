#pragma once
// An admin panel control with a caption and a Toggle widget.

#include "admin/AdminSimpleLabel.h"
#include "engine/ui/Button.h"

class AdminCheckBox : public AdminSimpleLabel {
public:
    /// The widget; the first one among the children when not authored.
    Engine::Ref<Engine::Toggle> toggle;

    void Reflect(Engine::FieldVisitor& v) override;

    void FindParts() override;
};

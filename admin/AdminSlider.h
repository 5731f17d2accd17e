#pragma once
// An admin panel control with a caption and a Slider widget.

#include "admin/AdminSimpleLabel.h"
#include "engine/ui/Button.h"

class AdminSlider : public AdminSimpleLabel {
public:
    /// The widget; the first one among the children when not authored.
    Engine::Ref<Engine::Slider> slider;

    void Reflect(Engine::FieldVisitor& v) override;

    void FindParts() override;
};

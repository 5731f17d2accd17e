#pragma once
// One line of the admin panel: a caption on a background. The panel copies an authored template
// of it for every label it prints; the slider, check box and button controls build on it.

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

class AdminSimpleLabel : public Engine::Component {
public:
    /// Caption or value; the first label among the children when not authored.
    Engine::Ref<Engine::Label> label;
    /// Background of the control; the image on this object when not authored.
    Engine::Ref<Engine::Image> image;

    void SetText(std::string text);
    std::string Text() const;

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;

    /// Fills the references that were not authored (the panel calls it on a fresh copy, before
    /// the copy's first frame).
    virtual void FindParts();
};

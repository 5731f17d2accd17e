#pragma once
// Common base of the interface's controls: a background picture and a glare picture whose
// colours can be read and written.

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"

class BaseUIElement : public Engine::Component {
public:
    /// Background picture; the component's own image when not authored.
    Engine::Ref<Engine::Image> backGround;
    /// Glare picture drawn over the background; optional.
    Engine::Ref<Engine::Image> glare;

    /// Colour of the background (white without one).
    Engine::Color BackGroundColor() const;
    void SetBackGroundColor(const Engine::Color& color);
    /// Colour of the glare (white without one).
    Engine::Color glareColor() const;
    void SetGlareColor(const Engine::Color& color);

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;
};

#pragma once
// On its bus event: sets its image's alpha to fromTo.x at once (colour kept) and fades it to
// fromTo.y over `duration` seconds, replacing a fade still running.

#include "behaviours/DoBaseOnEvent.h"
#include "engine/scene/Ref.h"
#include "engine/animation/Tween.h"
#include "engine/ui/Image.h"

class DoChangeImageAlpha : public DoBaseOnEvent {
public:
    /// The object's own image when not set (looked up each time the component is enabled).
    Engine::Ref<Engine::Image> image;
    Engine::Vector2 fromTo{0.0f, 1.0f};
    float duration = 1.0f;

    void OnEnable() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Tween fade_;
};

#pragma once
// The message in the middle of the screen ("GO!", "Crash", "Upgrade", "Wasted"): Show sets the
// text and colour and plays the label's pop animation; the text pops in with a scale and fades
// out over fadeDuration seconds after holdDuration. Reached through the static Show.

#include <string>

#include "engine/scene/Component.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Label.h"

class InfoLabel : public Engine::Component {
public:
    /// Pop animation: parameter "State" and state "Start show" (optional).
    Engine::Ref<Engine::Animator> animator;
    /// The label; the object's own when not authored.
    Engine::Ref<Engine::Label> label;
    /// Seconds the message stays at full opacity, then seconds of its fade (game time).
    float holdDuration = 0.8f;
    float fadeDuration = 0.4f;

    /// The known label, or nullptr.
    static InfoLabel* Instance() { return instance_.Get(); }
    /// Shows `text` in `color` on the scene's info label; nothing without one.
    static void Show(const std::string& text, const Engine::Color& color);
    /// Shows a message on this label.
    void ShowMessage(const std::string& text, const Engine::Color& color);
    /// Opacity of the message now (1 while held, falling during the fade, 0 after).
    float Opacity() const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    static Engine::Ref<InfoLabel> instance_;
    float shownAt_ = -1.0f;
    Engine::Color color_ = Engine::Color::White();
};

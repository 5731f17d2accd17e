#pragma once
// Hides a shown panel when the user touches the screen outside a set of rectangles (for example
// a menu that closes on a tap elsewhere). Listens on the bus to "OnTouchBegan" (onKeyDown) or
// "OnTouch" (every held frame); a pointer inside any panel's rectangle counts as inside.

#include <vector>

#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class IVisualizable;

namespace Utilities {
class GameEvent;
}

class DoIfClickedOutside : public Engine::Component {
public:
    using DoEvent = Engine::AuthoredEvent;

    /// React to the press only ("OnTouchBegan") rather than to every touched frame ("OnTouch").
    bool onKeyDown = false;
    /// Objects whose UI rectangles count as inside.
    std::vector<Engine::Ref<Engine::GameObject>> panels;
    /// The object whose IVisualizable is hidden.
    Engine::Ref<Engine::GameObject> visualizableObject;
    /// Invoked after hiding.
    DoEvent doEvent;

    /// The IVisualizable taken from visualizableObject, or nullptr once it is gone.
    IVisualizable* visualizable() const;

    void Start() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void OnTouch(Utilities::GameEvent& event);

    // Held through its component so a destroyed target reads as none.
    Engine::Ref<Engine::Component> visualizable_;
};

/*
 * Closes a visible panel when the pointer is outside a list of rectangles. Start subscribes to one
 * touch event and looks up the component to hide; OnTouch then tests the pointer against each
 * panel, hides the target and invokes doEvent, in that order.
 */
#include "ui/DoIfClickedOutside.h"

#include "behaviours/IVisualizable.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflection/Reflection.h"
#include "engine/ui/RectTransform.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"

ENGINE_REGISTER_COMPONENT(DoIfClickedOutside);

IVisualizable* DoIfClickedOutside::visualizable() const { return dynamic_cast<IVisualizable*>(visualizable_.Get()); }

void DoIfClickedOutside::Start() {
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        // onKeyDown picks the event once; changing it after Start has no effect on the
        // subscription.
        bus->StartListening(onKeyDown ? Utilities::Constants::ON_TOUCH_BEGAN : Utilities::Constants::ON_TOUCH,
                            Utilities::GameEventHandler::Bind<&DoIfClickedOutside::OnTouch>(this));
    }
    if (visualizableObject) {
        // The first component that implements IVisualizable wins; later ones on the same object
        // are not looked at.
        for (const auto& component : visualizableObject->Components()) {
            if (dynamic_cast<IVisualizable*>(component.get())) {
                visualizable_ = component.get();
                break;
            }
        }
    }
}

void DoIfClickedOutside::OnTouch(Utilities::GameEvent&) {
    IVisualizable* target = visualizable();
    // A target that is already hidden ends the call here, so doEvent does not run for touches made
    // meanwhile.
    if (!target || !target->IsView()) return;
    const Engine::Vector2 pointer = Engine::Input::PointerPosition();
    // Unset entries and objects without a RectTransform never count as inside. With an empty list
    // every touch counts as outside, even one on the target itself.
    for (const auto& panel : panels) {
        if (!panel) continue;
        const auto* rect = panel->GetComponent<Engine::RectTransform>();
        if (rect && rect->ScreenRect().Contains(pointer)) return;
    }
    target->Hide();
    doEvent.Invoke();
}

void DoIfClickedOutside::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("onKeyDown", onKeyDown);
    v("panels", panels);
    v("visualizableObject", visualizableObject);
    v("doEvent", doEvent);
}

/*
 * Passes a tap to the authored listeners first, then to the code listeners with its pointer data.
 */
#include "ui/PointerClickHandler.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"

ENGINE_REGISTER_COMPONENT(PointerClickHandler);

void PointerClickHandler::OnPointerClickHandlerEvent::Invoke(const Engine::PointerEventData& data) {
    // Counts nested calls, so the list is compacted only when the outermost one ends.
    ++invokeDepth_;
    listeners_.Call(data);
    if (--invokeDepth_ == 0) listeners_.Compact();
}

void PointerClickHandler::OnPointerClick(const Engine::PointerEventData& data) {
    onPointerClick.Invoke();
    m_onPointerClick.Invoke(data);
}

void PointerClickHandler::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("onPointerClick", onPointerClick);
}

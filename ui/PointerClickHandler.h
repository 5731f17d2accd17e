#pragma once
// Forwards a tap on its UI element to code listeners, with the pointer event.

#include <cstdint>
#include <functional>

#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

class PointerClickHandler : public Engine::Component, public Engine::IPointerClickHandler {
public:
    /// Listeners of a tap, called in the order they were added; they may remove themselves.
    class OnPointerClickHandlerEvent {
    public:
        using Listener = std::function<void(const Engine::PointerEventData&)>;
        /// Adds a listener; returns its id for RemoveListener.
        uint64_t AddListener(Listener listener) { return listeners_.Add(nextId_++, std::move(listener)); }
        /// Removes a listener; false when the id is unknown.
        bool RemoveListener(uint64_t id) { return listeners_.Remove(id, invokeDepth_ > 0); }
        void Invoke(const Engine::PointerEventData& data);

    private:
        Engine::detail::CodeListeners<Listener> listeners_;
        uint64_t nextId_ = 1;
        int invokeDepth_ = 0;
    };

    /// The tap event.
    OnPointerClickHandlerEvent& OnPointerClickEvent() { return m_onPointerClick; }
    /// Authored listeners of a tap (scene data), called before the code listeners.
    Engine::AuthoredEvent onPointerClick;

    void OnPointerClick(const Engine::PointerEventData& data) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    OnPointerClickHandlerEvent m_onPointerClick;
};

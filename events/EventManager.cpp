/*
 * Maps event names to GameEvent entries and calls their handlers. StartListening and Reserve
 * create entries through Entry, while StopListening and the raises only look them up with
 * GetEvent. A raise first tells the observer, then stores any payload it brings in the entry and
 * invokes it, so the payload stays there for a later raise without one.
 */
#include "events/EventManager.h"

#include "engine/scene/ComponentRegistry.h"

namespace Utilities {

ENGINE_REGISTER_COMPONENT(EventManager);

Engine::Ref<EventManager> EventManager::instance_;
EventManager::RaiseObserver EventManager::observer_ = nullptr;
void* EventManager::observerContext_ = nullptr;

// A new bus takes over at once, and handlers subscribed on an earlier bus stay there.
EventManager::EventManager() { instance_ = this; }

void EventManager::SetRaiseObserver(RaiseObserver observer, void* context) {
    observer_ = observer;
    observerContext_ = observer ? context : nullptr;
}

GameEvent& EventManager::Entry(std::string_view eventName) {
    auto it = eventDictionary_.find(eventName);
    // A string is built only for a new name; the lookup works on the view itself.
    if (it == eventDictionary_.end()) {
        it = eventDictionary_.emplace(std::string(eventName), GameEvent(std::string(eventName))).first;
    }
    return it->second;
}

GameEvent& EventManager::StartListening(std::string_view eventName, const GameEventHandler& handler) {
    GameEvent& entry = Entry(eventName);
    entry.AddListener(handler);
    return entry;
}

GameEvent& EventManager::Reserve(std::string_view eventName, size_t listeners) {
    GameEvent& entry = Entry(eventName);
    entry.ReserveListeners(listeners);
    return entry;
}

void EventManager::StopListening(std::string_view eventName, const GameEventHandler& handler) {
    if (GameEvent* entry = GetEvent(eventName)) entry->RemoveListener(handler);
}

void EventManager::TriggerEvent(std::string_view eventName, GameEventObjects objects) {
    // The observer must come first, as the move below takes the contents of objects.
    if (observer_) observer_(observerContext_, eventName, objects);
    GameEvent* entry = GetEvent(eventName);
    if (!entry) return;
    entry->Objects = std::move(objects);
    entry->Invoke();
}

void EventManager::TriggerEvent(std::string_view eventName, std::initializer_list<GameEventArg> objects) {
    if (observer_) observer_(observerContext_, eventName, std::span<const GameEventArg>(objects.begin(), objects.size()));
    GameEvent* entry = GetEvent(eventName);
    if (!entry) return;
    entry->Objects.assign(objects);
    entry->Invoke();
}

void EventManager::TriggerEventWith(std::string_view eventName, const GameEventArg& value) {
    if (observer_) observer_(observerContext_, eventName, std::span<const GameEventArg>(&value, 1));
    GameEvent* entry = GetEvent(eventName);
    if (!entry) return;
    entry->Objects.assign(1, value);
    entry->Invoke();
}

void EventManager::TriggerEvent(std::string_view eventName) {
    GameEvent* entry = GetEvent(eventName);
    if (observer_) {
        // Shows the observer the payload kept from the last raise, the same one the handlers are
        // about to get, or an empty span when the name has no entry.
        observer_(observerContext_, eventName, entry ? std::span<const GameEventArg>(entry->Objects) : std::span<const GameEventArg>());
    }
    if (entry) entry->Invoke();
}

GameEvent* EventManager::GetEvent(std::string_view eventName) {
    auto it = eventDictionary_.find(eventName);
    return it == eventDictionary_.end() ? nullptr : &it->second;
}

}  // namespace Utilities

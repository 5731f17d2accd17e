#pragma once
// The string-keyed publish/subscribe bus of a scene. Handlers are called synchronously, in the
// order they subscribed; a raise for a name nobody subscribed to does nothing. Main thread only.
//
//   bus->StartListening(Constants::WIN_LEVEL, GameEventHandler::Bind<&Hud::OnWin>(this));
//   EventManager::Instance()->TriggerEvent(Constants::WIN_LEVEL, {result});

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "events/GameEvent.h"

namespace Utilities {

class EventManager : public Engine::Component {
public:
    /// Sees every raise on every bus, whether or not anyone listens, before the handlers run:
    /// the event name and the payload the handlers get. For tools that record a run.
    using RaiseObserver = void (*)(void* context, std::string_view eventName, std::span<const GameEventArg> payload);

    /// Becomes the bus in use: the most recently constructed one wins.
    EventManager();

    /// Installs the one observer of all raises (nullptr removes it). Main thread only.
    static void SetRaiseObserver(RaiseObserver observer, void* context);

    /// The bus in use, or nullptr when none exists (or the last one was destroyed).
    static EventManager* Instance() { return instance_.Get(); }

    /// Creates the entry for `eventName` when missing, appends `handler`, returns the entry. The
    /// entry lives as long as this bus.
    GameEvent& StartListening(std::string_view eventName, const GameEventHandler& handler);
    /// Removes every handler equal to `handler` from the entry; nothing when there is no entry.
    void StopListening(std::string_view eventName, const GameEventHandler& handler);
    /// Creates the entry for `eventName` when missing and makes room for `listeners` more
    /// handlers on top of the room it has, so objects made while a level loads (pooled cars) subscribe later without the
    /// list growing mid-run.
    GameEvent& Reserve(std::string_view eventName, size_t listeners);
    /// With an entry: stores `objects` as its payload and calls its handlers. Without: nothing.
    void TriggerEvent(std::string_view eventName, GameEventObjects objects);
    /// The same for a payload written in place, `{a, b}`: copied into the entry's kept payload
    /// storage, so a raise allocates nothing once the entry has carried a payload that long.
    void TriggerEvent(std::string_view eventName, std::initializer_list<GameEventArg> objects);
    /// The same with a one-value payload, stored in place (no allocation once the entry has
    /// carried a payload): for events raised every frame, such as the touch events.
    void TriggerEventWith(std::string_view eventName, const GameEventArg& value);
    /// With an entry: calls its handlers with the payload of the last raise that carried one.
    void TriggerEvent(std::string_view eventName);
    /// The entry, or nullptr when nobody ever subscribed to the name on this bus.
    GameEvent* GetEvent(std::string_view eventName);
    /// Number of entries (names ever subscribed to).
    size_t EventCount() const { return eventDictionary_.size(); }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };

    GameEvent& Entry(std::string_view eventName);

    static Engine::Ref<EventManager> instance_;
    static RaiseObserver observer_;
    static void* observerContext_;
    // Node-based, so entries keep their address while others are added.
    std::unordered_map<std::string, GameEvent, NameHash, std::equal_to<>> eventDictionary_;
};

}  // namespace Utilities

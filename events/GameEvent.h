#pragma once
// The bus record handed to handlers, and the list of handlers of one event name. Objects holds
// the payload of the most recent raise that carried one; it is empty until then.

#include <memory>
#include <string>
#include <vector>

#include "events/GameEventArg.h"
#include "events/GameEventHandler.h"

namespace Utilities {

/// Payload of one raise; positions are fixed per event name.
using GameEventObjects = std::vector<GameEventArg>;

class GameEvent {
public:
    /// An entry with no handlers. Without a payload it keeps room for a few payload values, so
    /// its raises store theirs in place.
    GameEvent(std::string eventName, GameEventObjects objects = {});

    /// The name it was created under.
    std::string EventName;
    /// Payload of the last raise that carried one.
    GameEventObjects Objects;

    /// The payload slot at `index`, or an empty slot when the payload is shorter.
    const GameEventArg& At(size_t index) const;

    /// Appends a handler (twice subscribed is twice called).
    void AddListener(const GameEventHandler& handler);
    /// Removes every handler equal to `handler`.
    void RemoveListener(const GameEventHandler& handler);
    /// Makes room for `count` handlers on top of the room the list has (each pool of
    /// subscribers adds its own).
    void ReserveListeners(size_t count);
    /// Number of subscribed handlers, live or not.
    size_t ListenerCount() const { return handlers_ ? handlers_->size() : 0; }

    /// Calls the handlers subscribed when the call began, in subscription order, skipping those
    /// whose receiver is gone. Changes to the list during the call take effect next time.
    void Invoke();

private:
    // Copy-on-write: a dispatch holds the list it started with; subscribing or unsubscribing
    // during one replaces it, so changes reach only the next dispatch. Outside a dispatch the
    // list is changed in place, so neither raising nor a pooled object's subscribing and
    // unsubscribing allocates once the list has grown.
    std::shared_ptr<std::vector<GameEventHandler>> handlers_;
    std::shared_ptr<std::vector<GameEventHandler>> CopyOfHandlers() const;
};

}  // namespace Utilities

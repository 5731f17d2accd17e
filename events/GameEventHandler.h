#pragma once
// A bus handler: a member function bound to its receiving component. Two handlers are equal when
// they name the same receiver and the same function, so a freshly made handler unsubscribes one
// made earlier. The receiver is held weakly; a handler whose receiver is gone is skipped.

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Utilities {

class GameEvent;

class GameEventHandler {
public:
    /// Binds `Method` (a `void (T::*)(GameEvent&)`) to `receiver`.
    template <auto Method, class T>
    static GameEventHandler Bind(T* receiver) {
        GameEventHandler handler;
        handler.receiver_ = receiver;
        handler.key_ = receiver;
        handler.call_ = &Call<Method, T>;
        return handler;
    }

    /// Calls the function when the receiver still exists; returns whether it did.
    bool Invoke(GameEvent& event) const {
        Engine::Component* receiver = receiver_.Get();
        if (!receiver) return false;
        call_(*receiver, event);
        return true;
    }

    /// The receiver still exists.
    bool IsAlive() const { return static_cast<bool>(receiver_); }

    friend bool operator==(const GameEventHandler& a, const GameEventHandler& b) {
        return a.key_ == b.key_ && a.call_ == b.call_;
    }

private:
    using Thunk = void (*)(Engine::Component&, GameEvent&);

    template <auto Method, class T>
    static void Call(Engine::Component& receiver, GameEvent& event) {
        (static_cast<T&>(receiver).*Method)(event);
    }

    Engine::Ref<Engine::Component> receiver_;
    // Identity of the receiver for equality; never dereferenced (it may be gone).
    const void* key_ = nullptr;
    // One instantiation per bound function, so its address identifies the function.
    Thunk call_ = nullptr;
};

}  // namespace Utilities

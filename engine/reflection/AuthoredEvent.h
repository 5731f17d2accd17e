#pragma once
// A callback authored on a component field: a list of persistent listeners, each naming a target
// object, a component type on it, a registered method of that type (MethodRegistry) and an
// optional constant argument, plus listeners added by code. Widgets invoke their authored
// callback first and then raise their bus event.
//
//   Engine::AuthoredEvent onContinue;            // v("onContinue", onContinue);
//   Engine::AuthoredEventOf<bool> onToggle;      // passes its value to listeners without a constant
//   Engine::AuthoredEventOf<Engine::GameObject*> doEvent;   // passes a scene object
//
// Authored form, a list:
//   "onContinue": [{"target": {"ref": 3}, "component": "DoEnableDisable", "method": "Enable"},
//                  {"target": {"ref": 4}, "component": "Counter", "method": "Add", "argument": 2}]
// The argument is a bool, number, string or scene-object reference ({"ref": 3}); a whole number
// also serves a float method. A listener without one passes the event's own value to a method
// taking that kind.
//
// Invoke calls the authored listeners in list order, then the code listeners in the order they
// were added. A listener whose target has been destroyed is skipped. A listener that names an
// unknown component or method, a target without that component or a wrong argument is reported
// in one error line when its file is loaded (or at its first call when built in code) and is
// skipped from then on without repeating the line.
//
// Copies (template instantiation) carry the authored listeners, with targets inside the copied
// hierarchy pointing at the copies; code listeners stay with the original, as they capture it.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Ref.h"

namespace Engine {

/// One authored listener of an AuthoredEvent.
struct AuthoredListener {
    Ref<GameObject> target;
    /// Registered component type name ("DoEnableDisable").
    std::string component;
    /// Registered method name ("Enable").
    std::string method;
    /// Constant passed to the method; monostate passes the event's own value, if any.
    MethodArgument argument;

    // Resolution, filled on load or at the first call.
    const MethodBinding* binding = nullptr;
    MethodArgument boundArgument;
    bool passEventValue = false;
    bool resolved = false;
    bool reported = false;
};

/// The listener list shared by the untyped and typed events.
class AuthoredEventBase {
public:
    /// Identifies a code listener for RemoveListener.
    using ListenerId = uint64_t;

    /// The authored listeners, in call order.
    const std::vector<AuthoredListener>& AuthoredListeners() const { return authored_; }
    /// Appends an authored listener (code that builds what a file would author); resolved at its first call.
    void AddAuthoredListener(Ref<GameObject> target, std::string component, std::string method,
                             MethodArgument argument = {});
    void ClearAuthoredListeners() { authored_.clear(); }

    /// Resolves every authored listener not resolved yet; logs one line per problem, naming
    /// `owner`, and returns how many listeners can't be called.
    int Validate(std::string_view owner);

    /// Kind of value the event carries (None for AuthoredEvent).
    ArgumentKind EventKind() const { return eventKind_; }

    // Field codec access.
    std::vector<AuthoredListener>& MutableAuthoredListeners() { return authored_; }
    /// Resolves one listener; "" when it can be called, else the problem.
    std::string Resolve(AuthoredListener& listener) const;
    /// Short description of a listener for error lines.
    static std::string Describe(const AuthoredListener& listener, size_t index);

protected:
    explicit AuthoredEventBase(ArgumentKind eventKind) : eventKind_(eventKind) {}
    AuthoredEventBase(const AuthoredEventBase& other) : authored_(other.authored_), eventKind_(other.eventKind_) {}
    AuthoredEventBase& operator=(const AuthoredEventBase& other) {
        authored_ = other.authored_;
        return *this;
    }
    ~AuthoredEventBase() = default;

    /// Calls the authored listeners; `eventValue` is the event's value (monostate for none).
    void InvokeAuthored(const MethodArgument& eventValue);

    ListenerId nextId_ = 1;
    int invokeDepth_ = 0;

private:
    std::vector<AuthoredListener> authored_;
    ArgumentKind eventKind_;
};

namespace detail {
/// Code listeners with removal that is safe while they are being called.
template <class Function>
class CodeListeners {
public:
    uint64_t Add(uint64_t id, Function function) {
        entries_.push_back({id, std::move(function)});
        return id;
    }
    bool Remove(uint64_t id, bool invoking) {
        for (auto& entry : entries_) {
            if (entry.id != id || !entry.function) continue;
            // While calling, the slot is emptied and dropped afterwards so indices stay valid.
            entry.function = nullptr;
            if (!invoking) Compact();
            return true;
        }
        return false;
    }
    void Clear(bool invoking) {
        for (auto& entry : entries_) entry.function = nullptr;
        if (!invoking) entries_.clear();
    }
    template <class... Args>
    void Call(Args&&... args) {
        // Listeners added during the call wait for the next one.
        const size_t count = entries_.size();
        for (size_t i = 0; i < count; ++i) {
            if (entries_[i].function) {
                Function function = entries_[i].function;  // survives its own removal
                function(args...);
            }
        }
    }
    void Compact() {
        std::erase_if(entries_, [](const Entry& entry) { return !entry.function; });
    }
    size_t Count() const {
        size_t count = 0;
        for (const auto& entry : entries_) count += entry.function ? 1 : 0;
        return count;
    }

private:
    struct Entry {
        uint64_t id;
        Function function;
    };
    std::vector<Entry> entries_;
};

template <class A>
constexpr bool IsEventArgument = std::is_same_v<A, bool> || std::is_same_v<A, int> || std::is_same_v<A, float> ||
                                 std::is_same_v<A, std::string> || std::is_same_v<A, GameObject*>;

template <class A>
MethodArgument ToArgument(const A& value) {
    if constexpr (std::is_same_v<A, GameObject*>) return MethodArgument(Ref<GameObject>(value));
    else return MethodArgument(value);
}
}  // namespace detail

/// An authored callback without a value.
class AuthoredEvent : public AuthoredEventBase {
public:
    AuthoredEvent() : AuthoredEventBase(ArgumentKind::None) {}
    AuthoredEvent(const AuthoredEvent& other) : AuthoredEventBase(other) {}
    AuthoredEvent& operator=(const AuthoredEvent& other) {
        AuthoredEventBase::operator=(other);
        return *this;
    }

    /// Adds a code listener, called after the authored ones; returns its id.
    ListenerId AddListener(std::function<void()> listener) { return code_.Add(nextId_++, std::move(listener)); }
    /// Removes a code listener (also from inside a call); false when the id is unknown.
    bool RemoveListener(ListenerId id) { return code_.Remove(id, invokeDepth_ > 0); }
    void RemoveAllListeners() { code_.Clear(invokeDepth_ > 0); }
    size_t CodeListenerCount() const { return code_.Count(); }

    /// Calls the authored listeners, then the code listeners.
    void Invoke();

private:
    detail::CodeListeners<std::function<void()>> code_;
};

/// An authored callback carrying one bool, int, float, string or scene object (GameObject*).
template <class A>
class AuthoredEventOf : public AuthoredEventBase {
    static_assert(detail::IsEventArgument<A>, "an event carries one bool, int, float, string or GameObject*");

public:
    AuthoredEventOf() : AuthoredEventBase(detail::KindFor<A>()) {}
    AuthoredEventOf(const AuthoredEventOf& other) : AuthoredEventBase(other) {}
    AuthoredEventOf& operator=(const AuthoredEventOf& other) {
        AuthoredEventBase::operator=(other);
        return *this;
    }

    /// Adds a code listener, called after the authored ones; returns its id.
    ListenerId AddListener(std::function<void(const A&)> listener) {
        return code_.Add(nextId_++, std::move(listener));
    }
    /// Adds a code listener that ignores the value.
    ListenerId AddListener(std::function<void()> listener) {
        return code_.Add(nextId_++, [listener = std::move(listener)](const A&) { listener(); });
    }
    /// Removes a code listener (also from inside a call); false when the id is unknown.
    bool RemoveListener(ListenerId id) { return code_.Remove(id, invokeDepth_ > 0); }
    void RemoveAllListeners() { code_.Clear(invokeDepth_ > 0); }
    size_t CodeListenerCount() const { return code_.Count(); }

    /// Calls the authored listeners (with `value` where they take it), then the code listeners.
    void Invoke(const A& value) {
        ++invokeDepth_;
        InvokeAuthored(detail::ToArgument(value));
        code_.Call(value);
        if (--invokeDepth_ == 0) code_.Compact();
    }

private:
    detail::CodeListeners<std::function<void(const A&)>> code_;
};

namespace detail {
void ReadListeners(const Json& j, AuthoredEventBase& value, ReadContext& context);
Json WriteListeners(const AuthoredEventBase& value, WriteContext& context);
void RemapListeners(AuthoredEventBase& value, const RemapTable& remap);
}  // namespace detail

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_base_of_v<AuthoredEventBase, T>>> {
    static void Read(const Json& j, T& value, ReadContext& context) { detail::ReadListeners(j, value, context); }
    static Json Write(const T& value, WriteContext& context) { return detail::WriteListeners(value, context); }
    static void Remap(T& value, const RemapTable& remap) { detail::RemapListeners(value, remap); }
};

}  // namespace Engine

/*
 * Calls component methods that are named in data: a listener holds a target object, a component
 * name, a method name and an optional constant. ReadListeners builds the list from JSON and
 * WriteListeners turns it back; Resolve looks the names up in MethodRegistry, fits the argument
 * and caches the binding. Validate and InvokeAuthored resolve whatever is still open, so listeners
 * added in code take the same path. A resolved listener without a binding is known to be bad:
 * Validate counts it and InvokeAuthored skips it.
 */
#include "engine/reflection/AuthoredEvent.h"

#include <cmath>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

/// The constant converted to the kind the method takes; false when it doesn't fit.
bool ConvertArgument(const MethodArgument& constant, ArgumentKind wanted, MethodArgument& converted) {
    if (KindOf(constant) == wanted) {
        converted = constant;
        return true;
    }
    // A whole number authored for a float method ("argument": 2).
    if (wanted == ArgumentKind::Float && KindOf(constant) == ArgumentKind::Int) {
        // An authored 2 becomes 2.0f here. The other direction is refused, so 2.5 or even 2.0
        // doesn't fit a method that takes an int.
        converted = static_cast<float>(std::get<int>(constant));
        return true;
    }
    return false;
}

Json ArgumentToJson(const MethodArgument& argument, WriteContext& context) {
    switch (KindOf(argument)) {
        case ArgumentKind::None: return nullptr;
        case ArgumentKind::Bool: return std::get<bool>(argument);
        case ArgumentKind::Int: return std::get<int>(argument);
        case ArgumentKind::Float: return std::get<float>(argument);
        case ArgumentKind::String: return std::get<std::string>(argument);
        case ArgumentKind::Object: return FieldCodec<Ref<GameObject>>::Write(std::get<Ref<GameObject>>(argument), context);
    }
    return nullptr;
}

}  // namespace

void AuthoredEventBase::AddAuthoredListener(Ref<GameObject> target, std::string component, std::string method,
                                            MethodArgument argument) {
    AuthoredListener listener;
    listener.target = std::move(target);
    listener.component = std::move(component);
    listener.method = std::move(method);
    listener.argument = std::move(argument);
    authored_.push_back(std::move(listener));
}

std::string AuthoredEventBase::Describe(const AuthoredListener& listener, size_t index) {
    const GameObject* target = listener.target.Get();
    return "listener " + std::to_string(index) + " (target '" + (target ? target->Name() : std::string("none")) +
           "', " + listener.component + "." + listener.method + ")";
}

// Returns an empty string on success, else the problem as text for the caller to log with its own
// context. The binding is stored only after every check has passed, while resolved is set at the
// start, so a failure is remembered too and not looked up again.
std::string AuthoredEventBase::Resolve(AuthoredListener& listener) const {
    listener.resolved = true;
    listener.binding = nullptr;
    const MethodBinding* binding = MethodRegistry::Instance().Find(listener.component, listener.method);
    if (!binding) {
        if (!MethodRegistry::Instance().HasComponent(listener.component)) {
            return "unknown component \"" + listener.component + "\"; register its methods with ENGINE_REGISTER_METHOD(" +
                   listener.component + ", " + listener.method + ")";
        }
        return "unknown method \"" + listener.method + "\" of " + listener.component +
               "; register it with ENGINE_REGISTER_METHOD(" + listener.component + ", " + listener.method + ")";
    }
    listener.passEventValue = false;
    if (binding->argument != ArgumentKind::None) {
        if (KindOf(listener.argument) != ArgumentKind::None) {
            if (!ConvertArgument(listener.argument, binding->argument, listener.boundArgument)) {
                return "the method takes " + std::string(ArgumentKindName(binding->argument)) + ", the argument is " +
                       std::string(ArgumentKindName(KindOf(listener.argument)));
            }
        } else if (eventKind_ == binding->argument) {
            // Taken only with no authored constant and an exact match of kinds: an event carrying
            // an int does not feed a float method, which then needs an authored argument.
            listener.passEventValue = true;
        } else {
            return "the method takes " + std::string(ArgumentKindName(binding->argument)) +
                   "; author an \"argument\"";
        }
    } else if (KindOf(listener.argument) != ArgumentKind::None) {
        return "the method takes no argument; remove \"argument\"";
    }
    // A target that is gone or unset passes, as there is nothing to search; InvokeAuthored skips
    // it.
    if (GameObject* target = listener.target.Get()) {
        if (!binding->find(*target)) return "the target has no " + listener.component + " component";
    }
    listener.binding = binding;
    return {};
}

int AuthoredEventBase::Validate(std::string_view owner) {
    int problems = 0;
    for (size_t i = 0; i < authored_.size(); ++i) {
        AuthoredListener& listener = authored_[i];
        // Covers listeners that failed while being read: they count as problems again but are not
        // logged a second time.
        if (listener.resolved) {
            problems += listener.binding ? 0 : 1;
            continue;
        }
        const std::string problem = Resolve(listener);
        if (problem.empty()) continue;
        ++problems;
        listener.reported = true;
        Log::Error(std::string(owner) + ": " + Describe(listener, i) + ": " + problem);
    }
    return problems;
}

void AuthoredEventBase::InvokeAuthored(const MethodArgument& eventValue) {
    // Index loop: a called method may add listeners to this event.
    for (size_t i = 0; i < authored_.size(); ++i) {
        // size() is read anew each turn, so a listener appended by a called method runs in this
        // same invocation.
        AuthoredListener& listener = authored_[i];
        // Checked before Resolve, so a listener with a dead target is skipped silently and stays
        // unresolved if it was.
        GameObject* target = listener.target.Get();
        if (!target) continue;  // destroyed (or never set): nothing to call
        if (!listener.resolved) {
            const std::string problem = Resolve(listener);
            if (!problem.empty() && !listener.reported) {
                listener.reported = true;
                Log::Error("AuthoredEvent: " + Describe(listener, i) + ": " + problem);
            }
        }
        const MethodBinding* binding = listener.binding;
        if (!binding) continue;
        // The component is looked up at each call instead of being cached. The binding stays even
        // when it is missing, so one added to the target later is called again.
        Component* component = binding->find(*target);
        if (!component) {
            // The component went away after loading.
            if (!listener.reported) {
                listener.reported = true;
                Log::Error("AuthoredEvent: " + Describe(listener, i) + ": the target has no " + listener.component +
                           " component");
            }
            continue;
        }
        const MethodArgument& argument = listener.passEventValue ? eventValue : listener.boundArgument;
        binding->call(*component, argument);
    }
}

void AuthoredEvent::Invoke() {
    // invokeDepth_ counts nested calls: if a listener invokes the same event, the depth goes 1, 2,
    // 1 and Compact waits for the 0, when no outer Call is still under way. Authored listeners run
    // before code_.
    ++invokeDepth_;
    InvokeAuthored(MethodArgument());
    code_.Call();
    if (--invokeDepth_ == 0) code_.Compact();
}

namespace detail {

// Input that is not an array leaves the event's listeners untouched; otherwise the new list
// replaces the old one as a whole at the end. Each push onto context.location needs its pop, also
// on the early continue, or later errors would name the wrong place.
void ReadListeners(const Json& j, AuthoredEventBase& value, ReadContext& context) {
    if (!j.is_array()) {
        context.Error("expected a list of listeners, got " + std::string(JsonTypeName(j)));
        return;
    }
    std::vector<AuthoredListener> listeners;
    listeners.reserve(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const Json& entry = j[i];
        context.location.push_back("[" + std::to_string(i) + "]");
        if (!entry.is_object()) {
            context.Error("expected a listener object, got " + std::string(JsonTypeName(entry)));
            context.location.pop_back();
            continue;
        }
        AuthoredListener listener;
        bool ok = true;
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            context.location.push_back(key);
            if (key == "target") {
                // The codec may have reported its own error; comparing the counts avoids a second
                // one. An empty reference that it accepted silently gets the message here.
                const int errorsBefore = context.errorCount;
                FieldCodec<Ref<GameObject>>::Read(*it, listener.target, context);
                if (!listener.target) {
                    if (context.errorCount == errorsBefore) context.Error("the listener has no target object");
                    ok = false;
                }
            } else if (key == "component" || key == "method") {
                if (it->is_string()) {
                    (key == "component" ? listener.component : listener.method) = it->get<std::string>();
                } else {
                    context.Error("expected a string, got " + std::string(JsonTypeName(*it)));
                    ok = false;
                }
            } else if (key == "argument") {
                if (it->is_boolean()) {
                    listener.argument = it->get<bool>();
                } else if (int whole = 0; it->is_number_integer() && ReadJsonNumber(*it, whole) == JsonNumberRead::Ok) {
                    // An integer is tried as int first and as float when that fails, and only a
                    // number both refuse is out of range. So 2 is stored as Int, while 2.5 is
                    // stored as Float.
                    listener.argument = whole;
                } else if (float number = 0.0f; it->is_number() && ReadJsonNumber(*it, number) == JsonNumberRead::Ok) {
                    listener.argument = number;
                } else if (it->is_number()) {
                    context.Error("the number " + it->dump() + " is out of range for an argument");
                    ok = false;
                } else if (it->is_string()) {
                    listener.argument = it->get<std::string>();
                } else if (it->is_object()) {
                    // A scene object: {"ref": id} or {"asset": path}.
                    Ref<GameObject> object;
                    const int errorsBefore = context.errorCount;
                    FieldCodec<Ref<GameObject>>::Read(*it, object, context);
                    if (context.errorCount != errorsBefore) ok = false;
                    else listener.argument = object;
                } else if (!it->is_null()) {
                    // A null gets past this branch and leaves the argument unset, the same as
                    // leaving the key out; a list ends up here.
                    context.Error("expected a bool, number, string or {\"ref\": id}, got " +
                                  std::string(JsonTypeName(*it)));
                    ok = false;
                }
            } else {
                context.Error("unknown field");
            }
            context.location.pop_back();
        }
        // Tested only while ok holds, so an entry with a more exact error doesn't get this one on
        // top. The loop sees only keys that are present, hence the check for a missing target.
        if (ok && (listener.component.empty() || listener.method.empty() || !entry.contains("target"))) {
            context.Error("a listener needs \"target\", \"component\" and \"method\"");
            ok = false;
        }
        if (ok) {
            const std::string problem = value.Resolve(listener);
            if (!problem.empty()) {
                context.Error(AuthoredEventBase::Describe(listener, i) + ": " + problem);
                listener.reported = true;
            }
        } else {
            // Kept so indices match the file, but never called and never reported again.
            listener.resolved = true;
            listener.reported = true;
        }
        listeners.push_back(std::move(listener));
        context.location.pop_back();
    }
    value.MutableAuthoredListeners() = std::move(listeners);
}

Json WriteListeners(const AuthoredEventBase& value, WriteContext& context) {
    Json list = Json::array();
    for (const AuthoredListener& listener : value.AuthoredListeners()) {
        Json entry = Json::object();
        entry["target"] = FieldCodec<Ref<GameObject>>::Write(listener.target, context);
        entry["component"] = listener.component;
        entry["method"] = listener.method;
        // The authored constant is written, not boundArgument, so a 2 meant for a float method is
        // saved as 2 and not as 2.0.
        if (KindOf(listener.argument) != ArgumentKind::None)
            entry["argument"] = ArgumentToJson(listener.argument, context);
        list.push_back(std::move(entry));
    }
    return list;
}

void RemapListeners(AuthoredEventBase& value, const RemapTable& remap) {
    for (AuthoredListener& listener : value.MutableAuthoredListeners()) {
        FieldCodec<Ref<GameObject>>::Remap(listener.target, remap);
        // boundArgument is a separate copy made by Resolve, and it is the one passed to the
        // method, so it has to follow the remapped reference.
        if (auto* object = std::get_if<Ref<GameObject>>(&listener.argument)) {
            FieldCodec<Ref<GameObject>>::Remap(*object, remap);
            if (auto* bound = std::get_if<Ref<GameObject>>(&listener.boundArgument)) *bound = *object;
        }
    }
}

}  // namespace detail

}  // namespace Engine

/*
 * Passes a component's requests on to its world and works out its type name. The world is reached
 * through owner_, which is null until the component is added to an object, so these methods test
 * it before calling GetWorld().
 */
#include "engine/scene/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/scene/ComponentRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/World.h"

namespace Engine {

void Component::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    // Stored before the world is told, so its handler sees the new state; without an owner only
    // the flag changes.
    enabled_ = enabled;
    if (owner_) GetWorld().OnComponentEnabledChanged(*this);
}

std::string Component::TypeName() const {
    const std::string& registered = ComponentRegistry::Instance().NameOf(*this);
    if (!registered.empty()) return registered;
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(typeid(*this).name());
}

CoroutineHandle Component::StartCoroutine(Coroutine coroutine) {
    if (!owner_ || !owner_->ActiveInHierarchy()) {
        Log::Error("StartCoroutine: " + TypeName() + " on '" + (owner_ ? owner_->Name() : std::string("?")) +
                   "' can't start a timed sequence while its object is inactive");
        return {};
    }
    return GetWorld().Coroutines().Start(*this, std::move(coroutine));
}

void Component::StopCoroutine(const CoroutineHandle& handle) {
    if (owner_) GetWorld().Coroutines().Stop(handle);
}

void Component::StopAllCoroutines() {
    if (owner_) GetWorld().Coroutines().StopAll(*this);
}

}  // namespace Engine

#pragma once
// Weak reference to an engine object. Reads as empty once the target has been destroyed (at the
// end of the frame in which Destroy was called), so "is it still there?" is always safe to ask.

#include <cstddef>
#include <functional>
#include <type_traits>

#include "engine/scene/Object.h"

namespace Engine {

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : lifeline_(target ? static_cast<const Object*>(target)->GetLifeline() : nullptr) {
        if (lifeline_) lifeline_->AddRef();
    }
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    Ref(const Ref& other) : lifeline_(other.lifeline_) {
        if (lifeline_) lifeline_->AddRef();
    }
    Ref(Ref&& other) noexcept : lifeline_(other.lifeline_) { other.lifeline_ = nullptr; }
    Ref& operator=(const Ref& other) {
        if (this != &other) {
            Ref copy(other);
            std::swap(lifeline_, copy.lifeline_);
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        std::swap(lifeline_, other.lifeline_);
        return *this;
    }
    ~Ref() {
        if (lifeline_) lifeline_->Release();
    }

    /// The target, or nullptr when none was set or it has been destroyed.
    T* Get() const {
        return lifeline_ && lifeline_->target ? static_cast<T*>(lifeline_->target) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    /// Forgets the target.
    void Reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    Lifeline* lifeline_ = nullptr;
};

}  // namespace Engine

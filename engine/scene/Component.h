#pragma once
// Base of every component. The world calls the hooks below in this order over a component's life:
//   Awake (once, when its object is first active in the hierarchy)
//   OnEnable (each time it becomes active and enabled)
//   Start (once, before its first Update)
//   FixedUpdate (every physics step) / Update (every frame) / LateUpdate (after Update)
//   OnDisable (each time it stops being active and enabled)
//   OnDestroy (once, at the end of the frame it was destroyed in, if Awake ran)
// Overrides of the hooks must be public: the world detects which per-frame hooks a type
// overrides so it walks only those components each frame.

#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace Engine {

class Collider;
struct Collision;
class Coroutine;
class CoroutineHandle;
class FieldVisitor;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const { return owner_->transform(); }
    World& GetWorld() const { return owner_->GetWorld(); }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

    /// Registered type name ("PlayerCar"), used by files and error lines.
    std::string TypeName() const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Application hooks, sent to the components of active objects.
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    /// Authoring-time check, run after a scene or template file filled the fields.
    virtual void OnValidate() {}

    // Physics hooks, delivered after the step to the collider's object and its body's object.
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}

    /// Declares the authored fields: `visitor("speed", speed);` for each, after the base class's.
    virtual void Reflect(FieldVisitor& /*visitor*/) {}

    /// Starts a timed sequence owned by this component; it runs to its first wait at once.
    /// It stops when the object is deactivated or destroyed.
    CoroutineHandle StartCoroutine(Coroutine coroutine);
    void StopCoroutine(const CoroutineHandle& handle);
    void StopAllCoroutines();

    // Which per-frame hooks the concrete type overrides (set when the component is made).
    enum CallbackBits : uint8_t { kUpdate = 1, kFixedUpdate = 2, kLateUpdate = 4 };
    uint8_t CallbackMask() const { return callbackMask_; }
    void SetCallbackMask(uint8_t mask) { callbackMask_ = mask; }

private:
    friend class World;
    friend class GameObject;
    friend class CoroutineScheduler;
    friend class UpdateList;
    friend class ObjectLoader;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran without a matching OnDisable yet
    bool pendingStart_ = false;
    uint8_t callbackMask_ = 0;
    int runningCoroutines_ = 0;
    // Positions in the world's per-frame lists (-1: not listed).
    int updateSlot_ = -1;
    int fixedUpdateSlot_ = -1;
    int lateUpdateSlot_ = -1;
};

/// Which of the per-frame hooks T overrides, as Component::CallbackBits.
template <class T>
constexpr uint8_t CallbackMaskOf() {
    uint8_t mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= Component::kUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        mask |= Component::kFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        mask |= Component::kLateUpdate;
    return mask;
}

}  // namespace Engine

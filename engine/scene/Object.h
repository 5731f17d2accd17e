#pragma once
// Base of everything that lives in a world and can be destroyed: scene objects and components.
// Other objects refer to it through Ref<T>, which reads as empty once the object is destroyed.

#include <cstdint>
#include <string>

namespace Engine {

class Object;
class World;

/// Shared by an object and every Ref to it. The object clears `target` when it is destroyed;
/// the block itself lives until the object and the last Ref are gone.
struct Lifeline {
    Object* target = nullptr;
    uint32_t refCount = 0;
    bool ownerAlive = true;

    void AddRef() { ++refCount; }
    /// Drops one reference; frees the block when it was the last and the object is gone.
    void Release();
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the process lifetime; never reused.
    int64_t InstanceId() const { return instanceId_; }

    /// True once Destroy was requested; the object still works until the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    /// The block a Ref holds on to. Engine use only.
    Lifeline* GetLifeline() const { return lifeline_; }

protected:
    friend class World;
    bool destroyRequested_ = false;

private:
    Lifeline* lifeline_;
    int64_t instanceId_;
};

}  // namespace Engine

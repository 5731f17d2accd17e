#pragma once
// An object that knows the pool it came from and can put itself back.

#include "engine/math/Math.h"

class IPool;

template <class T>
class IPoolable {
public:
    virtual ~IPoolable() = default;
    /// Takes an object from the pool and places it.
    virtual T* Spawn(const Engine::Vector3& position, const Engine::Quaternion& rotation, const Engine::Vector3& scale) = 0;
    /// Returns this object to its pool.
    virtual void PutInPool() = 0;
    /// Called when the object is handed out.
    virtual void Take() = 0;
    /// The pool the object belongs to.
    virtual IPool* Pool() const = 0;
};

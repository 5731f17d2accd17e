#pragma once
// The untyped face of a pool of idle scene objects, used by the pool registry and by holders of
// a pool of any component type.

#include <typeindex>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "loggers/Debug.h"
#include "services/TypeName.h"

class IPool {
public:
    virtual ~IPool() = default;

    /// Puts back (deactivated) every active object of the pooled type that is not idle already.
    virtual void PutAllActiveObjectsOnScene() = 0;
    /// Parent given to objects when they are taken; nullptr = scene root.
    virtual void SetNewParentForActiveObjects(Engine::GameObject* parent) = 0;
    /// Creates `count` objects and puts each deactivated.
    virtual void CreateObjects(int count) = 0;
    /// Destroys every idle object; numbering starts at 1 again.
    virtual void ClearPool() = 0;
    /// One background top-up step; true when it created an object.
    virtual bool UpdatePreGenerateObjects() = 0;
    /// The pool's own type (Pool<Sound>).
    virtual std::type_index GetType() const = 0;
    /// The pooled component type (Sound).
    virtual std::type_index GetObjectsType() const = 0;
    /// Puts an object carrying the pooled component; one without it is reported and destroyed.
    virtual void Put(Engine::GameObject* gameObj, bool withDeactivate) = 0;
    /// Takes an idle object (or makes one) and returns its pooled component.
    virtual Engine::Component* TakeComponent(bool withActivate) = 0;
    /// withCreatedObjects: creates enough to hold `count` idle objects; else creates `count` more.
    virtual void PreGenerateObjectsImmediately(int count, bool withCreatedObjects) = 0;

    /// TakeComponent as T. T must be exactly the pooled type: another type is reported with both
    /// names ("Sound != Coin") and yields nullptr.
    template <class T>
    T* Take(bool withActivate) {
        if (std::type_index(typeid(T)) != GetObjectsType()) {
            Core::Loggers::Debug::LogError(::TypeName<T>() + " != " + TypeName(GetObjectsType()));
            return nullptr;
        }
        return static_cast<T*>(TakeComponent(withActivate));
    }
};

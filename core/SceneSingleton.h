#pragma once
// Base of scene components that exist once per scene. Instance() returns the stored instance;
// without one it finds a T in the scene, or creates a scene object named after T with a new T.

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"
#include "loggers/Debug.h"
#include "services/TypeName.h"

template <class T>
class SceneSingleton : public Engine::Component {
public:
    /// The one T of the scene, found or created on demand; nullptr (one error line) when it can
    /// be neither found nor created.
    static T* Instance() {
        if (T* stored = instance_.Get()) return stored;
        if (Engine::World* world = Engine::World::Current()) {
            if (T* found = world->FindObjectOfType<T>()) {
                instance_ = found;
                return found;
            }
            Engine::GameObject* holder = world->CreateGameObject(ShortTypeName());
            if (T* created = holder->AddComponent<T>()) {
                instance_ = created;
                return created;
            }
        }
        Core::Loggers::Debug::LogError("An instance of " + ShortTypeName() + " is not found or can't be created !!!");
        return nullptr;
    }

    /// The stored instance without finding or creating one; nullptr when none.
    static T* StoredInstance() { return instance_.Get(); }
    /// Forgets the stored instance.
    static void Delete() { instance_.Reset(); }

protected:
    /// For derived classes that store themselves when they are created.
    static void StoreInstance(T* instance) { instance_ = instance; }

private:
    static std::string ShortTypeName() {
        const std::string full = ::TypeName<T>();
        const size_t colon = full.rfind("::");
        return colon == std::string::npos ? full : full.substr(colon + 2);
    }

    static inline Engine::Ref<T> instance_;
};

#pragma once
// A pool of idle scene objects carrying a component T, all copies of one template. Taking hands
// out the oldest idle object (or a new copy); putting deactivates and keeps it. The pool owns its
// idle objects: clearing destroys them. Taken objects belong to the caller until put back.
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <typeindex>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/RingQueue.h"
#include "engine/time/Time.h"
#include "engine/scene/World.h"
#include "loggers/Debug.h"
#include "services/IPool.h"
#include "services/TypeName.h"

template <class T>
class Pool : public IPool {
public:
    /// Pools copies of `instance`. Taken objects go under `parentForActiveObjects` (nullptr =
    /// scene root); the holder object "Pool of <template>" goes under `parentForPool`.
    Pool(Engine::GameObject* instance, Engine::GameObject* parentForActiveObjects, Engine::GameObject* parentForPool) {
        PreGeneratedObjectsDuration = 0.5f;
        Init(instance, parentForActiveObjects, parentForPool);
    }

    /// The template new objects are copied from.
    Engine::Ref<Engine::GameObject> Instance;
    /// "pool[<template name>]".
    std::string name;
    /// Most idle objects kept; 0 = no limit.
    int MaxCount = 0;
    /// Idle reserve that the background top-up keeps.
    int PreGeneratedObjectsCount = 0;
    /// Least game time between two background creations, seconds.
    float PreGeneratedObjectsDuration = 0.5f;
    /// Game time after which the next background creation may happen.
    float nextPreGenerationTime = 0.0f;
    /// Idle objects, oldest first; destroyed entries are skipped when taken. A ring: objects
    /// passing through the pool allocate nothing once it has held that many idle at once.
    Engine::RingQueue<Engine::Ref<T>> Objects;
    /// Objects created since the last clear; numbers their names.
    uint32_t CreateCounter = 0;
    Engine::Ref<Engine::GameObject> ParentForActiveObjects;
    Engine::Ref<Engine::GameObject> parentForPool;
    /// Holder object of the pool, at the world origin under parentForPool.
    Engine::Ref<Engine::GameObject> Container;

    /// Number of idle entries.
    int Count() const { return static_cast<int>(Objects.size()); }

    /// The oldest live idle object (activated when asked), or a new copy of the template (as
    /// active as the template); placed under ParentForActiveObjects keeping its world placement.
    T* Take(bool withActivate) {
        T* taken = nullptr;
        while (!Objects.empty() && !taken) {
            Engine::Ref<T> first = std::move(Objects.front());
            Objects.pop_front();
            if (IsGone(first.Get())) continue;
            taken = first.Get();
            if (withActivate) taken->gameObject()->SetActive(true);
        }
        if (!taken) {
            taken = CreateNewObject();
            // Room to take back every object made, while making one anyway: putting them back
            // later, mid-run, never grows the idle list.
            Objects.reserve(CreateCounter);
        }
        if (!taken) return nullptr;
        Engine::GameObject* parent = ParentForActiveObjects.Get();
        taken->transform().SetParent(parent ? &parent->transform() : nullptr, true);
        return taken;
    }

    /// Keeps `object` idle (deactivated when asked). Ignored for nullptr or a destroyed object; with
    /// MaxCount idle objects already, the object is left as it is and not kept. The object comes as
    /// a weak handle so that one freed at the end of an earlier frame reads as empty, not as a
    /// dangling pointer (a live T* converts to it).
    void Put(const Engine::Ref<T>& object, bool withDeactivate) {
        T* t = object.Get();
        if (IsGone(t)) return;
        if (MaxCount != 0 && Count() >= MaxCount) return;
        Objects.emplace_back(object);
        if (withDeactivate) t->gameObject()->SetActive(false);
    }
    void Put(std::nullptr_t, bool) {}

    void Put(Engine::GameObject* gameObj, bool withDeactivate) override {
        if (!gameObj) return;
        if (T* component = gameObj->GetComponent<T>()) {
            Put(component, withDeactivate);
            return;
        }
        Core::Loggers::Debug::LogError("Error [Put] the gameObject:\"" + gameObj->Name() + "\" does not have \"" +
                                       ::TypeName<T>() + "\" component, for put in pool:\"" + name + "\"");
        gameObj->GetWorld().Destroy(gameObj);
    }

    Engine::Component* TakeComponent(bool withActivate) override { return Take(withActivate); }

    void CreateObjects(int count) override {
        for (int i = 0; i < count; ++i) Put(CreateNewObject(), true);
    }

    void PreGenerateObjectsImmediately(int count, bool withCreatedObjects) override {
        CreateObjects(withCreatedObjects ? count - Count() : count);
    }

    bool UpdatePreGenerateObjects() override {
        const float now = Engine::Time::GameTime();
        if (!(now > nextPreGenerationTime)) return false;
        nextPreGenerationTime = now + PreGeneratedObjectsDuration;
        if (Count() >= PreGeneratedObjectsCount) return false;
        Put(CreateNewObject(), true);
        return true;
    }

    void ClearPool() override {
        for (const Engine::Ref<T>& idle : Objects) {
            if (T* t = idle.Get()) t->GetWorld().Destroy(t->gameObject());
        }
        CreateCounter = 0;
        Objects.clear();
    }

    void PutAllActiveObjectsOnScene() override {
        Engine::World* world = Engine::World::Current();
        if (!world) return;
        for (T* t : world->FindObjectsOfType<T>()) {
            if (!IsIdle(t)) Put(t, true);
        }
    }

    void SetNewParentForActiveObjects(Engine::GameObject* parent) override { ParentForActiveObjects = parent; }

    /// Drops `t` from the idle list if it is there.
    void RemoveFromList(T* t) {
        Objects.EraseIf([t](const Engine::Ref<T>& idle) { return idle.Get() == t; });
    }

    std::type_index GetType() const override { return typeid(Pool<T>); }
    std::type_index GetObjectsType() const override { return typeid(T); }

private:
    void Init(Engine::GameObject* instance, Engine::GameObject* parentForActiveObjects,
              Engine::GameObject* parentForPoolObject) {
        Instance = instance;
        ParentForActiveObjects = parentForActiveObjects;
        parentForPool = parentForPoolObject;
        const std::string templateName = instance ? instance->Name() : std::string("none");
        name = "pool[" + templateName + "]";
        if (Engine::World* world = instance ? &instance->GetWorld() : Engine::World::Current()) {
            Engine::GameObject* holder = world->CreateGameObject(
                "Pool of " + templateName, parentForPoolObject ? &parentForPoolObject->transform() : nullptr);
            holder->transform().SetPosition(Engine::Vector3(0.0f));
            Container = holder;
        }
        Objects.clear();
        if (!instance || !instance->GetComponent<T>()) {
            Core::Loggers::Debug::LogError("Component: " + ::TypeName<T>() + " absent in:" + templateName);
        }
    }

    // Freed (a weak handle reads nullptr), or asked to be destroyed at the end of this frame: never
    // handed out or kept.
    static bool IsGone(const T* t) {
        return !t || t->IsDestroyRequested() || !t->gameObject() || t->gameObject()->IsDestroyRequested();
    }

    bool IsIdle(const T* t) const {
        for (const Engine::Ref<T>& idle : Objects) {
            if (idle.Get() == t) return true;
        }
        return false;
    }

    T* CreateNewObject() {
        Engine::GameObject* original = Instance.Get();
        if (!original) {
            Core::Loggers::Debug::LogError("Pool " + name + ": its template was destroyed; nothing can be created");
            return nullptr;
        }
        ++CreateCounter;
        Engine::GameObject* copy = original->GetWorld().Instantiate(*original);
        copy->SetName(original->Name() + " " + std::to_string(CreateCounter));
        return copy->GetComponent<T>();
    }
};

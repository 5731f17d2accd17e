#pragma once
// Registry of pools, one per component type, kept for the whole run (across scene loads), and the
// background routine that tops their idle reserves up: at most one new object per frame, and per
// pool at most one per PreGeneratedObjectsDuration. The routine runs on the PoolManager
// component's object, so background top-up needs one in the scene. Main thread only.

#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "loggers/Debug.h"
#include "services/Pool.h"
#include "services/TypeName.h"

class PoolManager : public Engine::Component {
public:
    /// Registers itself as Instance (the newest wins).
    void Awake() override;

    /// The live manager, or nullptr.
    static PoolManager* Instance() { return instance_.Get(); }

    /// The pool for T: the registered one unchanged (arguments ignored), else a new one made from
    /// `instance` (pool holder under `parentForPoolObjects`, or under the manager when that is
    /// nullptr) with MaxCount = `maxCount`. A non-negative `preLoadCount` sets its reserve; a
    /// positive reserve registers the pool for background top-up.
    template <class T>
    static Pool<T>* CreateNewPool(Engine::GameObject* instance, int preLoadCount,
                                  Engine::GameObject* parentForActiveObjects, Engine::GameObject* parentForPoolObjects,
                                  int maxCount);
    /// The registered pool for T, or nullptr.
    template <class T>
    static Pool<T>* GetPool();
    /// Take(true) on T's pool; nullptr with one error line when T has no pool.
    template <class T>
    static T* Take();
    /// Put(obj, true) on T's pool; one error line when T has no pool (the object is left alone).
    template <class T>
    static void Put(T* obj);
    /// The same for an object held weakly, which may have been freed since (then nothing happens).
    template <class T>
    static void Put(const Engine::Ref<T>& obj);
    /// Drops a destroyed or leaving object from T's idle list, if T has a pool.
    template <class T>
    static void RemoveFromPoolList(T* obj);
    /// Clears T's pool, if there is one.
    template <class T>
    static void ClearPool();

    /// Adds a pool to background top-up and starts the routine when it isn't running; without a
    /// manager instance it logs "[RegistryPreGenerateObject] PoolManager.Instance == null".
    static void RegistryPreGenerateObject(IPool* pool);
    /// Pools under background top-up, in registration order.
    static const std::vector<IPool*>& PreGeneratedPools() { return preGeneratedPoolsList_; }
    /// Forgets every pool and registration (a fresh run: tools and tests).
    static void ForgetAllPools();

    /// Initialisable-component flag of the kit; always set here.
    bool autoRegisterInGlobalInitializer = true;
    bool Init() { return true; }

private:
    Engine::Coroutine PreGenerateRoutine();
    template <class T>
    static Pool<T>* PoolOrReport(const char* operation);

    static Engine::Ref<PoolManager> instance_;
    static std::unordered_map<std::type_index, std::unique_ptr<IPool>> pools_;
    static std::vector<IPool*> preGeneratedPoolsList_;
    static Engine::CoroutineHandle routine_;
};

template <class T>
Pool<T>* PoolManager::CreateNewPool(Engine::GameObject* instance, int preLoadCount,
                                    Engine::GameObject* parentForActiveObjects,
                                    Engine::GameObject* parentForPoolObjects, int maxCount) {
    if (Pool<T>* existing = GetPool<T>()) return existing;
    Engine::GameObject* holderParent = parentForPoolObjects;
    if (!holderParent && Instance()) holderParent = Instance()->gameObject();
    auto pool = std::make_unique<Pool<T>>(instance, parentForActiveObjects, holderParent);
    pool->MaxCount = maxCount;
    Pool<T>* result = pool.get();
    pools_[typeid(T)] = std::move(pool);
    if (preLoadCount >= 0) result->PreGeneratedObjectsCount = preLoadCount;
    if (result->PreGeneratedObjectsCount > 0) RegistryPreGenerateObject(result);
    return result;
}

template <class T>
Pool<T>* PoolManager::GetPool() {
    auto it = pools_.find(typeid(T));
    return it == pools_.end() ? nullptr : static_cast<Pool<T>*>(it->second.get());
}

template <class T>
Pool<T>* PoolManager::PoolOrReport(const char* operation) {
    Pool<T>* pool = GetPool<T>();
    if (!pool) {
        Core::Loggers::Debug::LogError(std::string("PoolManager [") + operation + "] no pool of " + ::TypeName<T>() +
                                       " exists; create it with PoolManager::CreateNewPool first");
    }
    return pool;
}

template <class T>
T* PoolManager::Take() {
    Pool<T>* pool = PoolOrReport<T>("Take");
    return pool ? pool->Take(true) : nullptr;
}

template <class T>
void PoolManager::Put(T* obj) {
    if (Pool<T>* pool = PoolOrReport<T>("Put")) pool->Put(obj, true);
}

template <class T>
void PoolManager::Put(const Engine::Ref<T>& obj) {
    if (Pool<T>* pool = PoolOrReport<T>("Put")) pool->Put(obj, true);
}

template <class T>
void PoolManager::RemoveFromPoolList(T* obj) {
    if (Pool<T>* pool = GetPool<T>()) pool->RemoveFromList(obj);
}

template <class T>
void PoolManager::ClearPool() {
    if (Pool<T>* pool = GetPool<T>()) pool->ClearPool();
}

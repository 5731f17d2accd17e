/*
 * Holds the shared pool registry and the coroutine that refills idle reserves. Registering a pool
 * starts the coroutine on the current manager if none is running; it then walks the list each pass
 * and ends once the list is empty. The registry owns the pools, while the top-up list only borrows
 * raw pointers to them.
 */
#include "services/PoolManager.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/World.h"

ENGINE_REGISTER_COMPONENT(PoolManager);

Engine::Ref<PoolManager> PoolManager::instance_;
std::unordered_map<std::type_index, std::unique_ptr<IPool>> PoolManager::pools_;
std::vector<IPool*> PoolManager::preGeneratedPoolsList_;
Engine::CoroutineHandle PoolManager::routine_;

void PoolManager::Awake() { instance_ = this; }

void PoolManager::RegistryPreGenerateObject(IPool* pool) {
    PoolManager* manager = Instance();
    if (!manager) {
        Core::Loggers::Debug::LogError("[RegistryPreGenerateObject] PoolManager.Instance == null");
        return;
    }
    preGeneratedPoolsList_.push_back(pool);
    // The handle outlives a manager that went with its scene; only a routine still running counts.
    if (!manager->GetWorld().Coroutines().IsRunning(routine_)) {
        routine_ = manager->StartCoroutine(manager->PreGenerateRoutine());
    }
}

// The routine stops and the borrowed pointers go before the pools they point to are freed. Idle
// scene objects are not destroyed here.
void PoolManager::ForgetAllPools() {
    if (PoolManager* manager = Instance()) manager->StopCoroutine(routine_);
    routine_ = {};
    preGeneratedPoolsList_.clear();
    pools_.clear();
}

Engine::Coroutine PoolManager::PreGenerateRoutine() {
    while (true) {
        if (preGeneratedPoolsList_.empty()) {
            // Cleared before the last wait, so a pool registered during that frame starts a new
            // routine instead of relying on this one.
            routine_ = {};
            co_await Engine::NextFrame();
            co_return;
        }
        // From the last entry to the first; pools registered meanwhile are reached next pass.
        for (size_t i = preGeneratedPoolsList_.size(); i-- > 0;) {
            // The list may have shrunk while the routine was suspended below.
            if (i >= preGeneratedPoolsList_.size()) continue;
            IPool* pool = preGeneratedPoolsList_[i];
            if (!pool) {
                preGeneratedPoolsList_.erase(preGeneratedPoolsList_.begin() + static_cast<std::ptrdiff_t>(i));
                continue;
            }
            if (pool->UpdatePreGenerateObjects()) co_await Engine::NextFrame();
        }
        co_await Engine::NextFrame();
    }
}

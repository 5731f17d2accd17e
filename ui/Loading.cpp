/*
 * Runs a scene change behind the progress screen. LoadScene only stores the name, resets the
 * screen and activates the object; a following Update starts LoadSequence, once per request. The
 * sequence polls the asynchronous load through UpdateLoad, goes through the preload steps, sets
 * GameManager::IsInit, invokes onContinue and deactivates the object. Start can enter the same
 * path from a build index.
 */
#include "ui/Loading.h"

#include <cmath>
#include <typeinfo>

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/time/CoroutineScheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"
#include "services/PoolManager.h"
#include "services/Sound.h"

using Core::Loggers::Debug;

ENGINE_REGISTER_COMPONENT(Loading);

namespace {

// Build index of the scene named `name` (file stem), or -1.
int BuildIndexOf(const Engine::SceneManager& scenes, const std::string& name) {
    const auto& order = scenes.BuildOrder();
    // The position in the build order is the index; the first match wins if two entries share a
    // name.
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

void Loading::LoadScene(const std::string& name) {
    nameLoadingScene = name;
    if (animSlider) animSlider->SetBinaryValue(0.0f, false);
    // Rearms Update, which starts the load, so one screen can serve several loads in turn.
    alreadyCalled = false;
    if (canvasGroup) canvasGroup->alpha = 1.0f;
    gameObject()->SetActive(true);
}

void Loading::UpdateVisualProgress(float percent) {
    if (animSlider) animSlider->SetBinaryValue(percent / 100.0f, false);
    // The label rounds up while the bar gets the exact fraction: 0.2 shows as "1%" and sets the
    // bar to 0.002.
    if (porcentLabel) porcentLabel->SetText(std::to_string(static_cast<int>(std::ceil(percent))) + "%");
}

bool Loading::UpdateLoad() {
    // Without a load handle the progress counts as 1 and the result is true, so the waiting loop
    // in LoadSequence ends at once.
    const float progress = asyncLoad ? asyncLoad->Progress() : 1.0f;
    // Rounding up makes this a step, not a ramp: progress 0 gives 0 %, while 0.1 and 1.0 both give
    // 70 %.
    UpdateVisualProgress(std::ceil(progress) * 70.0f);
    return !asyncLoad || asyncLoad->IsDone();
}

template <class T>
void Loading::PreloadPool(int count, float progressOnDone) {
    Pool<T>* pool = PoolManager::GetPool<T>();
    if (!pool) {
        Debug::LogError(std::string("Error [Loading:LoadAsyncScene] Can't find pool: \"") + typeid(T).name() + "\"");
        return;
    }
    pool->PreGenerateObjectsImmediately(count, true);
    UpdateVisualProgress(progressOnDone);
}

// Creates no decals itself: the count only goes into the log line.
void Loading::PreloadDecals(const char* holderName, int count, float progressOnDone) {
    // Decal pools belong to the crowd levels' blot holder; road levels have none, so the step
    // only shows its share of the progress there.
    GameManager* manager = GameManager::Instance();
    if (manager && manager->blotsContainer) {
        Engine::Log::Debug(std::string("Loading [PreloadDecals] ") + holderName + ": " + std::to_string(count) +
                   " decals are made by the crowd levels' own pools");
    }
    UpdateVisualProgress(progressOnDone);
}

// The name is taken by value, so the coroutine keeps its own copy across suspensions even if
// nameLoadingScene changes meanwhile.
Engine::Coroutine Loading::LoadSequence(std::string name) {
    Engine::Log::Debug("Load scene: \"" + name + "\"");
    Engine::SceneManager& scenes = GetWorld().Scenes();
    const int index = BuildIndexOf(scenes, name);
    // Leaving here skips IsInit and onContinue. alreadyCalled stays true, so Update doesn't try
    // again until LoadScene is called.
    if (index < 0) {
        Debug::LogError("Loading [LoadScene] \"" + name + "\" is not in the build order (assets/build.json); the "
                        "current scene stays");
        gameObject()->SetActive(false);
        co_return;
    }
    asyncLoad = scenes.LoadSceneAsync(index);
    if (asyncLoad) {
        // The callback captures nothing and looks the bus up on completion, so it depends neither
        // on this screen nor on a bus from before the load.
        asyncLoad->completed = [] {
            if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
                bus->TriggerEvent(Utilities::Constants::ON_LOAD_SCENE_DONE);
            }
        };
    }
    if (animSlider) animSlider->ResetValue(true);
    while (!UpdateLoad()) co_await Engine::EndOfFrame();

    PreloadPool<Sound>(50, 75.0f);
    UpdateVisualProgress(78.0f);
    UpdateVisualProgress(79.0f);
    PreloadDecals("blots", 150, 85.0f);
    PreloadDecals("light blots", 350, 100.0f);

    // Set before onContinue, so its listeners already see the flag.
    GameManager::IsInit = true;
    onContinue.Invoke(name);
    // Last: deactivating the screen's object stops its timed sequences, this one included.
    gameObject()->SetActive(false);
}

void Loading::OnEnable() {
    // Before IsInit is set, activating the screen leaves the main camera alone.
    if (!GameManager::IsInit) return;
    if (GameManager* manager = GameManager::Instance(); manager && manager->mainCamera) {
        manager->mainCamera->SetActive(true);
    }
}

void Loading::Start() {
    alreadyCalled = false;
    if (loadBuildIndexOnStart < 0) return;
    const auto& order = GetWorld().Scenes().BuildOrder();
    // Negative values have returned above, so the cast keeps the value. With 3 scenes, 0 to 2 pass
    // and 3 is reported.
    if (static_cast<size_t>(loadBuildIndexOnStart) >= order.size()) {
        Debug::LogError("Loading [Start] build index " + std::to_string(loadBuildIndexOnStart) +
                        " is not in the build order (assets/build.json)");
        return;
    }
    // Must come before the load, which replaces the current scene and would take the screen and
    // its running sequence with it.
    gameObject()->DontDestroyOnLoad();
    LoadScene(order[static_cast<size_t>(loadBuildIndexOnStart)].name);
}

void Loading::Update() {
    if (alreadyCalled || nameLoadingScene.empty()) return;
    // Set before the sequence starts, so later frames don't start a second one.
    alreadyCalled = true;
    StartCoroutine(LoadSequence(nameLoadingScene));
}

void Loading::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("animSlider", animSlider);
    v("porcentLabel", porcentLabel);
    v("canvasGroup", canvasGroup);
    v("onContinue", onContinue);
    v("loadBuildIndexOnStart", loadBuildIndexOnStart);
}

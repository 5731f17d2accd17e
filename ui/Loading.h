#pragma once
// The loading screen: loads a scene by name in the background behind a progress bar, fills the
// object pools, then hides itself and lets the game go on. It must sit on an object kept across
// scene loads, as the load replaces the scene it started in.
//
// Progress shown: 0 % until the background load has made progress, 70 % for the rest of it, then
// 75 % (sound players pooled), 78 %, 79 %, 85 % and 100 % (decal pools), and the screen goes.
// Main thread only.

#include <memory>
#include <string>

#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "ui/AnimatedSlider.h"

namespace Engine {
class AsyncSceneLoad;
}

class Loading : public Engine::Component {
public:
    Engine::Ref<AnimatedSlider> animSlider;
    Engine::Ref<Engine::Label> porcentLabel;
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    /// The scene to load; empty until LoadScene names one.
    std::string nameLoadingScene;
    /// Called with the scene's name once everything is done.
    Engine::AuthoredEventOf<std::string> onContinue;
    /// The load of nameLoadingScene has been started.
    bool alreadyCalled = false;
    /// When 0 or more: loads the scene of this build index when the screen starts (the boot
    /// scene's way of opening the first level behind the screen).
    int loadBuildIndexOnStart = -1;
    std::shared_ptr<Engine::AsyncSceneLoad> asyncLoad;

    /// Shows the screen and loads `name` from the next frame on; an empty name shows the screen
    /// and loads nothing.
    void LoadScene(const std::string& name);
    /// Progress bar at `percent` (animated), label "percent%" rounded up.
    virtual void UpdateVisualProgress(float percent);
    /// Shows the load's progress; true once the load has finished.
    bool UpdateLoad();
    /// Fills the pool of T with `count` objects and shows `progressOnDone`; a missing pool is
    /// reported and shows nothing.
    template <class T>
    void PreloadPool(int count, float progressOnDone);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine LoadSequence(std::string name);
    /// Fills a decal pool found under the game manager's holder; shows `progressOnDone` either way.
    void PreloadDecals(const char* holderName, int count, float progressOnDone);
};

#pragma once
// A modal panel (result, pause, tutorial, menu): it opens when its bus event arrives or when
// code calls Show, fades in over showDuration, may freeze game time while open, may close by
// itself after a while or on a tap on its background, and announces "OnPopUpShow" once open and
// its close event once closed. Registered windows open one at a time through the PopUpManager.
// Fades are frame-stepped sequences on the game clock. Main thread only.
//
// The window deactivates its object when first updated, so an authored window stays hidden until
// its event or a call opens it.

#include <string>
#include <vector>

#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEvents.h"
#include "events/GameEvent.h"
#include "ui/BaseUIElement.h"

class PopUpWindow : public BaseUIElement {
public:
    /// Bus event that opens the window; empty = opened only by calls.
    std::string activateEventName;
    /// Bus event raised with [the window] once it has closed; empty = "OnPopUPHide".
    std::string onCloseEventName;
    /// > 0: closes this many seconds of game time after the fade-in ends.
    float closingByTime = -1.0f;
    /// A tap on the background closes the window.
    bool ClosingByBackground = true;
    /// Opens without a fade and stops game time while open.
    bool freezeGame = false;
    /// Opens outside the manager's one-at-a-time rule (and its closing dequeues nothing).
    bool nonRegisterInPopUpManager = false;
    /// Receives the current level caption when the window opens through the manager.
    Engine::Ref<Engine::Label> levelName;
    /// Fade-in seconds.
    float showDuration = 0.5f;
    /// > 0: fades out over this many seconds; otherwise closes at once.
    float hideDuration = -1.0f;
    /// Fading group: its alpha is the window's visibility. The object's own (added) when not authored.
    Engine::Ref<Engine::CanvasGroup> canvasGroup;
    /// Game time the fade-in began, and the game time the fade-out ends (−1: none).
    float startTime = 0.0f;
    float hideStartTime = -1.0f;

    /// Visibility 0..1 (the group's alpha, clamped).
    float showProgress() const;
    void SetShowProgress(float value);

    /// Opens through the manager (directly without one or when not registered).
    virtual void Show();
    /// Closes when ClosingByBackground.
    virtual void OnBackClick(const Engine::PointerEventData& data);
    /// Bus handler of activateEventName.
    virtual void Show(Utilities::GameEvent& event);
    /// Closes: smoothly when hideDuration > 0, else at once.
    virtual void Hide();
    /// Closes now: alpha 0, time scale 1, inactive, close event, manager told.
    virtual void HideImmediately();
    /// Fades out over hideDuration, then HideImmediately.
    virtual void HideSmoothly();
    /// Starts showing unconditionally (the manager's call).
    void ShowFromManager();
    /// A background tap without pointer data (authored callbacks): same as OnBackClick.
    void OnBackgroundClick();
    /// The window is open or opening.
    bool IsShown() const;
    /// Appends `world`'s windows in its live scenes that have woken (hidden ones too) to `out`,
    /// in the order they were made, without searching the scene.
    static void InPlay(const Engine::World& world, std::vector<Engine::Ref<PopUpWindow>>& out);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    /// Fade-in sequence.
    virtual Engine::Coroutine Showing();
    /// Fade-out sequence.
    virtual Engine::Coroutine Hiding();

private:
    void OnActivateEvent(Utilities::GameEvent& event) { Show(event); }
    void StopShowing();
    void StopHiding();

    Engine::CoroutineHandle showing_;
    Engine::CoroutineHandle hiding_;
    bool subscribed_ = false;
};

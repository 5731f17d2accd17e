/*
 * Drives a window from request to close. Show goes through the PopUpManager or straight to
 * ShowFromManager, which activates the object and starts the Showing sequence. Hide either runs
 * the Hiding sequence or closes at once, and both ways end in HideImmediately, which restores the
 * time scale, raises the close event and frees the manager's slot. The canvas group's alpha holds
 * the visibility, while showing_ and hiding_ hold the sequences so that one can cancel the other.
 */
#include "ui/PopUpWindow.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Roster.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "events/GameEventHandler.h"
#include "ui/PopUpManager.h"

ENGINE_REGISTER_COMPONENT(PopUpWindow);
ENGINE_REGISTER_METHOD(PopUpWindow, Hide);
ENGINE_REGISTER_METHOD(PopUpWindow, HideImmediately);
ENGINE_REGISTER_METHOD(PopUpWindow, OnBackgroundClick);

using Utilities::EventManager;
using Utilities::GameEventHandler;

float PopUpWindow::showProgress() const {
    const Engine::CanvasGroup* group = canvasGroup.Get();
    // Without a group the window counts as invisible.
    return group ? group->alpha : 0.0f;
}

void PopUpWindow::SetShowProgress(float value) {
    if (Engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = std::clamp(value, 0.0f, 1.0f);
}

bool PopUpWindow::IsShown() const { return gameObject()->ActiveSelf() && showProgress() > 0.0f; }

void PopUpWindow::Show() {
    PopUpManager* manager = PopUpManager::Existing();
    if (!manager || nonRegisterInPopUpManager) {
        ShowFromManager();
        return;
    }
    // Written on request, even if the window then has to wait in the queue; the direct path above
    // leaves the caption alone.
    if (Engine::Label* caption = levelName.Get()) {
        if (GameManager* game = GameManager::Instance()) caption->SetText(game->GetCurrentLevelCaption());
    }
    manager->ShowPopUp(this);
}

void PopUpWindow::Show(Utilities::GameEvent&) { Show(); }

void PopUpWindow::OnBackClick(const Engine::PointerEventData&) {
    if (ClosingByBackground) Hide();
}

void PopUpWindow::OnBackgroundClick() { OnBackClick(Engine::PointerEventData{}); }

void PopUpWindow::ShowFromManager() {
    // A fade-out still under way would go on lowering the alpha and then close the window that is
    // being opened.
    StopHiding();
    StopShowing();
    // Must precede StartCoroutine, as sequences don't run on inactive objects.
    gameObject()->SetActive(true);
    showing_ = StartCoroutine(Showing());
}

Engine::Coroutine PopUpWindow::Showing() {
    startTime = Engine::Time::GameTime();
    if (!freezeGame) {
        // Frame by frame on the game clock; the first frame shows a sliver already.
        while (true) {
            // With showDuration 0.5, 0.2 s after the start gives 0.4. A duration of 0 or less
            // counts as complete and avoids the division.
            const float progress = showDuration > 0.0f ? (Engine::Time::GameTime() - startTime) / showDuration : 1.0f;
            SetShowProgress(progress);
            if (progress >= 1.0f) break;
            co_await Engine::NextFrame();
        }
    }
    // Frozen windows skip the loop and become fully visible here.
    SetShowProgress(1.0f);
    if (freezeGame) Engine::Time::SetTimeScale(0.0f);
    if (EventManager* bus = EventManager::Instance()) bus->TriggerEvent(Utilities::Constants::ON_POPUP_SHOW, {this});
    if (closingByTime > 0.0f) {
        co_await Engine::WaitForSeconds(closingByTime);
        Hide();
    }
}

void PopUpWindow::Hide() {
    // The default of -1 closes at once.
    if (hideDuration > 0.0f) HideSmoothly();
    else HideImmediately();
}

void PopUpWindow::HideSmoothly() {
    // Ends the fade-in first, so that two sequences don't write the alpha in turn.
    StopShowing();
    StopHiding();
    hiding_ = StartCoroutine(Hiding());
}

Engine::Coroutine PopUpWindow::Hiding() {
    // Despite its name this is the end time. With hideDuration 0.5 and 0.1 s left, the alpha below
    // is 0.2.
    hideStartTime = Engine::Time::GameTime() + hideDuration;
    if (!freezeGame) {
        while (Engine::Time::GameTime() < hideStartTime) {
            SetShowProgress((hideStartTime - Engine::Time::GameTime()) / hideDuration);
            co_await Engine::NextFrame();
        }
    }
    SetShowProgress(0.0f);
    // Cleared before closing, because a listener of the close event may reopen this window, and
    // StopHiding would then stop the sequence still running here.
    hiding_ = {};
    HideImmediately();
}

void PopUpWindow::HideImmediately() {
    StopShowing();
    SetShowProgress(0.0f);
    // Whichever window closes, the game runs again.
    Engine::Time::SetTimeScale(1.0f);
    gameObject()->SetActive(false);
    if (EventManager* bus = EventManager::Instance()) {
        // An authored close name replaces the default event; the two are not both raised.
        bus->TriggerEvent(onCloseEventName.empty() ? Utilities::Constants::ON_POPUP_HIDE : onCloseEventName.c_str(), {this});
    }
    if (!nonRegisterInPopUpManager) {
        // Comes last, so the next window opens after this one is inactive and the time scale is
        // back at 1; earlier, a freezing successor could have its pause undone. Until this call
        // the window still holds the slot, so others requested by close listeners are queued.
        if (PopUpManager* manager = PopUpManager::Existing()) manager->OnPopUpHide(this);
    }
}

void PopUpWindow::StopShowing() {
    if (showing_) StopCoroutine(showing_);
    showing_ = {};
}

void PopUpWindow::StopHiding() {
    if (hiding_) StopCoroutine(hiding_);
    hiding_ = {};
}

namespace {
Engine::Roster<PopUpWindow>& Windows() {
    // Built on first use and shared by all windows, so it doesn't depend on the initialisation
    // order of other globals.
    static Engine::Roster<PopUpWindow> windows;
    return windows;
}
}  // namespace

void PopUpWindow::InPlay(const Engine::World& world, std::vector<Engine::Ref<PopUpWindow>>& out) {
    Windows().Collect(world, out);
}

void PopUpWindow::Awake() {
    Windows().Add(*this);
    BaseUIElement::Awake();
    if (!canvasGroup) canvasGroup = gameObject()->GetComponent<Engine::CanvasGroup>();
    // Fading needs a group to write to, so one is added when neither the scene data nor the object
    // provides it.
    if (!canvasGroup) canvasGroup = gameObject()->AddComponent<Engine::CanvasGroup>();
}

void PopUpWindow::Start() {
    if (!activateEventName.empty()) {
        if (EventManager* bus = EventManager::Instance()) {
            // Binds the private forwarder, which calls the virtual Show(event), so a derived
            // window's override receives the payload.
            bus->StartListening(activateEventName, GameEventHandler::Bind<&PopUpWindow::OnActivateEvent>(this));
            subscribed_ = true;
        } else {
            Core::Loggers::Debug::LogError("PopUpWindow \"" + gameObject()->Name() + "\": no EventManager in the scene; \"" +
                                           activateEventName + "\" can't open it");
        }
        PopUpManager::RegistryNewPopUp(this);
    }
    // Hidden until its event or a call opens it, unless something opened it already.
    if (!showing_ && !hiding_) {
        // Hides directly rather than through HideImmediately, so no close event is raised and the
        // time scale and manager are left untouched.
        SetShowProgress(0.0f);
        gameObject()->SetActive(false);
    }
}

void PopUpWindow::OnDestroy() {
    Windows().Remove(*this);
    if (subscribed_) {
        if (EventManager* bus = EventManager::Instance()) {
            // Must match the name and binding used in Start, so activateEventName has to stay
            // unchanged while subscribed.
            bus->StopListening(activateEventName, GameEventHandler::Bind<&PopUpWindow::OnActivateEvent>(this));
        }
        subscribed_ = false;
    }
}

void PopUpWindow::Reflect(Engine::FieldVisitor& v) {
    BaseUIElement::Reflect(v);
    v("activateEventName", activateEventName);
    v("onCloseEventName", onCloseEventName);
    v("closingByTime", closingByTime);
    v("ClosingByBackground", ClosingByBackground);
    v("freezeGame", freezeGame);
    v("nonRegisterInPopUpManager", nonRegisterInPopUpManager);
    v("levelName", levelName);
    v("showDuration", showDuration);
    v("hideDuration", hideDuration);
    v("canvasGroup", canvasGroup);
}

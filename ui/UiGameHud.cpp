// The interface's answers to the game spine's requests (GameHud): the level's UiManager, pop-up
// manager and tool tips, each found when asked, so a scene without them simply has none.

#include <string>

#include "core/GameHud.h"
#include "engine/scene/World.h"
#include "ui/PopUpManager.h"
#include "ui/ToolTip.h"
#include "ui/UiManager.h"

namespace {

class UiGameHud : public GameHud {
public:
    // Not a pure query: Existing may search the world and store the manager it finds.
    bool Exists() const override { return UiManager::Existing() != nullptr; }
    void ViewBottomPanel(bool view) override { UiManager::ViewBottomPanel(view); }
    void ViewCoinsPanel(bool view) override { UiManager::ViewCoinsPanel(view); }

    void ShowPauseButton() override {
        UiManager* hud = UiManager::Existing();
        if (!hud) return;
        if (ButtonUIElement* button = hud->pauseButton.Get()) button->gameObject()->SetActive(true);
        if (Hud* panels = hud->hud.Get()) panels->ShowPauseButton();
    }

    void ShowCoins(int32_t total) override {
        UiManager* hud = UiManager::Existing();
        if (Engine::Label* label = hud ? hud->CoinLabel.Get() : nullptr)
            label->SetText("{0}<sprite name=\"money\"> ", total);  // formats into the label's storage
    }

    void HideJoystick() override {
        // The joystick object stays active and only its alpha changes; with allwaysShowJoystic
        // set, the 0 becomes 0.4. The true also sends it back to its start position.
        if (UiManager* hud = UiManager::Existing()) hud->ShowHideJoystic(0.0f, true);
    }

    void StartLevelTimer(float seconds) override {
        UiManager* hud = UiManager::Existing();
        Timer* timer = hud ? hud->timer.Get() : nullptr;
        if (!timer) return;
        // Activation has to come first, because StartRunTimer starts no loop on an inactive
        // object.
        timer->gameObject()->SetActive(true);
        // The null callback leaves any onTimeUpAction already set on the timer in place.
        timer->StartTimer(seconds, nullptr);
    }

    void StopLevelTimer() override {
        UiManager* hud = UiManager::Existing();
        // Only the counting stops; the timer object stays active with its last text.
        if (Timer* timer = hud ? hud->timer.Get() : nullptr) timer->StopTimer();
    }

    bool HasActivePopUp() const override {
        const PopUpManager* popUps = PopUpManager::Existing();
        return popUps && popUps->HasActivePopUp();
    }

    void HideToolTips(Engine::World& world) override {
        for (ToolTip* tip : world.FindObjectsOfType<ToolTip>(true)) tip->HideImmediately();
    }
};

UiGameHud hud;
// The comma expression makes SetCurrent run during static initialization. The hud object is
// defined above in the same file, so it is already constructed when its address is handed over.
[[maybe_unused]] const bool kInstalled = (GameHud::SetCurrent(&hud), true);

}  // namespace

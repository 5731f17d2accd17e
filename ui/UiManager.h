#pragma once
// The in-game overlay's manager, reached through the static Instance: the panels, the level and
// booster progress bars, the coin counter, the level and flight labels, the joystick, the level
// timer, the admin panel and the result windows' trigger. When first updated it pushes the
// profile's sound, music and autorun switches into the cross-out buttons. Main thread only.

#include <memory>
#include <string>

#include "core/SceneSingleton.h"
#include "data/SoundSetting.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "ui/AnimatedSlider.h"
#include "ui/ButtonUIElement.h"
#include "ui/ButtonUIElementWithState.h"
#include "ui/Hud.h"
#include "ui/JoysticAxis.h"
#include "ui/LevelResultDataContainer.h"
#include "ui/Timer.h"

class UiManager : public SceneSingleton<UiManager> {
public:
    /// The catalogue's UiSound definition (none without a catalogue).
    static const SoundSetting* uiSound;

    Engine::Ref<Hud> hud;
    Engine::Ref<JoysticAxis> joystic;
    Engine::Ref<Timer> timer;
    /// Level distance bar, with the player's marker as its handle.
    Engine::Ref<AnimatedSlider> fieldProgress;
    Engine::Ref<AnimatedSlider> boosterTime;
    Engine::Ref<Engine::Label> CoinLabel;
    Engine::Ref<Engine::Label> levelLabel;
    Engine::Ref<Engine::Label> flyDist;
    /// The admin panel's object; hidden and shown through its fading group.
    Engine::Ref<Engine::GameObject> adminPanel;
    Engine::Ref<Engine::RectTransform> NavigationTipsContainer;
    Engine::Ref<Engine::RectTransform> bottomMenuPanel;
    Engine::Ref<Engine::RectTransform> coinsPanel;
    Engine::Ref<ButtonUIElementWithState> fernhollowHomeButton;
    Engine::Ref<ButtonUIElement> pauseButton;
    /// Sprite name of the padlock picture.
    std::string LockIcon = "lock";
    bool showHideForRecording = true;
    /// Progress-bar markers handed to the game manager when it has none.
    Engine::Ref<Engine::GameObject> playerMark;
    Engine::Ref<Engine::GameObject> policeMark;
    /// Extra inset of the top panel, canvas units, on top of the screen's own safe area.
    float safeAreaTopInset = 0.0f;

    /// The manager of the scene when one exists; never creates one (scenes without a HUD).
    static UiManager* Existing();

    void SetProgressBarEnable(bool enable);
    void SetProgressBarValue(float v1, float v2);
    static void ViewHUD(bool view);
    static void ViewCoinsPanel(bool view);
    static void ViewBottomPanel(bool view);
    /// Shows or hides the timer.
    void DisplayHUD(bool view);
    void ShowHideJoystic(bool shown);
    void ShowHideJoystic(float alpha, bool resetPos);
    void EnableJoystic(bool enable);
    void ResetJoystic();
    /// Raises the container's popUpShowEventName with [container] and switches the joystick off.
    void ShowResultScreen(const LevelResultDataContainer& container);
    void HideResultScreen() {}
    void ShowHideForRecording();
    static void HideAndPutInPullAllNavagtionTips();
    /// Toggles the admin panel (non-release builds, or when the game manager allows it).
    void AdminPanelShowHide();
    /// Gives `image` the padlock picture at its size × 150.
    static void SetLockSprite(Engine::Image* image);
    /// The admin panel is shown.
    bool AdminPanelShown() const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void SetAdminPanelShown(bool shown);
};

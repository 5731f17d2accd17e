/*
 * Gives the rest of the game access to the level's HUD and shows, hides or updates its parts. The
 * static methods reach the manager through Existing, while the others work on the instance they
 * are called on; a reference that isn't set makes a call do nothing for that part. Awake shifts
 * the edge panels and stores the instance, Start sends the saved settings out on the bus, and
 * OnDestroy gives up the stored instance.
 */
#include "ui/UiManager.h"

#include <algorithm>
#include <vector>

#include "core/GameManager.h"
#include "data/InternalMember.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/input/Input.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "events/EventManager.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(UiManager);
ENGINE_REGISTER_METHOD(UiManager, AdminPanelShowHide);
ENGINE_REGISTER_METHOD(UiManager, ShowHideForRecording);

// Awake fills this in; without a sound catalogue it keeps its previous value.
const SoundSetting* UiManager::uiSound = nullptr;

namespace {
void SetObjectActive(Engine::Component* component, bool active) {
    if (component) component->gameObject()->SetActive(active);
}
}  // namespace

UiManager* UiManager::Existing() {
    // The search below covers calls made before Awake has stored the instance. Its result is
    // stored, so later calls return here. With no current world the answer is null.
    if (UiManager* stored = StoredInstance()) return stored;
    Engine::World* world = Engine::World::Current();
    UiManager* found = world ? world->FindObjectOfType<UiManager>(true) : nullptr;
    if (found) StoreInstance(found);
    return found;
}

void UiManager::SetProgressBarEnable(bool enable) { SetObjectActive(fieldProgress.Get(), enable); }

void UiManager::SetProgressBarValue(float v1, float v2) {
    if (AnimatedSlider* bar = fieldProgress.Get()) bar->SetValue(v1, v2, false);
}

void UiManager::ViewHUD(bool view) {
    if (UiManager* manager = Existing()) SetObjectActive(manager->hud.Get(), view);
}

void UiManager::ViewCoinsPanel(bool view) {
    if (UiManager* manager = Existing()) SetObjectActive(manager->coinsPanel.Get(), view);
}

void UiManager::ViewBottomPanel(bool view) {
    UiManager* manager = Existing();
    if (!manager || !manager->bottomMenuPanel) return;
    SetObjectActive(manager->bottomMenuPanel.Get(), view);
    if (!view) return;
    if (ButtonUIElementWithState* home = manager->fernhollowHomeButton.Get()) {
        // A missing profile counts as "tip not shown", so the button is locked then too. The state
        // is refreshed only when the panel is shown, not when the profile changes.
        const bool shown = InternalMember::playerInfo && InternalMember::playerInfo->FernhollowTipWasShow;
        home->UpdateByState(shown ? ButtonUIElementWithState::State::Default : ButtonUIElementWithState::State::Lock);
    }
}

void UiManager::DisplayHUD(bool view) { SetObjectActive(timer.Get(), view); }

void UiManager::ShowHideJoystic(bool shown) { ShowHideJoystic(shown ? 0.4f : 0.0f, true); }

void UiManager::ShowHideJoystic(float alpha, bool resetPos) {
    JoysticAxis* joystick = joystic.Get();
    if (!joystick) return;
    // Only an exact 0 is raised to 0.4, so ShowHideJoystic(false) leaves the joystick visible when
    // allwaysShowJoystic is set, while a caller's 0.1 is kept.
    if (alpha == 0.0f) {
        if (GameManager* game = GameManager::Instance(); game && game->allwaysShowJoystic) alpha = 0.4f;
    }
    joystick->SetAlight(alpha);
    if (resetPos) joystick->SetToStartPos();
}

void UiManager::EnableJoystic(bool enable) { SetObjectActive(joystic.Get(), enable); }

void UiManager::ResetJoystic() {
    if (JoysticAxis* joystick = joystic.Get()) joystick->Reset();
}

void UiManager::ShowResultScreen(const LevelResultDataContainer& container) {
    // The container names the event that opens its pop-up and is itself the payload. With an empty
    // name or no bus nothing is announced, but the joystick is still disabled below.
    if (!container.popUpShowEventName.empty()) {
        if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
            bus->TriggerEvent(container.popUpShowEventName, {Utilities::GameEventArg::Record(container)});
        }
    }
    EnableJoystic(false);
}

void UiManager::ShowHideForRecording() {
    // The flag is flipped first, and all three objects then take its new value, whatever each was
    // showing before.
    showHideForRecording = !showHideForRecording;
    SetObjectActive(coinsPanel.Get(), showHideForRecording);
    SetObjectActive(pauseButton.Get(), showHideForRecording);
    SetObjectActive(NavigationTipsContainer.Get(), showHideForRecording);
}

void UiManager::HideAndPutInPullAllNavagtionTips() {
    UiManager* manager = Existing();
    Engine::RectTransform* container = manager ? manager->NavigationTipsContainer.Get() : nullptr;
    if (!container) return;
    std::vector<Engine::GameObject*> tips;
    Engine::Transform& holder = container->transform();
    // The children are collected before any is destroyed, so the indexed walk doesn't depend on
    // when Destroy changes the child list. The tips are destroyed here, not kept for reuse.
    for (int i = 0; i < holder.ChildCount(); ++i) tips.push_back(holder.GetChild(i)->gameObject());
    for (Engine::GameObject* tip : tips) container->GetWorld().Destroy(tip);
}

// Visibility is read from the group's alpha, not from the object's active flag. A panel without a
// CanvasGroup counts as hidden, so the first toggle adds a group and shows it.
bool UiManager::AdminPanelShown() const {
    const Engine::GameObject* panel = adminPanel.Get();
    const Engine::CanvasGroup* group = panel ? panel->GetComponent<Engine::CanvasGroup>() : nullptr;
    return group && group->alpha > 0.0f;
}

void UiManager::SetAdminPanelShown(bool shown) {
    Engine::GameObject* panel = adminPanel.Get();
    if (!panel) return;
    Engine::CanvasGroup* group = panel->GetComponent<Engine::CanvasGroup>();
    if (!group) group = panel->AddComponent<Engine::CanvasGroup>();
    // The panel object is never deactivated here. At alpha 0 it would still take taps, so
    // interactable and blocksRaycasts follow the same flag.
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

void UiManager::AdminPanelShowHide() {
    GameManager* game = GameManager::Instance();
    // Outside release builds the panel can always be toggled; in a release build it takes a
    // GameManager with allowAdminPanelInReleaseVersion set.
    const bool allowed = !GameManager::IsRelease() || (game && game->allowAdminPanelInReleaseVersion);
    if (!allowed) return;
    SetAdminPanelShown(!AdminPanelShown());
}

void UiManager::SetLockSprite(Engine::Image* image) {
    if (!image) return;
    UiManager* manager = Existing();
    // Without a manager the sprite name falls back to "lock".
    image->sprite = manager ? manager->LockIcon : std::string("lock");
    const Engine::Sprite* picture = Engine::SpriteRegistry::Instance().Find(image->sprite);
    if (Engine::RectTransform* rect = image->gameObject()->GetComponent<Engine::RectTransform>()) {
        // Pictures are one unit high; 150 canvas units on screen.
        rect->sizeDelta = Engine::Vector2(picture ? picture->aspect : 1.0f, 1.0f) * 150.0f;
    }
}

void UiManager::Awake() {
    if (Hud* panels = hud.Get()) {
        // The edge panels move inside the screen's safe area (notches, rounded corners).
        const Engine::Rect safe = Engine::Screen::SafeArea();
        const float screenHeight = static_cast<float>(Engine::Screen::Height());
        // Stays 1 when there is no root rectangle or it has no height on screen, which also avoids
        // a division by zero.
        float unitsPerPixel = 1.0f;
        if (const Engine::RectTransform* root = gameObject()->GetComponent<Engine::RectTransform>()) {
            const Engine::UiRect pixels = root->ScreenRect();
            if (pixels.height > 0.0f) unitsPerPixel = root->Size().y / pixels.height;
        }
        // The safe area is in pixels and the panels in canvas units. On a 2400 px screen with the
        // safe area ending at 2300 and a root 1200 units high over 2400 px, the factor is 0.5 and
        // the inset 100 px = 50 units.
        const float topInset = std::max(0.0f, screenHeight - safe.YMax()) * unitsPerPixel;
        const float bottomInset = std::max(0.0f, safe.y) * unitsPerPixel;
        // The shifts are relative to the current position, so running this again on the same
        // panels would move them further. Only the top panel gets the extra safeAreaTopInset.
        if (Engine::RectTransform* top = panels->top.Get()) top->anchoredPosition.y -= topInset + safeAreaTopInset;
        if (Engine::RectTransform* bottom = panels->bottom.Get()) bottom->anchoredPosition.y += bottomInset;
    }
    StoreInstance(this);
    if (const ::Sounds* catalogue = GameManager::Sounds()) uiSound = catalogue->GetSoundByOrName(PlayOn::UiSound, "UiSound");
    if (GameManager* game = GameManager::Instance()) {
        // The manager's marks only fill gaps; a mark the GameManager already has is kept.
        if (!game->playerMark && playerMark) game->playerMark = playerMark;
        if (!game->policeMark && policeMark) game->policeMark = policeMark;
    }
}

void UiManager::Start() {
    // Hides the panel whatever alpha the scene gave it.
    SetAdminPanelShown(false);
    const StorageData::PlayerInfo* profile = InternalMember::playerInfo.get();
    // The saved settings go out only when both the bus and a profile exist.
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance(); bus && profile) {
        bus->TriggerEvent("OnMusicButtonClickSetValue", {profile->musicOn});
        bus->TriggerEvent("OnVolumeButtonClickSetValue", {profile->soundsOn});
        bus->TriggerEvent("OnAutorunButtonClickSetValue", {profile->autorunOn});
    }
    // Autorun is also applied to the game directly, so it takes effect even without a bus.
    if (GameManager* game = GameManager::Instance(); game && profile) game->SetUnstoppablePlayerMovement(profile->autorunOn);
}

void UiManager::OnDestroy() {
    // Only the stored manager gives up the slot; another one being destroyed must not clear the
    // reference to the one in use.
    if (StoredInstance() == this) Delete();
}

void UiManager::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("hud", hud);
    v("joystic", joystic);
    v("timer", timer);
    v("fieldProgress", fieldProgress);
    v("boosterTime", boosterTime);
    v("CoinLabel", CoinLabel);
    v("levelLabel", levelLabel);
    v("flyDist", flyDist);
    v("adminPanel", adminPanel);
    v("NavigationTipsContainer", NavigationTipsContainer);
    v("bottomMenuPanel", bottomMenuPanel);
    v("coinsPanel", coinsPanel);
    v("fernhollowHomeButton", fernhollowHomeButton);
    v("pauseButton", pauseButton);
    v("LockIcon", LockIcon);
    v("showHideForRecording", showHideForRecording);
    v("playerMark", playerMark);
    v("policeMark", policeMark);
    v("safeAreaTopInset", safeAreaTopInset);
}

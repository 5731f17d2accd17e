/*
 * Links the event bus to three labels and the "Kit" log channel. Start subscribes the handlers and
 * fills the labels, and from then on the events drive the changes. Delayed work runs in
 * coroutines: the report after a wave, the clearing of the status text and the reload after the
 * game ends. Status messages share one label and one clear timer, kept in statusClear_, so they
 * have to go through ShowStatus.
 */
#include "kit/KitSandboxHud.h"

#include <cstdio>

#include "engine/scene/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "kit/Damageable.h"
#include "kit/FreeCameraSwitcher.h"
#include "kit/GameManager.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(KitSandboxHud);

using Utilities::GameEvent;
using Utilities::GameEventHandler;

void KitSandboxHud::Start() {
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening("OnRunnerPickUp", GameEventHandler::Bind<&KitSandboxHud::OnPickUp>(this));
        bus->StartListening("OnRunnerLane", GameEventHandler::Bind<&KitSandboxHud::OnLane>(this));
        bus->StartListening("OnCameraMode", GameEventHandler::Bind<&KitSandboxHud::OnCameraMode>(this));
        bus->StartListening("OnStun", GameEventHandler::Bind<&KitSandboxHud::OnStun>(this));
        bus->StartListening("OnFireWave", GameEventHandler::Bind<&KitSandboxHud::OnFireWave>(this));
        bus->StartListening("OnGameOver", GameEventHandler::Bind<&KitSandboxHud::OnGameOver>(this));
    }
    // Pick-up events carry the running count, so the label needs a starting value until the first
    // one arrives.
    if (Engine::Label* label = pickUpsLabel.Get()) label->SetText("<sprite name=\"money\"> 0");
    // The switcher may have announced its first camera before this listened.
    if (Engine::Label* label = cameraLabel.Get()) {
        if (const auto* switcher = GetWorld().FindObjectOfType<FreeCameraSwitcher>()) label->SetText(switcher->CurrentName());
    }
    if (Engine::Label* label = statusLabel.Get()) label->SetText("");
}

void KitSandboxHud::Update() {
    if (!Engine::Input::GetKeyDown(Engine::KeyCode::Space)) return;
    // Only the event is raised here; the report starts in OnFireWave, so a wave fired from
    // elsewhere on the bus is reported in the same way.
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) bus->TriggerEvent("OnFireWave", {});
}

void KitSandboxHud::OnPickUp(GameEvent& event) {
    // The argument comes back as a pointer, null when there is no such value; the count then falls
    // back to 0.
    const int32_t* count = event.At(0).Value<int32_t>();
    const int n = count ? *count : 0;
    if (Engine::Label* label = pickUpsLabel.Get()) label->SetText("<sprite name=\"money\"> " + std::to_string(n));
    Core::Loggers::Debug::LogCh("Kit", "pick-up " + std::to_string(n));
}

void KitSandboxHud::OnLane(GameEvent& event) {
    const int32_t* lane = event.At(0).Value<int32_t>();
    Core::Loggers::Debug::LogCh("Kit", "runner lane " + std::to_string(lane ? *lane : 0));
}

void KitSandboxHud::OnCameraMode(GameEvent& event) {
    const std::string* name = event.At(0).Value<std::string>();
    if (Engine::Label* label = cameraLabel.Get()) label->SetText(name ? *name : std::string());
}

void KitSandboxHud::OnStun(GameEvent& event) {
    Damageable* stunned = event.At(0).Object<Damageable>();
    const std::string name = stunned ? stunned->gameObject()->Name() : std::string("?");
    Core::Loggers::Debug::LogCh("Kit", "stunned " + name);
    // The log line is written for whatever was stunned, but the status text is kept for the object
    // tagged "Player".
    if (stunned && stunned->gameObject()->CompareTag("Player")) ShowStatus("STUNNED!", 1.5f);
}

// Each wave starts its own report coroutine, so waves fired closer together than reportDelay still
// get one report each.
void KitSandboxHud::OnFireWave(GameEvent&) { StartCoroutine(ReportAfterWave()); }

Engine::Coroutine KitSandboxHud::ReportAfterWave() {
    co_await Engine::WaitForSeconds(reportDelay);
    // The source is looked up after the wait, so the distances use its position at report time.
    // Without a source they are measured from the world origin.
    Engine::GameObject* source = waveSource.Get();
    const Engine::Vector3 from = source ? source->transform().Position() : Engine::Vector3(0.0f);
    for (Damageable* d : GetWorld().FindObjectsOfType<Damageable>(true)) {
        const Engine::GameObject* object = d->gameObject();
        if (object->CompareTag("Player")) continue;
        const Stunable* stun = d->stunable.Get();
        char line[256];
        // snprintf cuts the text to fit the 256 bytes with its terminator, so a very long object
        // name shortens the line instead of overrunning the buffer.
        std::snprintf(line, sizeof line, "after wave: %s at %.1f m: heals %.0f/%.0f, stunned %s, killed %s",
                      object->Name().c_str(), Engine::Distance(object->transform().Position(), from), d->heals,
                      d->maxHeals, stun && stun->stunned ? "yes" : "no", d->wasKilled ? "yes" : "no");
        Core::Loggers::Debug::LogCh("Kit", std::string(line));
    }
}

void KitSandboxHud::OnGameOver(GameEvent& event) {
    const bool* win = event.At(0).Value<bool>();
    // A missing argument counts as a loss. The text lasts one second longer than the reload delay,
    // 4 s against 3 s by default, so it does not vanish before the level reloads.
    ShowStatus(win && *win ? "RUN COMPLETE!" : "GAME OVER", reloadDelay + 1.0f);
    Core::Loggers::Debug::LogCh("Kit", std::string("game over, win ") + (win && *win ? "yes" : "no"));
    // The flag keeps a repeated game-over event from starting a second reload; nothing sets it
    // back, as the reload is meant to end this scene.
    if (reloadDelay > 0.0f && !reloading_) {
        reloading_ = true;
        StartCoroutine(ReloadLater());
    }
}

Engine::Coroutine KitSandboxHud::ReloadLater() {
    co_await Engine::WaitForSeconds(reloadDelay);
    if (GameManager* manager = GameManager::Instance()) manager->ReloadScene();
}

void KitSandboxHud::ShowStatus(const std::string& text, float seconds) {
    Engine::Label* label = statusLabel.Get();
    if (!label) return;
    label->SetText(text);
    // The older timer has to go, or it would wipe the newer text: "STUNNED!" shown at 0 s would
    // clear at 1.5 s, even if "GAME OVER" had replaced it at 1 s.
    if (statusClear_) StopCoroutine(statusClear_);
    statusClear_ = StartCoroutine(ClearStatusLater(seconds));
}

Engine::Coroutine KitSandboxHud::ClearStatusLater(float seconds) {
    co_await Engine::WaitForSeconds(seconds);
    if (Engine::Label* label = statusLabel.Get()) label->SetText("");
    // Forgetting the handle tells ShowStatus that no timer is left to stop.
    statusClear_ = {};
}

// Only the authored settings are visited; the status timer and the reload flag belong to the
// running level.
void KitSandboxHud::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("pickUpsLabel", pickUpsLabel);
    v("cameraLabel", cameraLabel);
    v("statusLabel", statusLabel);
    v("waveSource", waveSource);
    v("reportDelay", reportDelay);
    v("reloadDelay", reloadDelay);
}

}  // namespace QUILLMARK

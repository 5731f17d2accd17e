#pragma once
// Heads-up display and run report of the kit sandbox level: shows the runner's pick-ups, the
// active camera and the end of the run, writes one "[Kit]" log line per lane change, pick-up,
// stun and camera change, and after every wave ("OnFireWave") a line per damage taker with its
// distance from the wave source, health and stun. After the kit's "OnGameOver" it reloads the
// level once reloadDelay seconds have passed.

#include "engine/time/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Label.h"

namespace Utilities {
class GameEvent;
}

namespace QUILLMARK {

class KitSandboxHud : public Engine::Component {
public:
    Engine::Ref<Engine::Label> pickUpsLabel;
    Engine::Ref<Engine::Label> cameraLabel;
    Engine::Ref<Engine::Label> statusLabel;
    /// Where waves start; distances in the report are measured from it.
    Engine::Ref<Engine::GameObject> waveSource;
    /// Seconds after a wave when the report is written.
    float reportDelay = 0.8f;
    /// Seconds after the end of the game before the level reloads; 0 or less = no reload.
    float reloadDelay = 3.0f;

    void Start() override;
    /// Space fires a wave ("OnFireWave"), like the on-screen button.
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

    void OnPickUp(Utilities::GameEvent& event);
    void OnLane(Utilities::GameEvent& event);
    void OnCameraMode(Utilities::GameEvent& event);
    void OnStun(Utilities::GameEvent& event);
    void OnFireWave(Utilities::GameEvent& event);
    void OnGameOver(Utilities::GameEvent& event);

private:
    Engine::Coroutine ReportAfterWave();
    Engine::Coroutine ReloadLater();
    void ShowStatus(const std::string& text, float seconds);
    Engine::Coroutine ClearStatusLater(float seconds);

    Engine::CoroutineHandle statusClear_;
    bool reloading_ = false;
};

}  // namespace QUILLMARK

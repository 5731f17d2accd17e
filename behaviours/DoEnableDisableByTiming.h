#pragma once
// Switches its targets on and off in a repeating cycle of `totalTime` seconds of game time: they
// are on between the shares x and y of the cycle (`enabableDisableTime`) and off for the rest.
// Optionally plays a catalogue sound at each switch and stops, off, after `cycleCount` cycles,
// calling `m_OnCycleEndEvent` once.

#include <memory>
#include <vector>

#include "data/SoundKinds.h"
#include "data/SoundSetting.h"
#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

class Sounds;

class DoEnableDisableByTiming : public Engine::Component {
public:
    /// Seconds of one cycle.
    float totalTime = 10.0f;
    /// (x, y): shares of the cycle at which the targets go on and off.
    Engine::Vector2 enabableDisableTime{0.25f, 0.35f};
    /// Cycles before it stops; 0 = unlimited.
    int cycleCount = 0;
    /// Objects to switch.
    std::vector<Engine::Ref<Engine::GameObject>> targets;
    /// Catalogue sounds played at the component when the targets go on / off; None = silent.
    PlayOn enableAudioType = PlayOn::None;
    PlayOn disableAudioType = PlayOn::None;
    /// Called once when the last cycle has switched the targets off.
    Engine::AuthoredEvent m_OnCycleEndEvent;

    /// The targets are in their on phase.
    bool CurrentState() const { return currentState_; }

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    int limitDisables_ = -1;
    float enableDuration_ = 0.0f;
    float disableDuration_ = 0.0f;
    double nextSwitch_ = 0.0;
    bool currentState_ = false;
    // Keeps the catalogue alive for the looked-up definition.
    std::shared_ptr<const Sounds> sounds_;
    const SoundSetting* enableSound_ = nullptr;
};

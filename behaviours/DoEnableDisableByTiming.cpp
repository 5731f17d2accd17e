/*
 * Start turns the authored cycle shares into two phase lengths and a first switch time, and Update
 * flips the phase whenever game time reaches nextSwitch_. Each flip schedules the next one, so
 * currentState_ and nextSwitch_ carry the whole cycle between frames. Start has to run first,
 * because Update relies on the lengths it computes.
 */
#include "behaviours/DoEnableDisableByTiming.h"

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/time/Time.h"
#include "engine/scene/Transform.h"
#include "loggers/Debug.h"
#include "services/Sound.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(DoEnableDisableByTiming);

void DoEnableDisableByTiming::Start() {
    // -1 stands for unlimited and 0 for used up, so an authored count below 1 must not be kept as
    // it is: a stored 0 would stop Update at once.
    limitDisables_ = cycleCount >= 1 ? cycleCount : -1;
    const float startDuration = enabableDisableTime.x * totalTime;
    // With the defaults (10 s, shares 0.25 and 0.35) the first switch on comes after 2.5 s, the on
    // phase lasts 1 s and the off phase 9 s.
    enableDuration_ = (enabableDisableTime.y - enabableDisableTime.x) * totalTime;
    disableDuration_ = totalTime - enableDuration_;
    if (targets.empty()) {
        Core::Loggers::Debug::LogError("Error[Initialization] The list of targets is empty script disabling");
        SetEnabled(false);
        return;
    }
    currentState_ = startDuration == 0.0f;
    // Starting off, the first switch comes at the start of the on window within the cycle;
    // starting on, after the on phase.
    nextSwitch_ = Engine::Time::State().time + (currentState_ ? enableDuration_ : startDuration);
    if (enableAudioType != PlayOn::None) {
        sounds_ = GameManager::SoundsAsset();
        enableSound_ = sounds_ ? sounds_->GetSoundByOrName(enableAudioType, "") : nullptr;
    }
}

void DoEnableDisableByTiming::Update() {
    if (limitDisables_ == 0 || Engine::Time::State().time < nextSwitch_) return;
    currentState_ = !currentState_;
    // Timed from the current frame, not from the old nextSwitch_, so a long frame causes one
    // switch and no burst of late ones.
    nextSwitch_ = Engine::Time::State().time + (currentState_ ? enableDuration_ : disableDuration_);
    for (const Engine::Ref<Engine::GameObject>& target : targets) {
        if (target) target->SetActive(currentState_);
    }
    if (currentState_) {
        if (enableAudioType != PlayOn::None) Sound::Play(enableSound_, transform().Position());
        return;
    }
    if (disableAudioType != PlayOn::None) Sound::Play(disableAudioType, transform().Position());
    // Only a switch off counts as a finished cycle: a count of 2 goes to 1, then 0, which invokes
    // the event and makes Update return early from then on. The -1 of an unlimited run is left
    // alone.
    if (limitDisables_ > 0 && --limitDisables_ == 0) m_OnCycleEndEvent.Invoke();
}

void DoEnableDisableByTiming::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("totalTime", totalTime);
    v("enabableDisableTime", enabableDisableTime);
    v("cycleCount", cycleCount);
    v("targets", targets);
    v("enableAudioType", enableAudioType);
    v("disableAudioType", disableAudioType);
    v("m_OnCycleEndEvent", m_OnCycleEndEvent);
}

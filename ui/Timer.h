#pragma once
// The level countdown: remaining time against the game clock, redrawn every frequencyOfUpdate
// seconds (not every frame), red at or below lowTime with one tick sound per shown second, and
// the time-up callbacks (authored first, then code) once when the time has run out. Main thread.

#include <functional>

#include "core/ICountdown.h"
#include "data/SoundSetting.h"
#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"
#include "engine/animation/Animator.h"
#include "engine/ui/Label.h"
#include "ui/TimeInterval.h"

class Timer : public Engine::Component, public ICountdown {
public:
    /// Icon pulse, restarted on start and on every low-time tick (optional).
    Engine::Ref<Engine::Animator> timerIconAnimation;
    Engine::Color defaultColor = Engine::Color::White();
    Engine::Color lowTimeColor{1.0f, 0.0f, 0.0f, 1.0f};
    float lowTime = 10.0f;
    bool run = true;
    /// Update the labels.
    bool visualizable = true;
    TimeInterval::VisualType visualType = TimeInterval::VisualType::DoubleDots;
    bool startTimerOnEnable = false;
    /// Seconds between redraws.
    float frequencyOfUpdate = 1.0f;
    bool isShowMilisec = true;
    bool isShowSeconds = true;
    bool isShowHoursIfZero = true;
    Engine::Ref<Engine::Label> mainLabel;
    /// Takes the colour only.
    Engine::Ref<Engine::Label> miliSecLabel;
    /// Code callback at time-up.
    std::function<void()> onTimeUpAction;
    /// Authored callback at time-up.
    Engine::AuthoredEvent onTimeUp;
    /// Game time of expiry, remaining seconds.
    float endTime = 0.0f;
    float totalLast = 0.0f;
    bool isLowTime = false;
    int prevSec = -1;
    /// Tick in low time: the catalogue's TimerAlarm once first updated (none without a catalogue).
    const SoundSetting* lowTimeTickSound = nullptr;
    TimeInterval timeInterval;

    bool ShowMilisec() const { return isShowMilisec; }
    void SetShowMilisec(bool value);
    Engine::AuthoredEvent& OnTimeUp() { return onTimeUp; }

    void SetTimerValue(float seconds);
    void StartTimer(float seconds, std::function<void()> onDone) override;
    /// Both continue with the remaining time.
    void StartTimer();
    void RunTimer();
    /// run = value; true also continues from the remaining time.
    void Pause(bool value);
    void StopTimer();
    void AddTime(float seconds);
    void setColor(const Engine::Color& color);
    void StartRunTimer();
    /// Remaining time against the clock; fires time-up on a negative remainder.
    void UpdateTimerValue();
    void UpdateVisual();
    /// Low-time ticks played so far (for tests and the run trace).
    int TickCount() const { return ticks_; }
    bool IsRunning() const;

    void Start() override;
    void OnEnable() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine UpdateLoop();

    Engine::CoroutineHandle loop_;
    int ticks_ = 0;
};

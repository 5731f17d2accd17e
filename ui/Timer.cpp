/*
 * Counts down to a deadline on the game clock: endTime holds the deadline, totalLast the
 * remainder, and one coroutine recomputes the second from the first until it reaches zero or run
 * turns false. The start and resume methods turn a remainder into a deadline before StartRunTimer
 * replaces that coroutine. Each recomputation goes through UpdateTimerValue, which may fire the
 * time-up callbacks and then redraws the labels if visualizable is set.
 */
#include "ui/Timer.h"

#include <cmath>

#include "core/GameManager.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "services/Sound.h"
#include "services/Sounds.h"

ENGINE_REGISTER_COMPONENT(Timer);
ENGINE_REGISTER_METHOD(Timer, StopTimer);
ENGINE_REGISTER_METHOD(Timer, RunTimer);
ENGINE_REGISTER_METHOD(Timer, SetTimerValue);
ENGINE_REGISTER_METHOD(Timer, AddTime);

void Timer::SetShowMilisec(bool value) {
    isShowMilisec = value;
    if (Engine::Label* label = miliSecLabel.Get()) label->gameObject()->SetActive(value);
}

void Timer::setColor(const Engine::Color& color) {
    if (Engine::Label* label = mainLabel.Get()) label->color = color;
    if (Engine::Label* label = miliSecLabel.Get()) label->color = color;
}

// The remainder is clamped before the callbacks run, so they read 0 and not a negative value; that
// zero also ends UpdateLoop. The redraw comes last and so shows any change the callbacks made to
// the timer.
void Timer::UpdateTimerValue() {
    totalLast = endTime - Engine::Time::GameTime();
    if (totalLast < 0.0f) {
        totalLast = 0.0f;
        onTimeUp.Invoke();
        if (onTimeUpAction) onTimeUpAction();
    }
    if (visualizable) UpdateVisual();
}

void Timer::SetTimerValue(float seconds) {
    totalLast = seconds;
    endTime = Engine::Time::GameTime() + seconds;
    setColor(seconds > lowTime ? defaultColor : lowTimeColor);
    UpdateTimerValue();
}

void Timer::AddTime(float seconds) {
    endTime += seconds;
    UpdateTimerValue();
}

void Timer::StartTimer(float seconds, std::function<void()> onDone) {
    SetTimerValue(seconds);
    // A null onDone keeps the action stored by an earlier start.
    if (onDone) onTimeUpAction = std::move(onDone);
    StartRunTimer();
}

void Timer::StartTimer() {
    // Time spent stopped doesn't count: with 42 s left, a restart at game time 160 sets endTime to
    // 202.
    endTime = Engine::Time::GameTime() + totalLast;
    StartRunTimer();
}

void Timer::RunTimer() { StartTimer(); }

// The flag means "run": false stops the loop at its next check, and true resumes from totalLast,
// which is the remainder at the last update.
void Timer::Pause(bool value) {
    run = value;
    if (value) {
        endTime = Engine::Time::GameTime() + totalLast;
        StartRunTimer();
    }
}

void Timer::StopTimer() { run = false; }

// The run flag alone proves nothing, as it starts out true, and loop_ keeps its handle after the
// loop ends, so the world is asked too.
bool Timer::IsRunning() const { return run && loop_ && GetWorld().Coroutines().IsRunning(loop_); }

void Timer::StartRunTimer() {
    run = true;
    // An inactive object gets run = true but no loop; endTime stays as it was set.
    if (!gameObject()->ActiveInHierarchy()) return;
    if (Engine::Animator* icon = timerIconAnimation.Get()) {
        if (icon->gameObject()->ActiveInHierarchy() && !icon->CurrentState().empty()) icon->Play(icon->CurrentState());
    }
    // A stopped loop may still be waiting out its interval, so it is replaced here to keep two
    // from updating at once.
    if (loop_) StopCoroutine(loop_);
    loop_ = StartCoroutine(UpdateLoop());
}

Engine::Coroutine Timer::UpdateLoop() {
    // Expiry is noticed at the first wake past the deadline. With 2.5 s and an interval of 1 s,
    // the updates see about 2.5, 1.5, 0.5 and then a negative remainder.
    while (totalLast > 0.0f && run) {
        UpdateTimerValue();
        co_await Engine::WaitForSeconds(frequencyOfUpdate);
    }
}

void Timer::UpdateVisual() {
    isLowTime = lowTime >= totalLast;
    if (isLowTime) setColor(lowTimeColor);
    // For 3725.5 s: whole is 3725, hour 1, min 62 - 60 = 2, sec 5 and millisec 500.
    const int whole = static_cast<int>(std::trunc(totalLast));
    timeInterval.hour = whole / 3600;
    timeInterval.min = whole / 60 - timeInterval.hour * 60;
    timeInterval.sec = whole % 60;
    timeInterval.millisec = static_cast<int>(std::trunc((totalLast - static_cast<float>(whole)) * 1000.0f));
    if (Engine::Label* label = mainLabel.Get()) {
        // Under a minute, zero hours are left out and seconds are forced on, so 45 s begins
        // "00:45" with DoubleDots even when isShowSeconds is off.
        label->SetText(timeInterval.ToString(visualType, totalLast >= 60.0f && isShowHoursIfZero,
                                             isShowSeconds || totalLast < 60.0f, true, isShowMilisec));
    }
    // With short intervals several redraws fall in one second: 9.75, 9.5 and 9.25 all give 9, and
    // only the first ticks.
    if (lowTimeTickSound && isLowTime && whole != prevSec) {
        Sound::Play(lowTimeTickSound, Engine::Vector3(0.0f));
        ++ticks_;
        if (Engine::Animator* icon = timerIconAnimation.Get()) {
            if (icon->gameObject()->ActiveInHierarchy() && !icon->CurrentState().empty()) icon->Play(icon->CurrentState());
        }
    }
    prevSec = whole;
}

void Timer::Start() {
    if (const ::Sounds* catalogue = GameManager::Sounds()) {
        lowTimeTickSound = catalogue->GetSoundByOrName(PlayOn::TimerAlarm, "TimerAlarm");
    }
    timeInterval = TimeInterval(0.0f);
    timeInterval.afterHourString = ":";
    timeInterval.afterMinString = ":";
    timeInterval.afterSecString.clear();
}

void Timer::OnEnable() {
    UpdateTimerValue();
    if (startTimerOnEnable) StartRunTimer();
}

void Timer::Reflect(Engine::FieldVisitor& v) {
    Component::Reflect(v);
    v("timerIconAnimation", timerIconAnimation);
    v("defaultColor", defaultColor);
    v("lowTimeColor", lowTimeColor);
    v("lowTime", lowTime);
    v("run", run);
    v("visualizable", visualizable);
    v("visualType", visualType);
    v("startTimerOnEnable", startTimerOnEnable);
    v("frequencyOfUpdate", frequencyOfUpdate);
    v("isShowMilisec", isShowMilisec);
    v("isShowSeconds", isShowSeconds);
    v("isShowHoursIfZero", isShowHoursIfZero);
    v("mainLabel", mainLabel);
    v("miliSecLabel", miliSecLabel);
    v("onTimeUp", onTimeUp);
}

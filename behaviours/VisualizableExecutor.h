#pragma once
// Base of gradual show and hide: `progress` runs from 0 (hidden) to 1 (shown) on the game clock,
// either at `speed` per second or over `duration` seconds for a full change, and each value is
// handed to SetBinaryValue for the subclass to apply (an alpha, a fill, ...). A new Show or Hide
// replaces the running change and continues from the current value, so hiding half-way reverses.
// The change ends when the object is deactivated or destroyed; `progress` is kept.

#include <array>
#include <utility>

#include "behaviours/IVisualizable.h"
#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/reflection/Reflection.h"

class VisualizableExecutor : public Engine::Component, public IVisualizable {
public:
    enum class State { Showed = 0, Showing = 1, Hided = 2, Hiding = 3 };
    enum class ExecuteType { Duration = 0, Speed = 1 };

    /// Visual value: 0 fully hidden, 1 fully shown.
    float progress = 0.0f;
    State state = State::Hided;
    ExecuteType executeType = ExecuteType::Duration;
    /// Change of `progress` per second in Speed mode.
    float speed = 0.0f;
    /// Seconds of a full change in Duration mode.
    float duration = 0.0f;

    /// Starts a change towards shown, replacing the running one.
    void Show() override;
    /// Starts a change towards hidden, replacing the running one.
    void Hide() override;
    /// Show() when `val`, else Hide().
    void ShowHide(bool val);
    /// Applies fully shown or hidden now and forgets the running change.
    void ShowHideImmediately(bool val);
    /// Shown, or on its way to or from being shown.
    bool IsView() const override { return state != State::Hided; }
    /// A change is under way.
    bool IsChanging() const;

    /// Derives `state` from `progress` and applies it, so authored values show as authored.
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;

protected:
    /// Applies a visual value (0 hidden .. 1 shown; may pass the ends for one frame in Speed mode).
    virtual void SetBinaryValue(float f) = 0;
    /// Reads the visual value back.
    virtual float GetBinaryValue() const = 0;

private:
    void StartChange(bool show);
    /// Takes the end value; the running change (if any) is already over.
    void Finish(bool shown);
    Engine::Coroutine ChangeBySpeed(bool show);
    Engine::Coroutine ChangeByDuration(bool show);

    Engine::CoroutineHandle change_;
};

template <>
struct Engine::EnumNames<VisualizableExecutor::State> {
    static constexpr std::array<std::pair<VisualizableExecutor::State, const char*>, 4> values{
        {{VisualizableExecutor::State::Showed, "Showed"},
         {VisualizableExecutor::State::Showing, "Showing"},
         {VisualizableExecutor::State::Hided, "Hided"},
         {VisualizableExecutor::State::Hiding, "Hiding"}}};
};

template <>
struct Engine::EnumNames<VisualizableExecutor::ExecuteType> {
    static constexpr std::array<std::pair<VisualizableExecutor::ExecuteType, const char*>, 2> values{
        {{VisualizableExecutor::ExecuteType::Duration, "Duration"},
         {VisualizableExecutor::ExecuteType::Speed, "Speed"}}};
};

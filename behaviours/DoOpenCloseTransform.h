#pragma once
// Moves a part (a door, a lid) between a closed and an open local position at `Speed` of the way
// per second of game time. A new Open or Close replaces the running movement and continues from
// the current `progress`; deactivating the object ends the movement where it is.

#include <array>
#include <utility>

#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Ref.h"

class DoOpenCloseTransform : public Engine::Component {
public:
    enum class State { Open = 0, Opening = 1, Close = 2, Closing = 3 };

    /// The moving part; the component's own object when authored without one.
    Engine::Ref<Engine::GameObject> openCloseObject;
    /// Local positions of the part when open and when closed.
    Engine::Vector3 posToOpen{0.0f};
    Engine::Vector3 posToClose{0.0f};
    /// Share of the way per second.
    float Speed = 1.0f;
    /// 0 closed .. 1 open.
    float progress = 0.0f;
    State state = State::Close;

    /// Starts moving towards open.
    void Open();
    /// Starts moving towards closed.
    void Close();
    /// Fully open.
    bool IsOpen() const { return state == State::Open; }
    /// Places the part at `p` of the way from closed to open.
    void SetPositionByProgress(float p);

    void Awake() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void StartMove(bool open);
    Engine::Coroutine Move(bool open);

    Engine::CoroutineHandle move_;
};

template <>
struct Engine::EnumNames<DoOpenCloseTransform::State> {
    static constexpr std::array<std::pair<DoOpenCloseTransform::State, const char*>, 4> values{
        {{DoOpenCloseTransform::State::Open, "Open"},
         {DoOpenCloseTransform::State::Opening, "Opening"},
         {DoOpenCloseTransform::State::Close, "Close"},
         {DoOpenCloseTransform::State::Closing, "Closing"}}};
};

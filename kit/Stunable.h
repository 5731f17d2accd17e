#pragma once
// A timed stun. Stun starts one that lasts its duration (sleepDuration for 0.1 s or less); while
// it lasts further stuns are ignored, so a stun is never extended or restarted. The start and the
// end are reported through stunChange (true, then false), the start also on the bus ("OnStun"
// with the linked Damageable). When loaded from a file without listeners, stunChange is given one
// for every IStunAutoSubscribe part of the object and its children.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/Component.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"

namespace QUILLMARK {
class Damageable;
}

class Stunable : public Engine::Component {
public:
    enum class StunType : int32_t { Freeze = 0, Pushed = 1, Stumbled = 2, Fell = 3 };

    /// Length of a stun asked for without one (0.1 s or less), seconds of game time.
    float sleepDuration = 5.0f;
    /// Stunned now; an object authored as stunned starts a stun of sleepDuration when it starts.
    bool stunned = false;
    /// Called with true when a stun starts and false when it ends.
    Engine::AuthoredEventOf<bool> stunChange;
    /// The damage taker on the same object, sent with "OnStun".
    Engine::Ref<QUILLMARK::Damageable> damageable;

    Engine::AuthoredEventOf<bool>& StunChange() { return stunChange; }

    /// Starts a stun of `duration` seconds; ignored while stunned. `type` does not change it.
    virtual void Stun(StunType type, float duration);
    /// Ends the stun now; nothing when not stunned.
    void UnStun();
    bool IsStunned() const { return stunned; }

    void Awake() override;
    void Start() override;
    /// A stun ends when the object is deactivated (its timer stops with it).
    void OnDisable() override;
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine StunRoutine(float duration);
    Engine::CoroutineHandle routine_;
};

template <>
struct Engine::EnumNames<Stunable::StunType> {
    static constexpr std::array<std::pair<Stunable::StunType, const char*>, 4> values{
        {{Stunable::StunType::Freeze, "Freeze"},
         {Stunable::StunType::Pushed, "Pushed"},
         {Stunable::StunType::Stumbled, "Stumbled"},
         {Stunable::StunType::Fell, "Fell"}}};
};

/*
 * Shakes the object by writing its local position each frame as an offset from the rest position
 * noted in Start, so offsets never pile up.
 */
#include "kit/ShockWaveShaking.h"

#include <cmath>

#include "engine/scene/ComponentRegistry.h"
#include "engine/time/Time.h"

namespace QUILLMARK {

ENGINE_REGISTER_COMPONENT(ShockWaveShaking);

void ShockWaveShaking::Start() {
    BaseWaveShockable::Start();
    nativeLocalPosition = transform().LocalPosition();
}

Engine::Coroutine ShockWaveShaking::PlayShockEffect(float power) {
    const float end = Engine::Time::GameTime() + duration;
    const float c = frequency > 0.0f ? 1.0f / frequency : 1.0f;
    while (Engine::Time::GameTime() < end && duration > 0.0f) {
        const float e = (end - Engine::Time::GameTime()) / duration;
        // e is the share of the shake left and c the length of one tooth in that share. With
        // frequency 4, c is 0.25; at e = 0.9 the remainder is 0.15, a is 0.6 and the offset is
        // 0.54 of amplitude × power.
        const float a = std::fmod(e, c) / c;
        transform().SetLocalPosition(nativeLocalPosition + e * (oscillationAmplitude * power * a));
        co_await Engine::NextFrame();
    }
    transform().SetLocalPosition(nativeLocalPosition);
}

void ShockWaveShaking::Reflect(Engine::FieldVisitor& v) {
    BaseWaveShockable::Reflect(v);
    v("oscillationAmplitude", oscillationAmplitude);
    v("frequency", frequency);
    v("ignoreMainShockCoef", ignoreMainShockCoef);
}

}  // namespace QUILLMARK

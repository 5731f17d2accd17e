#pragma once
// The emoji face above a car. It shows one emotion at a time for a given time; a request only
// replaces what is showing when its priority is higher (a knock-out's Sad, 80, is not replaced by
// another car's Shocked, 50; equal priorities never replace each other). Showing grows the face
// from zero scale, hiding shrinks it (DoShowHideByScale). The sprite of an emotion e >= 0 is
// entry e of the game manager's trollEmotions.

#include <array>
#include <cstdint>
#include <utility>

#include "behaviours/DoShowHideByScale.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/Ref.h"
#include "engine/reflection/Reflection.h"

namespace Engine {
class SpriteRenderer;
}
class LookOn;

class TrollFace : public DoShowHideByScale {
public:
    enum class TrollEmotion : int32_t {
        None = -2, Default = -1, Smile = 0, HeavySmile = 1, Cool = 2, Sleep = 3, zZz = 4, Fear = 5,
        Love = 6, Sad = 7, Shocked = 8, Shy = 9, BigSmile = 10
    };

    /// The face sprite; found on the object or its children when not authored.
    Engine::Ref<Engine::SpriteRenderer> spriteRenderer;
    /// Turns the face to the camera while an emotion shows.
    Engine::Ref<LookOn> lookOn;
    TrollEmotion currentEmotion = TrollEmotion::None;
    int32_t emotionPriority = 0;
    Engine::CoroutineHandle emotionCoroutine;

    /// Shows `emotion` for `time` seconds unless a stronger or equal one is showing; None hides
    /// the face whatever shows. An emotion without a sprite is reported and ignored.
    void ShowEmotion(TrollEmotion emotion, int32_t priority, float time);
    /// Hides at once: zero scale, no emotion, priority 0.
    void HideImmediately();

    void Awake() override;
    void OnDisable() override;
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void FindParts();
    Engine::Coroutine HideAfter(float time);
};

template <>
struct Engine::EnumNames<TrollFace::TrollEmotion> {
    using E = TrollFace::TrollEmotion;
    static constexpr std::array<std::pair<E, const char*>, 13> values{
        {{E::None, "None"}, {E::Default, "Default"}, {E::Smile, "Smile"}, {E::HeavySmile, "HeavySmile"},
         {E::Cool, "Cool"}, {E::Sleep, "Sleep"}, {E::zZz, "zZz"}, {E::Fear, "Fear"}, {E::Love, "Love"},
         {E::Sad, "Sad"}, {E::Shocked, "Shocked"}, {E::Shy, "Shy"}, {E::BigSmile, "BigSmile"}}};
};

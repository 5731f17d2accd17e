#pragma once
// The emoji a car's face shows. The face component (TrollFace) shows them by priority; the cars
// pick them (idle faces, crashes, jumps). Entry e >= 0 is sprite e of GameManager::trollEmotions;
// None means no face, Default has no sprite.

#include <array>
#include <cstdint>
#include <utility>

#include "engine/Reflection.h"

enum class TrollEmotion : int32_t {
    None = -2, Default = -1, Smile = 0, HeavySmile = 1, Cool = 2, Sleep = 3, zZz = 4, Fear = 5, Love = 6, Sad = 7,
    Shocked = 8, Shy = 9, BigSmile = 10
};

template <>
struct Engine::EnumNames<TrollEmotion> {
    static constexpr std::array<std::pair<TrollEmotion, const char*>, 13> values{{
        {TrollEmotion::None, "None"}, {TrollEmotion::Default, "Default"}, {TrollEmotion::Smile, "Smile"},
        {TrollEmotion::HeavySmile, "HeavySmile"}, {TrollEmotion::Cool, "Cool"}, {TrollEmotion::Sleep, "Sleep"},
        {TrollEmotion::zZz, "zZz"}, {TrollEmotion::Fear, "Fear"}, {TrollEmotion::Love, "Love"},
        {TrollEmotion::Sad, "Sad"}, {TrollEmotion::Shocked, "Shocked"}, {TrollEmotion::Shy, "Shy"},
        {TrollEmotion::BigSmile, "BigSmile"},
    }};
};

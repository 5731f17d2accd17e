#pragma once
// The weighted draw shared by drop tables and booster offers: a fixed number of entries is
// taken, sure entries (chance >= 100) first in random order, then weighted entries (chance in
// (0, 100)) without repeats, each by a uniform draw over the remaining total of chances.
// Uses the game's random source; allocates only the result.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Random.h"

namespace StorageData::WeightedDraw {

/// Index of the weighted pick: r drawn uniformly in [0, total]; the first entry whose running
/// sum of chances exceeds r, or the last one when none does (r at the very top of the range).
template <class T, class Chance>
size_t PickIndex(const std::vector<T>& list, float total, Chance chance) {
    const float r = Engine::Random::Range(0.0f, total);
    float runningSum = 0.0f;
    for (size_t i = 0; i < list.size(); ++i) {
        runningSum += chance(list[i]);
        if (r < runningSum) return i;
    }
    return list.size() - 1;
}

/// Removes one weighted pick from a non-empty `list` and lowers `total` by its chance.
template <class T, class Chance>
T SelectAndRemove(std::vector<T>& list, float& total, Chance chance) {
    const size_t index = PickIndex(list, total, chance);
    T picked = std::move(list[index]);
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    total -= chance(picked);
    return picked;
}

/// Up to `count` entries: uniformly random picks from `sure`, then weighted picks from
/// `weighted` (whose chances add up to `total`); `onWeighted` sees each weighted pick.
template <class T, class Chance, class OnWeighted>
std::vector<T> Select(std::vector<T> sure, std::vector<T> weighted, float total, int32_t count, Chance chance,
                      OnWeighted onWeighted) {
    std::vector<T> result;
    while (count > 0 && !sure.empty()) {
        const int32_t pick = Engine::Random::Range(0, static_cast<int32_t>(sure.size()));
        result.push_back(std::move(sure[static_cast<size_t>(pick)]));
        sure.erase(sure.begin() + pick);
        --count;
    }
    while (count > 0 && !weighted.empty()) {
        T entry = SelectAndRemove(weighted, total, chance);
        onWeighted(entry);
        result.push_back(std::move(entry));
        --count;
    }
    return result;
}

}  // namespace StorageData::WeightedDraw

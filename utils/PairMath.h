#pragma once
// Shared arithmetic of FloatRange and SizeRange: tolerant equality, exact equality, hash, length.

#include <bit>
#include <cmath>
#include <cstdint>

namespace Utils::PairMath {

/// Squared distance below 1e-10: differences in single precision, squares summed in double,
/// the sum compared in single precision.
inline bool NearlyEqual(float a1, float b1, float a2, float b2) {
    const float da = a1 - a2;
    const float db = b1 - b2;
    const double sum = static_cast<double>(da) * da + static_cast<double>(db) * db;
    return static_cast<float>(sum) < 1e-10f;
}

inline bool ExactlyEqual(float a, float b) { return a == b || (std::isnan(a) && std::isnan(b)); }

inline uint32_t FloatHash(float value) { return value == 0.0f ? 0u : std::bit_cast<uint32_t>(value); }

inline int32_t Hash(float a, float b) { return static_cast<int32_t>(FloatHash(a) ^ (FloatHash(b) << 2)); }

inline float SqrMagnitude(float a, float b) {
    return static_cast<float>(static_cast<double>(a) * a + static_cast<double>(b) * b);
}

}  // namespace Utils::PairMath

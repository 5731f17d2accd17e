/*
 * Compares, hashes and measures ranges by handing both components to PairMath, and prints them in
 * the current culture.
 */
#include "utils/FloatRange.h"

#include "utils/CompositeFormat.h"
#include "utils/NumberFormatter.h"
#include "utils/PairMath.h"

namespace Utils {

// Ranges equal within the tolerance can hash differently, as (0, 0) and (0.000001, 0) do; Equals
// is the comparison that goes with GetHashCode.
bool operator==(FloatRange a, FloatRange b) { return PairMath::NearlyEqual(a.min, a.max, b.min, b.max); }

bool FloatRange::Equals(const FloatRange& other) const {
    return PairMath::ExactlyEqual(min, other.min) && PairMath::ExactlyEqual(max, other.max);
}

int32_t FloatRange::GetHashCode() const { return PairMath::Hash(min, max); }

float FloatRange::SqrMagnitude() const { return PairMath::SqrMagnitude(min, max); }

std::string FloatRange::ToString() const {
    return CompositeFormat::Format(NumberCulture::Current(), "(min:{0:F1}, max:{1:F1})", min, max);
}

std::string FloatRange::ToString(std::string_view format) const {
    const NumberCulture& culture = NumberCulture::Current();
    return "(min:" + NumberFormatter::Format(min, format, culture) + ", max:" +
           NumberFormatter::Format(max, format, culture) + ")";
}

}  // namespace Utils

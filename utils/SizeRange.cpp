/*
 * Passes comparison, hash and length to PairMath and builds the texts with the formatting helpers.
 */
#include "utils/SizeRange.h"

#include "utils/CompositeFormat.h"
#include "utils/NumberFormatter.h"
#include "utils/PairMath.h"

namespace Utils {

// Not transitive: with equal heights, widths 0, 0.000008 and 0.000016 match as neighbours, but the
// first doesn't match the last.
bool operator==(SizeRange a, SizeRange b) { return PairMath::NearlyEqual(a.w, a.h, b.w, b.h); }

bool SizeRange::Equals(const SizeRange& other) const {
    return PairMath::ExactlyEqual(w, other.w) && PairMath::ExactlyEqual(h, other.h);
}

// Zero and negative zero hash alike, as Equals requires.
int32_t SizeRange::GetHashCode() const { return PairMath::Hash(w, h); }

float SizeRange::SqrMagnitude() const { return PairMath::SqrMagnitude(w, h); }

std::string SizeRange::ToString() const {
    return CompositeFormat::Format(NumberCulture::Current(), "(width:{0:F1}, height:{1:F1})", w, h);
}

std::string SizeRange::ToString(std::string_view format) const {
    const NumberCulture& culture = NumberCulture::Current();
    return "(width:" + NumberFormatter::Format(w, format, culture) + ", height:" +
           NumberFormatter::Format(h, format, culture) + ")";
}

}  // namespace Utils

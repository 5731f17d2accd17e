// The composite number formatter with arbitrary format strings: every text either formats or
// raises FormatError, never anything else, and no format makes an unbounded text.

#include <cmath>
#include <limits>
#include <string>

#include "FuzzSupport.h"
#include "utils/CompositeFormat.h"
#include "utils/FormatError.h"
#include "utils/NumberFormatter.h"

namespace {

Utils::NumberCulture German() {
    Utils::NumberCulture culture;
    culture.decimalSeparator = ",";
    culture.groupSeparator = ".";
    return culture;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSupport::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const Utils::NumberCulture german = German();
    // The first byte picks the culture; the rest is the format text.
    const Utils::NumberCulture& culture = (data[0] & 1) ? german : Utils::NumberCulture::Invariant();
    const std::string_view format = FuzzSupport::Text(data + 1, size - 1);
    // A field width (below a million) or a precision (at most 99) grows the text, but only
    // within limits: the shortest widened item, "{0,999999}", is ten characters.
    const size_t limit = 1'000'000 * (format.size() / 10 + 1) + 512 * format.size() + 4096;
    auto check = [&](const std::string& text) {
        if (text.size() > limit) FuzzSupport::Fail("formatted text longer than the format allows");
    };
    try {
        check(Utils::CompositeFormat::Format(culture, format, int64_t{-1234567}, 3.25, 1.5f, std::string("text"),
                                             std::numeric_limits<double>::quiet_NaN(), uint64_t{18446744073709551615u}));
    } catch (const Utils::FormatError&) {
    }
    const double doubles[] = {0.0, -0.0, 1234.5678, -1e300, 5e-324, std::numeric_limits<double>::infinity()};
    for (const double value : doubles) {
        try {
            check(Utils::NumberFormatter::Format(value, format, culture));
        } catch (const Utils::FormatError&) {
        }
    }
    const int64_t integers[] = {0, -1, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
    for (const int64_t value : integers) {
        try {
            check(Utils::NumberFormatter::Format(value, format, culture));
        } catch (const Utils::FormatError&) {
        }
    }
    try {
        check(Utils::NumberFormatter::Format(3.4028235e38f, format, culture));
    } catch (const Utils::FormatError&) {
    }
    return 0;
}

/*
 * Keeps one process-wide current culture in an optional: Current fills an empty slot from the
 * environment's locale, SetCurrent overwrites it, and ResetCurrent empties it so that the next
 * Current reads the locale again.
 */
#include "utils/NumberCulture.h"

#include <locale>
#include <optional>

namespace Utils {
namespace {

// A function-local static is built on first use, so the slot is ready whenever it is asked for.
std::optional<NumberCulture>& CurrentSlot() {
    static std::optional<NumberCulture> current;
    return current;
}

}  // namespace

const NumberCulture& NumberCulture::Invariant() {
    static const NumberCulture invariant;
    return invariant;
}

NumberCulture NumberCulture::FromLocale(const char* localeName) {
    NumberCulture culture;
    try {
        const std::locale locale(localeName);
        const auto& punct = std::use_facet<std::numpunct<char>>(locale);
        culture.decimalSeparator = std::string(1, punct.decimal_point());
        const std::string grouping = punct.grouping();
        // Locales without grouping (the "C" locale) still get the invariant separator.
        if (!grouping.empty() && grouping[0] > 0) culture.groupSeparator = std::string(1, punct.thousands_sep());
    } catch (const std::exception&) {
        // The std::locale constructor throws for a name it doesn't know.
        return Invariant();
    }
    return culture;
}

const NumberCulture& NumberCulture::Current() {
    std::optional<NumberCulture>& current = CurrentSlot();
    if (!current) current = FromLocale("");
    return *current;
}

void NumberCulture::SetCurrent(const NumberCulture& culture) { CurrentSlot() = culture; }

void NumberCulture::ResetCurrent() { CurrentSlot().reset(); }

}  // namespace Utils

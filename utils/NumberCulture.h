#pragma once
// Separators used when numbers are written or read: the invariant set ('.' and ',') that
// file formats and short money texts use, and the device's own set for texts shown to the player.

#include <string>

namespace Utils {

/// Decimal point, thousands separator and minus sign of one culture.
struct NumberCulture {
    std::string decimalSeparator = ".";
    std::string groupSeparator = ",";
    std::string negativeSign = "-";
    /// Decimals of "F", "N" and "P" when the format gives none.
    int defaultDecimals = 2;

    /// '.' as decimal point and ',' between thousands, whatever the device says.
    static const NumberCulture& Invariant();

    /// The device's culture: read once from the environment's locale (LC_ALL, LC_NUMERIC, LANG),
    /// the invariant set when that can't be read, or whatever SetCurrent gave last.
    static const NumberCulture& Current();

    /// Replaces the current culture (tests and a language setting use it). Main thread only.
    static void SetCurrent(const NumberCulture& culture);

    /// Goes back to the environment's locale.
    static void ResetCurrent();

    /// The culture of a named C++ locale ("de_DE.UTF-8"); the invariant set when it isn't installed.
    static NumberCulture FromLocale(const char* localeName);
};

}  // namespace Utils

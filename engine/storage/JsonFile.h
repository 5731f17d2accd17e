#pragma once
// Reading JSON data files with error lines that point at the fault.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace Engine {

/// Parses text; on failure logs "<label>:<line>:<column>: <what>" and returns nothing. A number
/// too large for a double ("1e400") is a fault of the file like any other and reported the same way.
std::optional<nlohmann::json> ParseJson(std::string_view text, const std::string& label);

/// Reads and parses a file; a missing file is reported as "<label>: can't open file".
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& label);

/// What ReadJsonNumber made of a value.
enum class JsonNumberRead {
    Ok,
    /// A floating-point target was given a finite number beyond its range; it holds the largest
    /// finite value of that sign.
    Clamped,
    NotANumber,
    /// An integer target was given a number with a fraction.
    NotWhole,
    /// An integer target was given a number outside its range.
    OutOfRange,
};

/// Reads a JSON number into T with every range check made before any conversion (converting an
/// out-of-range floating-point value is undefined behaviour). `out` changes only on Ok and Clamped.
/// Works with every nlohmann::basic_json flavour (ordered or not).
template <class T, class Json>
JsonNumberRead ReadJsonNumber(const Json& j, T& out) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    if (!j.is_number()) return JsonNumberRead::NotANumber;
    if constexpr (std::is_floating_point_v<T>) {
        const double d = j.template get<double>();
        constexpr double top = static_cast<double>(std::numeric_limits<T>::max());
        if (std::isnan(d)) return JsonNumberRead::NotANumber;
        if (d > top || d < -top) {
            out = d > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest();
            return JsonNumberRead::Clamped;
        }
        out = static_cast<T>(d);
        return JsonNumberRead::Ok;
    } else {
        using Limits = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            const uint64_t u = j.template get<uint64_t>();
            if (u > static_cast<uint64_t>(Limits::max())) return JsonNumberRead::OutOfRange;
            out = static_cast<T>(u);
            return JsonNumberRead::Ok;
        }
        if (j.is_number_integer()) {
            const int64_t i = j.template get<int64_t>();
            const bool fits = std::is_signed_v<T>
                ? i >= static_cast<int64_t>(Limits::min()) && i <= static_cast<int64_t>(Limits::max())
                : i >= 0 && static_cast<uint64_t>(i) <= static_cast<uint64_t>(Limits::max());
            if (!fits) return JsonNumberRead::OutOfRange;
            out = static_cast<T>(i);
            return JsonNumberRead::Ok;
        }
        const double d = j.template get<double>();
        if (!std::isfinite(d)) return JsonNumberRead::OutOfRange;
        if (std::trunc(d) != d) return JsonNumberRead::NotWhole;
        // 2^digits is exact in a double: T holds [-2^digits, 2^digits) (signed) or [0, 2^digits).
        const double limit = std::ldexp(1.0, Limits::digits);
        const double low = std::is_signed_v<T> ? -limit : 0.0;
        if (d < low || d >= limit) return JsonNumberRead::OutOfRange;
        out = static_cast<T>(d);
        return JsonNumberRead::Ok;
    }
}

}  // namespace Engine

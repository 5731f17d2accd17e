#pragma once
// Composite formatting in the .NET style: "{0}", "{1:F2}", "{0,-8}" (right- or left-aligned in
// a field of spaces), "{{" and "}}" for literal braces. The game's texts and log lines use it.

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "utils/FormatArg.h"
#include "utils/NumberCulture.h"

namespace Utils {

/// Substitutes numbered arguments into a format text.
class CompositeFormat {
public:
    /// Message of the failure for an unclosed or stray brace or a bad item.
    static constexpr const char* BAD_FORMAT = "Input string was not in a correct format.";
    /// Message of the failure for an item number without an argument.
    static constexpr const char* BAD_INDEX =
        "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";

    /// Appends format with args substituted. Raises FormatError (BAD_FORMAT, BAD_INDEX, or the
    /// number formatter's message); out then holds the text written so far.
    static void AppendList(std::string& out, std::string_view format, std::span<const FormatArg> args,
                           const NumberCulture& culture);

    /// AppendList into a new text.
    static std::string FormatList(std::string_view format, std::span<const FormatArg> args, const NumberCulture& culture);

    /// Formats any supported argument values (see MakeFormatArg).
    template <class... Args>
    static std::string Format(const NumberCulture& culture, std::string_view format, const Args&... args) {
        const std::array<FormatArg, sizeof...(Args)> list{MakeFormatArg(args)...};
        return FormatList(format, list, culture);
    }
};

}  // namespace Utils

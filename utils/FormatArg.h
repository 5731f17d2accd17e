#pragma once
// One argument of a composite format, kept by reference until the text is built: numbers keep
// their kind (so "D2" and "X" know an integer's width and a float prints as a float), texts their
// characters, and other types the way they write themselves (a `ToString(std::string_view format)`
// or `ToString()` member, or `operator<<`). A null pointer or a nullptr writes nothing.

#include <concepts>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "utils/NumberCulture.h"

namespace Utils {

/// A type-erased view of one format argument; it must not outlive the value it was made from.
class FormatArg {
public:
    /// Writes a custom value; format is the item's format text ("" when none).
    using Writer = void (*)(const void* object, std::string_view format, const NumberCulture& culture, std::string& out);

    /// An argument that writes nothing (a null object).
    FormatArg() = default;

    static FormatArg Signed(int64_t value, int bits) {
        FormatArg arg(Kind::Signed);
        arg.integer = value;
        arg.bits = bits;
        return arg;
    }
    static FormatArg Unsigned(uint64_t value) {
        FormatArg arg(Kind::Unsigned);
        arg.unsignedInteger = value;
        return arg;
    }
    static FormatArg Floating(double value, bool single) {
        FormatArg arg(single ? Kind::Single : Kind::Double);
        arg.floating = value;
        return arg;
    }
    static FormatArg Boolean(bool value) {
        FormatArg arg(Kind::Boolean);
        arg.integer = value ? 1 : 0;
        return arg;
    }
    static FormatArg Character(char value) {
        FormatArg arg(Kind::Character);
        arg.integer = value;
        return arg;
    }
    static FormatArg Text(std::string_view value) {
        FormatArg arg(Kind::Text);
        arg.text = value;
        return arg;
    }
    static FormatArg Custom(const void* object, Writer writer) {
        FormatArg arg(Kind::Custom);
        arg.object = object;
        arg.writer = writer;
        return arg;
    }

    /// Appends the argument written with an item format ("" for the default text). Numbers
    /// follow NumberFormatter (FormatError for a bad specifier); texts ignore the format;
    /// booleans write "True" / "False".
    void Append(std::string& out, std::string_view format, const NumberCulture& culture) const;

private:
    enum class Kind : uint8_t { Empty, Signed, Unsigned, Single, Double, Boolean, Character, Text, Custom };

    explicit FormatArg(Kind k) : kind(k) {}

    Kind kind = Kind::Empty;
    int bits = 64;
    union {
        int64_t integer = 0;
        uint64_t unsignedInteger;
        double floating;
        const void* object;
    };
    std::string_view text;
    Writer writer = nullptr;
};

template <class T>
concept FormatsWithSpecifier = requires(const T& value, std::string_view format) {
    { value.ToString(format) } -> std::convertible_to<std::string>;
};

template <class T>
concept FormatsItself = requires(const T& value) {
    { value.ToString() } -> std::convertible_to<std::string>;
};

template <class T>
concept Streamable = requires(std::ostream& stream, const T& value) { stream << value; };

template <class T>
FormatArg MakeFormatArg(const T& value);

namespace Detail {

template <class T>
void WriteCustom(const void* object, std::string_view format, const NumberCulture&, std::string& out) {
    const T& value = *static_cast<const T*>(object);
    if constexpr (FormatsWithSpecifier<T>) {
        if constexpr (FormatsItself<T>) {
            out += format.empty() ? std::string(value.ToString()) : std::string(value.ToString(format));
        } else {
            out += std::string(value.ToString(format));
        }
    } else if constexpr (FormatsItself<T>) {
        out += std::string(value.ToString());
    } else {
        std::ostringstream stream;
        stream << value;
        out += stream.str();
    }
}

}  // namespace Detail

/// Wraps a value for a composite format. Supported: bool, char, integers, float, double,
/// strings and string views, C strings, enums (as their number), pointers (null writes
/// nothing, otherwise the pointee), and types with ToString members or operator<<.
template <class T>
FormatArg MakeFormatArg(const T& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, bool>) {
        return FormatArg::Boolean(value);
    } else if constexpr (std::is_same_v<V, char>) {
        return FormatArg::Character(value);
    } else if constexpr (std::is_integral_v<V> && std::is_signed_v<V>) {
        return FormatArg::Signed(value, static_cast<int>(sizeof(V) * 8));
    } else if constexpr (std::is_integral_v<V>) {
        return FormatArg::Unsigned(value);
    } else if constexpr (std::is_same_v<V, float>) {
        return FormatArg::Floating(value, true);
    } else if constexpr (std::is_floating_point_v<V>) {
        return FormatArg::Floating(static_cast<double>(value), false);
    } else if constexpr (std::is_enum_v<V>) {
        return MakeFormatArg(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
        return FormatArg();
    } else if constexpr (std::is_convertible_v<const V&, std::string_view> && !std::is_pointer_v<V>) {
        return FormatArg::Text(std::string_view(value));
    } else if constexpr (std::is_same_v<V, const char*> || std::is_same_v<V, char*>) {
        return value == nullptr ? FormatArg() : FormatArg::Text(value);
    } else if constexpr (std::is_pointer_v<V>) {
        return value == nullptr ? FormatArg() : MakeFormatArg(*value);
    } else {
        static_assert(FormatsWithSpecifier<V> || FormatsItself<V> || Streamable<V>,
                      "a format argument needs ToString() or operator<<");
        return FormatArg::Custom(&value, &Detail::WriteCustom<V>);
    }
}

}  // namespace Utils

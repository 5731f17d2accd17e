/*
 * Expands a format text in one left-to-right pass: literal characters are copied, and each item is
 * parsed as an index, an optional width and an optional format, then handed to its FormatArg. The
 * helpers share one cursor, pos, passed by reference and left just after what they consumed.
 * Failures are thrown, and text written before the bad item stays in out.
 */
#include "utils/CompositeFormat.h"

#include "utils/FormatError.h"

namespace Utils {
namespace {

// Item numbers and field widths above this are treated as malformed.
constexpr int ITEM_LIMIT = 1000000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void SkipSpaces(std::string_view format, size_t& pos) {
    while (pos < format.size() && format[pos] == ' ') ++pos;
}

int ReadNumber(std::string_view format, size_t& pos) {
    if (pos >= format.size() || !IsDigit(format[pos])) throw FormatError(CompositeFormat::BAD_FORMAT);
    int value = 0;
    while (pos < format.size() && IsDigit(format[pos])) {
        value = value * 10 + (format[pos] - '0');
        // Checked after each digit, so value is below 1000000 before the next multiplication and
        // the int cannot overflow; 999999 is the largest number accepted.
        if (value >= ITEM_LIMIT) throw FormatError(CompositeFormat::BAD_FORMAT);
        ++pos;
    }
    return value;
}

}  // namespace

void CompositeFormat::AppendList(std::string& out, std::string_view format, std::span<const FormatArg> args,
                                 const NumberCulture& culture) {
    size_t pos = 0;
    std::string item;
    while (pos < format.size()) {
        const char c = format[pos];
        if (c == '}') {
            if (pos + 1 < format.size() && format[pos + 1] == '}') {
                out += '}';
                pos += 2;
                continue;
            }
            throw FormatError(BAD_FORMAT);
        }
        if (c != '{') {
            out += c;
            ++pos;
            continue;
        }
        if (pos + 1 < format.size() && format[pos + 1] == '{') {
            out += '{';
            pos += 2;
            continue;
        }
        ++pos;
        const int index = ReadNumber(format, pos);
        SkipSpaces(format, pos);
        int width = 0;
        bool leftAligned = false;
        if (pos < format.size() && format[pos] == ',') {
            ++pos;
            SkipSpaces(format, pos);
            if (pos < format.size() && format[pos] == '-') {
                leftAligned = true;
                ++pos;
            }
            width = ReadNumber(format, pos);
            SkipSpaces(format, pos);
        }
        std::string_view itemFormat;
        if (pos < format.size() && format[pos] == ':') {
            const size_t start = ++pos;
            while (pos < format.size() && format[pos] != '}') {
                // Braces cannot be escaped inside an item's format: the first '}' ends it, so
                // "{0:F2}}}" writes the number and then one literal '}'.
                if (format[pos] == '{') throw FormatError(BAD_FORMAT);
                ++pos;
            }
            itemFormat = format.substr(start, pos - start);
        }
        if (pos >= format.size() || format[pos] != '}') throw FormatError(BAD_FORMAT);
        ++pos;
        // Tested after the whole item is parsed, so a malformed item reports BAD_FORMAT even when
        // its index is out of range too.
        if (index >= static_cast<int>(args.size())) throw FormatError(BAD_INDEX);
        if (width == 0) {
            args[index].Append(out, itemFormat, culture);
            continue;
        }
        item.clear();
        args[index].Append(item, itemFormat, culture);
        // The width is a minimum, and longer text is kept whole. For "abc" in "{0,-8}" the padding
        // is 5 and follows the text; in "{0,8}" it comes first.
        const size_t padding = item.size() < static_cast<size_t>(width) ? width - item.size() : 0;
        if (!leftAligned) out.append(padding, ' ');
        out += item;
        if (leftAligned) out.append(padding, ' ');
    }
}

std::string CompositeFormat::FormatList(std::string_view format, std::span<const FormatArg> args,
                                        const NumberCulture& culture) {
    std::string out;
    AppendList(out, format, args, culture);
    return out;
}

}  // namespace Utils

/*
 * Writes one type-erased argument, its kind telling which stored member holds the value: numbers
 * go to NumberFormatter with format and culture, custom objects to their own writer.
 */
#include "utils/FormatArg.h"

#include "utils/NumberFormatter.h"

namespace Utils {

void FormatArg::Append(std::string& out, std::string_view format, const NumberCulture& culture) const {
    switch (kind) {
        case Kind::Empty: return;
        case Kind::Signed: NumberFormatter::AppendSigned(out, integer, bits, format, culture); return;
        case Kind::Unsigned: NumberFormatter::AppendUnsigned(out, unsignedInteger, format, culture); return;
        case Kind::Single: NumberFormatter::AppendFloating(out, floating, true, format, culture); return;
        case Kind::Double: NumberFormatter::AppendFloating(out, floating, false, format, culture); return;
        // Booleans and characters were both stored in the integer member, hence the test and the
        // cast here.
        case Kind::Boolean: out += integer != 0 ? "True" : "False"; return;
        case Kind::Character: out += static_cast<char>(integer); return;
        case Kind::Text: out += text; return;
        case Kind::Custom: writer(object, format, culture, out); return;
    }
}

}  // namespace Utils

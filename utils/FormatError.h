#pragma once
// The failure of a format string or a parsed text; its message says what was wrong.

#include <stdexcept>
#include <string>

namespace Utils {

/// Raised by the composite and numeric formatters for a malformed format or a missing argument.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Utils

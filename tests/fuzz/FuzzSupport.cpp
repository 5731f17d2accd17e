/*
 * Prints the broken property, bounded by the view's length, then aborts the process.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>

namespace FuzzSupport {

void Fail(std::string_view what) {
    std::fprintf(stderr, "fuzz property failed: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace FuzzSupport

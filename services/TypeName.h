/*
 * Turns a type's runtime name into its source spelling through the C++ ABI demangler and falls
 * back to the raw name when demangling fails.
 */
#pragma once
// Readable name of a C++ type for error lines ("Sound", "Utilities::EventManager").

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

inline std::string TypeName(const std::type_index& type) {
    int status = 0;
    // The demangler allocates its result with malloc, hence free as deleter.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(type.name());
}

template <class T>
std::string TypeName() {
    return TypeName(std::type_index(typeid(T)));
}

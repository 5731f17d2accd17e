/*
 * Supplies the parts of the JSON front that don't depend on the value's type. The templates in the
 * header run the blank check before parsing, and from their catch blocks they ask for the short
 * type name and hand it to one of the two reporters.
 */
#include "utils/Serializer.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/platform/Log.h"
#include "utils/CompositeFormat.h"
#include "utils/Converter.h"

namespace Utils {
namespace {

// Characters of the data quoted in a Deserialize error line.
constexpr size_t QUOTED_CHARACTERS = 200;

// Byte length of the first `count` UTF-8 characters.
size_t PrefixLength(std::string_view text, size_t count) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // This is the start of the character after the last wanted one, so no multi-byte
            // character is cut: count 1 on "éa" gives 2.
            if (characters == count) return i;
            ++characters;
        }
    }
    return text.size();
}

}  // namespace

bool Serializer::IsBlank(std::string_view data) {
    for (const char c : data) {
        if (!Converter::IsWhite(c)) return false;
    }
    return true;
}

std::string Serializer::ShortTypeName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    // A name that can't be demangled is used as it stands.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drop the namespaces of the outer name, keeping any template arguments whole.
    const size_t templateStart = name.find('<');
    // Searching backwards from '<' skips qualifiers inside the arguments:
    // "Utils::Box<Game::Score>" becomes "Box<Game::Score>".
    const size_t qualifier = name.rfind("::", templateStart);
    if (qualifier != std::string::npos) name.erase(0, qualifier + 2);
    return name;
}

void Serializer::ReportDeserializeFailure(const std::string& typeName, std::string_view data, const char* failure) {
    std::string quoted(data.substr(0, PrefixLength(data, QUOTED_CHARACTERS)));
    for (char& c : quoted) {
        if (c == '\n') c = ' ';
    }
    // The data goes in as an argument because its JSON braces would be read as placeholders inside
    // the format.
    Engine::Log::Error(CompositeFormat::Format(NumberCulture::Invariant(), "[JSON] Deserialize type {0} : '{1}' : {2}",
                                               typeName, quoted, failure));
}

void Serializer::ReportSerializeFailure(const std::string& typeName, const char* failure) {
    Engine::Log::Error(
        CompositeFormat::Format(NumberCulture::Invariant(), "[JSON] Serialize type {0} : {1}", typeName, failure));
}

}  // namespace Utils

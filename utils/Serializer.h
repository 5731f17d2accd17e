#pragma once
// The utility library's front to JSON. No failure escapes: reading gives the default value,
// writing gives "" (or, for SerializeSceneObject, skips the failing members), and each failure of
// Deserialize and Serialize writes exactly one error line, beginning with "[JSON] ", straight to
// the platform's error log (not through the logger, which may be muted or disabled).
//
// Reference loops are ignored: a pointer member whose pointee is already being written is left
// out instead of failing the write.

#include <exception>
#include <string>
#include <string_view>

#include <typeinfo>

#include "utils/JsonCodec.h"

namespace Utils {

/// Static JSON reading and writing of values described in JsonCodec.h.
class Serializer {
public:
    /// The value read from data; T{} for an empty (or blank) text without an error line, and T{}
    /// with the line "[JSON] Deserialize type <T> : '<first 200 characters of data, line feeds as
    /// blanks>' : <failure>" when the text is malformed or doesn't fit T. JSON null gives T{}.
    template <class T>
    static T Deserialize(std::string_view data) {
        if (IsBlank(data)) return T{};
        try {
            const OrderedJson json = OrderedJson::parse(data);
            T value{};
            if (!json.is_null()) JsonCodec<T>::Read(json, value);
            return value;
        } catch (const std::exception& failure) {
            ReportDeserializeFailure(TypeName<T>(), data, failure.what());
            return T{};
        }
    }

    /// A missing text counts as the empty text.
    template <class T>
    static T Deserialize(const char* data) {
        return Deserialize<T>(data == nullptr ? std::string_view() : std::string_view(data));
    }

    /// The JSON text of data; "" with the line "[JSON] Serialize type <T> : <failure>" when it
    /// can't be written (a text that is not valid UTF-8, for example).
    template <class T>
    static std::string Serialize(const T& data) {
        try {
            JsonWriteState state;
            const std::optional<OrderedJson> json = JsonCodec<T>::Write(data, state);
            return json ? json->dump() : std::string("null");
        } catch (const std::exception& failure) {
            ReportSerializeFailure(TypeName<T>(), failure.what());
            return {};
        }
    }

    /// The JSON text of a scene object's data for inspection: null values included, every member
    /// whose writing fails is skipped and writing goes on, so this always returns text and writes
    /// no error line.
    template <class T>
    static std::string SerializeSceneObject(const T& property) {
        JsonWriteState state;
        state.skipFailingMembers = true;
        try {
            const std::optional<OrderedJson> json = JsonCodec<T>::Write(property, state);
            return json ? json->dump() : std::string("null");
        } catch (const std::exception&) {
            // Only a value that is not a record can fail as a whole; it has no members to keep.
            return "null";
        }
    }

    /// The short name of T, without namespaces ("Score" for Game::Score).
    template <class T>
    static std::string TypeName() {
        return ShortTypeName(typeid(T).name());
    }

private:
    static bool IsBlank(std::string_view data);
    static std::string ShortTypeName(const char* mangled);
    static void ReportDeserializeFailure(const std::string& typeName, std::string_view data, const char* failure);
    static void ReportSerializeFailure(const std::string& typeName, const char* failure);
};

}  // namespace Utils

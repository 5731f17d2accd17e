#pragma once
// The JSON form of the values a Serializer writes and reads. Records declare their fields once,
// as a template so the same declaration also serves the engine's FieldVisitor:
//
//   struct Score {
//       std::string name;
//       int points = 0;
//       template <class V> void Reflect(V& v) { v("name", name); v("points", points); }
//   };
//
// Supported members: bool, numbers, std::string, enums (written as numbers), std::vector,
// std::map with string keys, std::optional (null when empty), std::shared_ptr / std::unique_ptr
// (null when empty, the pointee otherwise), raw pointers (written only), Engine vectors and
// colours ({"x":..,"y":..}, {"r":..,..}), and records as above. Members are written in their
// declaration order. Reading ignores unknown members and keeps defaults for missing ones.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/JsonFile.h"
#include "engine/platform/Log.h"
#include "engine/math/Math.h"

namespace Utils {

using OrderedJson = nlohmann::ordered_json;

/// A value that can't be read into its member; the message names the member path.
class JsonReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// State of one write: the objects being written (for the reference-loop rule) and whether a
/// failing member is skipped instead of failing the whole write.
struct JsonWriteState {
    std::vector<const void*> writing;
    bool skipFailingMembers = false;

    bool IsBeingWritten(const void* object) const {
        for (const void* entry : writing) {
            if (entry == object) return true;
        }
        return false;
    }
};

template <class T, class Enable = void>
struct JsonCodec;

/// Writes a record's fields into a JSON object, in declaration order.
class JsonFieldWriter {
public:
    JsonFieldWriter(OrderedJson& object, JsonWriteState& state) : object_(object), state_(state) {}

    template <class T>
    void operator()(const char* name, const T& field) {
        if (!state_.skipFailingMembers) {
            if (std::optional<OrderedJson> value = JsonCodec<T>::Write(field, state_)) object_[name] = std::move(*value);
            return;
        }
        // A member whose writing fails is left out and the writing goes on.
        try {
            if (std::optional<OrderedJson> value = JsonCodec<T>::Write(field, state_)) {
                (void)value->dump();  // texts that can't be written (bad UTF-8) fail here
                object_[name] = std::move(*value);
            }
        } catch (const std::exception&) {
        }
    }

private:
    OrderedJson& object_;
    JsonWriteState& state_;
};

/// Reads a record's fields from a JSON object; absent members keep their values.
class JsonFieldReader {
public:
    explicit JsonFieldReader(const OrderedJson& object) : object_(object) {}

    template <class T>
    void operator()(const char* name, T& field) {
        const auto found = object_.find(name);
        if (found == object_.end()) return;
        try {
            JsonCodec<T>::Read(*found, field);
        } catch (const JsonReadError& error) {
            throw JsonReadError(std::string(name) + (error.what()[0] == '[' || error.what()[0] == '.' ? "" : ": ") +
                                error.what());
        }
    }

private:
    const OrderedJson& object_;
};

namespace JsonDetail {

[[noreturn]] inline void Mismatch(const char* expected, const OrderedJson& got) {
    throw JsonReadError(std::string("expected ") + expected + ", got " + got.type_name() + " " + got.dump());
}

}  // namespace JsonDetail

template <>
struct JsonCodec<bool> {
    static std::optional<OrderedJson> Write(const bool& value, JsonWriteState&) { return OrderedJson(value); }
    static void Read(const OrderedJson& j, bool& value) {
        if (!j.is_boolean()) JsonDetail::Mismatch("true or false", j);
        value = j.get<bool>();
    }
};

/// Numbers. JSON has no infinity or NaN, and nlohmann writes them as null, which would not read
/// back into the member (and so cost the whole record): a non-finite value is written as the
/// nearest finite one (±largest for infinities, 0 for NaN). Reading clamps a floating-point member
/// given a number beyond its range ("1e39" into a float) to its largest finite value of that sign,
/// with a warning line, so the rest of the record is kept; integers must be whole and in range.
template <class T>
struct JsonCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::optional<OrderedJson> Write(const T& value, JsonWriteState&) {
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isnan(value)) return OrderedJson(T{0});
            if (std::isinf(value)) {
                return OrderedJson(value > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::lowest());
            }
        }
        return OrderedJson(value);
    }
    static void Read(const OrderedJson& j, T& value) {
        switch (Engine::ReadJsonNumber(j, value)) {
            case Engine::JsonNumberRead::Ok: return;
            case Engine::JsonNumberRead::Clamped:
                Engine::Log::Warning("[JSON] the number " + j.dump() + " is beyond the range of its member; read as " +
                                     OrderedJson(value).dump());
                return;
            case Engine::JsonNumberRead::NotANumber: JsonDetail::Mismatch("a number", j);
            case Engine::JsonNumberRead::NotWhole: JsonDetail::Mismatch("a whole number", j);
            case Engine::JsonNumberRead::OutOfRange: JsonDetail::Mismatch("a number in range", j);
        }
    }
};

template <>
struct JsonCodec<std::string> {
    static std::optional<OrderedJson> Write(const std::string& value, JsonWriteState&) { return OrderedJson(value); }
    static void Read(const OrderedJson& j, std::string& value) {
        if (j.is_null()) {
            value.clear();
            return;
        }
        if (!j.is_string()) JsonDetail::Mismatch("a text", j);
        value = j.get<std::string>();
    }
};

template <class E>
struct JsonCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    using Underlying = std::underlying_type_t<E>;
    static std::optional<OrderedJson> Write(const E& value, JsonWriteState&) { return OrderedJson(static_cast<Underlying>(value)); }
    static void Read(const OrderedJson& j, E& value) {
        Underlying number{};
        JsonCodec<Underlying>::Read(j, number);
        value = static_cast<E>(number);
    }
};

template <class T>
struct JsonCodec<std::vector<T>> {
    static std::optional<OrderedJson> Write(const std::vector<T>& value, JsonWriteState& state) {
        OrderedJson list = OrderedJson::array();
        for (const T& item : value) {
            if (std::optional<OrderedJson> written = JsonCodec<T>::Write(item, state)) list.push_back(std::move(*written));
        }
        return list;
    }
    static void Read(const OrderedJson& j, std::vector<T>& value) {
        if (j.is_null()) {
            value.clear();
            return;
        }
        if (!j.is_array()) JsonDetail::Mismatch("a list", j);
        std::vector<T> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                JsonCodec<T>::Read(j[i], items[i]);
            } catch (const JsonReadError& error) {
                throw JsonReadError("[" + std::to_string(i) + "]: " + error.what());
            }
        }
        value = std::move(items);
    }
};

template <class T>
struct JsonCodec<std::map<std::string, T>> {
    static std::optional<OrderedJson> Write(const std::map<std::string, T>& value, JsonWriteState& state) {
        OrderedJson object = OrderedJson::object();
        for (const auto& [key, item] : value) {
            if (std::optional<OrderedJson> written = JsonCodec<T>::Write(item, state)) object[key] = std::move(*written);
        }
        return object;
    }
    static void Read(const OrderedJson& j, std::map<std::string, T>& value) {
        if (!j.is_object()) JsonDetail::Mismatch("an object", j);
        std::map<std::string, T> items;
        for (auto it = j.begin(); it != j.end(); ++it) JsonCodec<T>::Read(it.value(), items[it.key()]);
        value = std::move(items);
    }
};

template <class T>
struct JsonCodec<std::optional<T>> {
    static std::optional<OrderedJson> Write(const std::optional<T>& value, JsonWriteState& state) {
        if (!value) return OrderedJson(nullptr);
        return JsonCodec<T>::Write(*value, state);
    }
    static void Read(const OrderedJson& j, std::optional<T>& value) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        T item{};
        JsonCodec<T>::Read(j, item);
        value = std::move(item);
    }
};

namespace JsonDetail {

// A pointee already being written is a reference loop: the member is left out.
template <class T>
std::optional<OrderedJson> WritePointee(const T* pointee, JsonWriteState& state) {
    if (pointee == nullptr) return OrderedJson(nullptr);
    if (state.IsBeingWritten(pointee)) return std::nullopt;
    return JsonCodec<T>::Write(*pointee, state);
}

}  // namespace JsonDetail

template <class T>
struct JsonCodec<std::shared_ptr<T>> {
    static std::optional<OrderedJson> Write(const std::shared_ptr<T>& value, JsonWriteState& state) {
        return JsonDetail::WritePointee<T>(value.get(), state);
    }
    static void Read(const OrderedJson& j, std::shared_ptr<T>& value) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        auto item = std::make_shared<T>();
        JsonCodec<T>::Read(j, *item);
        value = std::move(item);
    }
};

template <class T>
struct JsonCodec<std::unique_ptr<T>> {
    static std::optional<OrderedJson> Write(const std::unique_ptr<T>& value, JsonWriteState& state) {
        return JsonDetail::WritePointee<T>(value.get(), state);
    }
    static void Read(const OrderedJson& j, std::unique_ptr<T>& value) {
        if (j.is_null()) {
            value.reset();
            return;
        }
        auto item = std::make_unique<T>();
        JsonCodec<T>::Read(j, *item);
        value = std::move(item);
    }
};

/// Raw pointers are written like the pointee; reading leaves them alone (they own nothing).
template <class T>
struct JsonCodec<T*> {
    static std::optional<OrderedJson> Write(T* const& value, JsonWriteState& state) {
        return JsonDetail::WritePointee<std::remove_const_t<T>>(value, state);
    }
    static void Read(const OrderedJson&, T*&) {}
};

namespace JsonDetail {

// A vector or colour component, written like a float member (never null).
inline OrderedJson Component(float value) {
    JsonWriteState state;
    return *JsonCodec<float>::Write(value, state);
}

}  // namespace JsonDetail

template <>
struct JsonCodec<Engine::Vector2> {
    static std::optional<OrderedJson> Write(const Engine::Vector2& v, JsonWriteState&) {
        return OrderedJson{{"x", JsonDetail::Component(v.x)}, {"y", JsonDetail::Component(v.y)}};
    }
    static void Read(const OrderedJson& j, Engine::Vector2& v);
};

template <>
struct JsonCodec<Engine::Vector3> {
    static std::optional<OrderedJson> Write(const Engine::Vector3& v, JsonWriteState&) {
        return OrderedJson{{"x", JsonDetail::Component(v.x)}, {"y", JsonDetail::Component(v.y)},
                           {"z", JsonDetail::Component(v.z)}};
    }
    static void Read(const OrderedJson& j, Engine::Vector3& v);
};

template <>
struct JsonCodec<Engine::Color> {
    static std::optional<OrderedJson> Write(const Engine::Color& c, JsonWriteState&) {
        return OrderedJson{{"r", JsonDetail::Component(c.r)}, {"g", JsonDetail::Component(c.g)},
                           {"b", JsonDetail::Component(c.b)}, {"a", JsonDetail::Component(c.a)}};
    }
    static void Read(const OrderedJson& j, Engine::Color& c);
};

/// Records that declare `template <class V> void Reflect(V&)`.
template <class T>
concept ReflectsFields = requires(T& record, JsonFieldReader& reader) { record.Reflect(reader); };

template <ReflectsFields T>
struct JsonCodec<T> {
    static std::optional<OrderedJson> Write(const T& value, JsonWriteState& state) {
        OrderedJson object = OrderedJson::object();
        state.writing.push_back(&value);
        JsonFieldWriter writer(object, state);
        // Reflect is declared non-const because readers fill the same fields; the writer only reads them.
        const_cast<T&>(value).Reflect(writer);
        state.writing.pop_back();
        return object;
    }
    static void Read(const OrderedJson& j, T& value) {
        if (!j.is_object()) JsonDetail::Mismatch("an object", j);
        JsonFieldReader reader(j);
        value.Reflect(reader);
    }
};

}  // namespace Utils

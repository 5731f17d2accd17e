#pragma once
// Authored fields, declared once per type and used to load files, copy templates, remap
// references and list fields for validation:
//
//   void Reflect(FieldVisitor& v) override {   // components: after the base class's fields
//       Base::Reflect(v);
//       v("speed", speed);
//       v("target", target);               // Ref<GameObject> or Ref<SomeComponent>
//   }
//
// Plain records (nested in components or loaded as settings assets) declare a non-virtual
// `void Reflect(FieldVisitor&)` the same way. Enums are written by member name once they have an
// EnumNames<E> table; a number is accepted too.

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/storage/JsonFile.h"
#include "engine/math/Math.h"
#include "engine/scene/Ref.h"

namespace Engine {

using Json = nlohmann::json;

class GameObject;
class Component;

/// Name table of an enum: specialise with `static constexpr std::array<std::pair<E, const char*>, N> values`.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::values; };

/// Member name of an enum value, or "" when it has none.
template <NamedEnum E>
std::string_view EnumToString(E value) {
    for (const auto& [member, name] : EnumNames<E>::values) {
        if (member == value) return name;
    }
    return {};
}

/// Enum value of a member name; false when the name is unknown.
template <NamedEnum E>
bool EnumFromString(std::string_view text, E& value) {
    for (const auto& [member, name] : EnumNames<E>::values) {
        if (text == name) {
            value = member;
            return true;
        }
    }
    return false;
}

/// Where a field is being read from, how to resolve references, and where errors go.
class ReadContext {
public:
    /// File named in error lines.
    std::string file;
    /// Object path and field names, joined into error lines.
    std::vector<std::string> location;
    /// Object by the file-local id; nullptr if unknown.
    std::function<GameObject*(int64_t)> resolveLocal;
    /// Root object of another asset file ("templates/Sound"); nullptr if it can't be loaded.
    std::function<GameObject*(const std::string&)> resolveAsset;
    int errorCount = 0;

    /// Logs one error line naming the file, the object path and the field.
    void Error(std::string_view message);
};

/// How references are written out.
class WriteContext {
public:
    /// File-local id of an object, or -1 when it is not part of what is written.
    std::function<int64_t(const GameObject*)> idOf;
};

/// Original → copy, for objects and components of one copied hierarchy.
class RemapTable {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    /// The copy of `original`, or nullptr when it lies outside the copied hierarchy.
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

template <class T, class Enable = void>
struct FieldCodec;

class FieldVisitor {
public:
    enum class Mode { Read, Write, Gather, Copy, Remap, List };

    /// Fills fields from a JSON object; unknown keys are reported by Finish().
    static FieldVisitor Reader(const Json& object, ReadContext& context);
    static FieldVisitor Writer(Json& object, WriteContext& context);
    /// Collects field addresses of a source, then Copier assigns them in the same order.
    static FieldVisitor Gatherer(std::vector<void*>& addresses);
    static FieldVisitor Copier(const std::vector<void*>& addresses, const RemapTable& remap);
    /// Points references that lie inside a copied hierarchy at the copies.
    static FieldVisitor Remapper(const RemapTable& remap);
    static FieldVisitor Lister(std::vector<std::string>& names);

    Mode GetMode() const { return mode_; }

    template <class T>
    void operator()(const char* name, T& field);

    /// After a Read: reports every key of the JSON object that no field claimed. `ignored` lists
    /// keys that the caller itself handles ("type" of a component entry).
    void Finish(std::initializer_list<std::string_view> ignored = {});

private:
    explicit FieldVisitor(Mode mode) : mode_(mode) {}

    Mode mode_;
    const Json* in_ = nullptr;
    ReadContext* readContext_ = nullptr;
    std::vector<std::string_view> visited_;
    Json* out_ = nullptr;
    WriteContext* writeContext_ = nullptr;
    std::vector<void*>* gathered_ = nullptr;
    const std::vector<void*>* source_ = nullptr;
    size_t index_ = 0;
    const RemapTable* remap_ = nullptr;
    std::vector<std::string>* names_ = nullptr;
};

template <class T>
void FieldVisitor::operator()(const char* name, T& field) {
    switch (mode_) {
        case Mode::Read: {
            visited_.emplace_back(name);
            auto it = in_->find(name);
            if (it == in_->end()) return;
            readContext_->location.emplace_back(name);
            FieldCodec<T>::Read(*it, field, *readContext_);
            readContext_->location.pop_back();
            return;
        }
        case Mode::Write: (*out_)[name] = FieldCodec<T>::Write(field, *writeContext_); return;
        case Mode::Gather: gathered_->push_back(&field); return;
        case Mode::Copy:
            field = *static_cast<const T*>((*source_)[index_++]);
            FieldCodec<T>::Remap(field, *remap_);
            return;
        case Mode::Remap: FieldCodec<T>::Remap(field, *remap_); return;
        case Mode::List: names_->emplace_back(name); return;
    }
}

/// Short name of a JSON value's type for error lines ("number", "string", …).
std::string_view JsonTypeName(const Json& value);

// --- Codecs -------------------------------------------------------------------------------------

template <>
struct FieldCodec<bool> {
    static void Read(const Json& j, bool& value, ReadContext& context);
    static Json Write(const bool& value, WriteContext&) { return value; }
    static void Remap(bool&, const RemapTable&) {}
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const Json& j, T& value, ReadContext& context) {
        // The field keeps its value on every fault.
        T read = value;
        switch (ReadJsonNumber(j, read)) {
            case JsonNumberRead::Ok: value = read; return;
            case JsonNumberRead::NotANumber: context.Error("expected a number, got " + std::string(JsonTypeName(j))); return;
            case JsonNumberRead::NotWhole: context.Error("expected a whole number, got " + j.dump()); return;
            case JsonNumberRead::OutOfRange:
            case JsonNumberRead::Clamped:
                if constexpr (std::is_floating_point_v<T>) {
                    context.Error("the number " + j.dump() + " is beyond the range of a " +
                                  (sizeof(T) == sizeof(float) ? "float (about ±3.4e38)" : "double"));
                } else {
                    context.Error("the number " + j.dump() + " is out of range for this field (" +
                                  std::to_string(std::numeric_limits<T>::min()) + " to " +
                                  std::to_string(std::numeric_limits<T>::max()) + ")");
                }
                return;
        }
    }
    static Json Write(const T& value, WriteContext&) { return value; }
    static void Remap(T&, const RemapTable&) {}
};

template <>
struct FieldCodec<std::string> {
    static void Read(const Json& j, std::string& value, ReadContext& context);
    static Json Write(const std::string& value, WriteContext&) { return value; }
    static void Remap(std::string&, const RemapTable&) {}
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const Json& j, E& value, ReadContext& context) {
        if (j.is_number_integer()) {
            value = static_cast<E>(j.get<int64_t>());
            return;
        }
        if constexpr (NamedEnum<E>) {
            if (j.is_string()) {
                if (!EnumFromString(j.get<std::string>(), value)) {
                    context.Error("unknown member \"" + j.get<std::string>() + "\"");
                }
                return;
            }
        }
        context.Error("expected an enum member name or number, got " + std::string(JsonTypeName(j)));
    }
    static Json Write(const E& value, WriteContext&) {
        if constexpr (NamedEnum<E>) {
            const std::string_view name = EnumToString(value);
            if (!name.empty()) return std::string(name);
        }
        return static_cast<int64_t>(value);
    }
    static void Remap(E&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vector2> {
    static void Read(const Json& j, Vector2& value, ReadContext& context);
    static Json Write(const Vector2& value, WriteContext&) { return Json::array({value.x, value.y}); }
    static void Remap(Vector2&, const RemapTable&) {}
};

template <>
struct FieldCodec<Vector3> {
    static void Read(const Json& j, Vector3& value, ReadContext& context);
    static Json Write(const Vector3& value, WriteContext&) {
        return Json::array({value.x, value.y, value.z});
    }
    static void Remap(Vector3&, const RemapTable&) {}
};

/// Rotations: [x, y, z] Euler degrees or [x, y, z, w] quaternion; written as Euler degrees.
template <>
struct FieldCodec<Quaternion> {
    static void Read(const Json& j, Quaternion& value, ReadContext& context);
    static Json Write(const Quaternion& value, WriteContext&);
    static void Remap(Quaternion&, const RemapTable&) {}
};

/// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
    static void Read(const Json& j, Color& value, ReadContext& context);
    static Json Write(const Color& value, WriteContext&) {
        return Json::array({value.r, value.g, value.b, value.a});
    }
    static void Remap(Color&, const RemapTable&) {}
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const Json& j, std::vector<T>& value, ReadContext& context) {
        if (!j.is_array()) {
            context.Error("expected a list, got " + std::string(JsonTypeName(j)));
            return;
        }
        std::vector<T> items(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            context.location.push_back("[" + std::to_string(i) + "]");
            FieldCodec<T>::Read(j[i], items[i], context);
            context.location.pop_back();
        }
        value = std::move(items);
    }
    static Json Write(const std::vector<T>& value, WriteContext& context) {
        Json list = Json::array();
        for (const T& item : value) list.push_back(FieldCodec<T>::Write(item, context));
        return list;
    }
    static void Remap(std::vector<T>& value, const RemapTable& remap) {
        for (T& item : value) FieldCodec<T>::Remap(item, remap);
    }
};

template <class T, size_t N>
struct FieldCodec<std::array<T, N>> {
    static void Read(const Json& j, std::array<T, N>& value, ReadContext& context) {
        if (!j.is_array() || j.size() != N) {
            context.Error("expected a list of " + std::to_string(N) + " items");
            return;
        }
        for (size_t i = 0; i < N; ++i) {
            context.location.push_back("[" + std::to_string(i) + "]");
            FieldCodec<T>::Read(j[i], value[i], context);
            context.location.pop_back();
        }
    }
    static Json Write(const std::array<T, N>& value, WriteContext& context) {
        Json list = Json::array();
        for (const T& item : value) list.push_back(FieldCodec<T>::Write(item, context));
        return list;
    }
    static void Remap(std::array<T, N>& value, const RemapTable& remap) {
        for (T& item : value) FieldCodec<T>::Remap(item, remap);
    }
};

template <class T>
concept ReflectedRecord = !std::is_base_of_v<Object, T> && requires(T& record, FieldVisitor& visitor) {
    record.Reflect(visitor);
};

template <ReflectedRecord T>
struct FieldCodec<T> {
    static void Read(const Json& j, T& value, ReadContext& context) {
        if (!j.is_object()) {
            context.Error("expected an object, got " + std::string(JsonTypeName(j)));
            return;
        }
        FieldVisitor visitor = FieldVisitor::Reader(j, context);
        value.Reflect(visitor);
        visitor.Finish();
    }
    static Json Write(const T& value, WriteContext& context) {
        Json object = Json::object();
        FieldVisitor visitor = FieldVisitor::Writer(object, context);
        const_cast<T&>(value).Reflect(visitor);
        return object;
    }
    static void Remap(T& value, const RemapTable& remap) {
        FieldVisitor visitor = FieldVisitor::Remapper(remap);
        value.Reflect(visitor);
    }
};

namespace detail {
/// Resolves {"ref": id}, a bare id, {"asset": path} or a bare path to an object; nullptr + error otherwise.
GameObject* ResolveReferenceTarget(const Json& j, ReadContext& context, bool& isNull);
Json WriteReference(const GameObject* target, WriteContext& context);
}  // namespace detail

/// References: null, {"ref": localId} (or the bare id) inside a file, {"asset": "templates/X"}
/// (or the bare path) for the root of another asset file. A component reference resolves to the
/// first component of that type on the object.
template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const Json& j, Ref<T>& value, ReadContext& context);
    static Json Write(const Ref<T>& value, WriteContext& context);
    static void Remap(Ref<T>& value, const RemapTable& remap) {
        if (T* target = value.Get()) {
            if (Object* copy = remap.Find(target)) value = static_cast<T*>(copy);
        }
    }
};

}  // namespace Engine

#include "engine/reflection/Reflection.inl"

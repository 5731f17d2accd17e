/*
 * Turns JSON values into field values and reports what doesn't fit. Each factory makes a visitor
 * for one mode and sets just the pointers that mode uses; a type's Reflect then passes its fields
 * through it, and Finish closes a read by reporting leftover keys. The codecs here check a value
 * before assigning it, so a field keeps its old value on bad input and loading goes on. Problems
 * go through ReadContext::Error, which relies on callers pushing and popping the location around
 * each nested value.
 */
#include "engine/reflection/Reflection.h"

#include <algorithm>
#include <cstdio>

#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"

namespace Engine {

void ReadContext::Error(std::string_view message) {
    ++errorCount;
    std::string line = file.empty() ? std::string("<data>") : file;
    std::string where;
    for (const std::string& part : location) {
        // List indices attach without a dot: the parts "Door", "points", "[2]" become
        // "Door.points[2]".
        if (!where.empty() && part.front() != '[') where += '.';
        where += part;
    }
    if (!where.empty()) line += ": " + where;
    line += ": ";
    line += message;
    Log::Error(line);
}

// The visitor keeps pointers to the object and the context, so both must outlive it.
FieldVisitor FieldVisitor::Reader(const Json& object, ReadContext& context) {
    FieldVisitor visitor(Mode::Read);
    visitor.in_ = &object;
    visitor.readContext_ = &context;
    return visitor;
}

FieldVisitor FieldVisitor::Writer(Json& object, WriteContext& context) {
    FieldVisitor visitor(Mode::Write);
    visitor.out_ = &object;
    visitor.writeContext_ = &context;
    return visitor;
}

FieldVisitor FieldVisitor::Gatherer(std::vector<void*>& addresses) {
    FieldVisitor visitor(Mode::Gather);
    visitor.gathered_ = &addresses;
    return visitor;
}

// Addresses are untyped and matched by position alone. Source and copy must visit the same fields,
// with the same types, in the same order, or a field is assigned through a pointer to something
// else.
FieldVisitor FieldVisitor::Copier(const std::vector<void*>& addresses, const RemapTable& remap) {
    FieldVisitor visitor(Mode::Copy);
    visitor.source_ = &addresses;
    visitor.remap_ = &remap;
    return visitor;
}

FieldVisitor FieldVisitor::Remapper(const RemapTable& remap) {
    FieldVisitor visitor(Mode::Remap);
    visitor.remap_ = &remap;
    return visitor;
}

FieldVisitor FieldVisitor::Lister(std::vector<std::string>& names) {
    FieldVisitor visitor(Mode::List);
    visitor.names_ = &names;
    return visitor;
}

// Fields absent from the JSON also count as visited, so this must run after Reflect has passed
// every field; a key whose field comes later would be reported as unknown.
void FieldVisitor::Finish(std::initializer_list<std::string_view> ignored) {
    if (mode_ != Mode::Read || !in_->is_object()) return;
    for (auto it = in_->begin(); it != in_->end(); ++it) {
        const std::string& key = it.key();
        const bool known = std::find(visited_.begin(), visited_.end(), key) != visited_.end() ||
                           std::find(ignored.begin(), ignored.end(), key) != ignored.end();
        if (!known) {
            readContext_->location.push_back(key);
            readContext_->Error("unknown field");
            readContext_->location.pop_back();
        }
    }
}

std::string_view JsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::object: return "object";
        case Json::value_t::array: return "list";
        case Json::value_t::string: return "string";
        case Json::value_t::boolean: return "boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float: return "number";
        default: return "value";
    }
}

void FieldCodec<bool>::Read(const Json& j, bool& value, ReadContext& context) {
    if (j.is_boolean()) {
        // Besides true and false, the integers 0 and 1 are accepted; 2 and 1.0 are errors.
        value = j.get<bool>();
    } else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) {
        value = j.get<int64_t>() == 1;
    } else {
        context.Error("expected true or false, got " + std::string(JsonTypeName(j)));
    }
}

void FieldCodec<std::string>::Read(const Json& j, std::string& value, ReadContext& context) {
    if (j.is_string()) {
        value = j.get<std::string>();
    } else {
        context.Error("expected a string, got " + std::string(JsonTypeName(j)));
    }
}

namespace {

// Reads minCount to maxCount numbers into `out`, which must have room for maxCount. A fault midway
// leaves earlier elements written and `count` untouched, so callers read into a local array and
// assign the field only on true.
bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount, ReadContext& context,
                size_t& count) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        context.Error("expected a list of " + std::to_string(minCount) +
                      (minCount == maxCount ? "" : " to " + std::to_string(maxCount)) + " numbers");
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            context.Error("expected numbers in the list, got " + std::string(JsonTypeName(j[i])));
            return false;
        }
        // Clamped results are refused too, not just failed reads.
        if (ReadJsonNumber(j[i], out[i]) != JsonNumberRead::Ok) {
            context.Error("the number " + j[i].dump() + " is beyond the range of a float (about ±3.4e38)");
            return false;
        }
    }
    count = j.size();
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void FieldCodec<Vector2>::Read(const Json& j, Vector2& value, ReadContext& context) {
    float v[2];
    size_t n = 0;
    if (ReadFloats(j, v, 2, 2, context, n)) value = {v[0], v[1]};
}

void FieldCodec<Vector3>::Read(const Json& j, Vector3& value, ReadContext& context) {
    float v[3];
    size_t n = 0;
    if (ReadFloats(j, v, 3, 3, context, n)) value = {v[0], v[1], v[2]};
}

void FieldCodec<Quaternion>::Read(const Json& j, Quaternion& value, ReadContext& context) {
    float v[4];
    size_t n = 0;
    // Three numbers are Euler degrees, four a quaternion; `n` tells which form was read.
    if (!ReadFloats(j, v, 3, 4, context, n)) return;
    if (n == 3) {
        value = Euler(v[0], v[1], v[2]);
    } else {
        // The constructor takes w first while the file stores it last, hence v[3] in front.
        // Normalising makes hand-written values unit length: [0, 0, 0, 2] becomes the identity.
        value = glm::normalize(Quaternion(v[3], v[0], v[1], v[2]));
    }
}

Json FieldCodec<Quaternion>::Write(const Quaternion& value, WriteContext&) {
    const Vector3 e = EulerAngles(value);
    return Json::array({e.x, e.y, e.z});
}

void FieldCodec<Color>::Read(const Json& j, Color& value, ReadContext& context) {
    if (j.is_string()) {
        const std::string text = j.get<std::string>();
        const bool shapeOk = (text.size() == 7 || text.size() == 9) && text[0] == '#';
        // Alpha starts at 255, so the six-digit form is opaque.
        int bytes[4] = {0, 0, 0, 255};
        bool ok = shapeOk;
        // Each step takes the two digits after position i, skipping the '#'. For "#FF8000", i = 0,
        // 2, 4 gives 255, 128, 0, and the loop ends at i = 6 with alpha untouched.
        for (size_t i = 0; ok && i + 1 < text.size(); i += 2) {
            const int hi = HexDigit(text[i + 1]);
            const int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
            if (hi < 0 || lo < 0) ok = false;
            else bytes[i / 2] = hi * 16 + lo;
        }
        if (!ok) {
            context.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"" + text + "\"");
            return;
        }
        value = {bytes[0] / 255.0f, bytes[1] / 255.0f, bytes[2] / 255.0f, bytes[3] / 255.0f};
        return;
    }
    float v[4] = {0, 0, 0, 1};
    size_t n = 0;
    // List components are taken as they are, without clamping to 0..1.
    if (ReadFloats(j, v, 3, 4, context, n)) value = {v[0], v[1], v[2], n == 4 ? v[3] : 1.0f};
}

namespace detail {

// A null reference and a failed one both return nullptr; `isNull` tells them apart, and only the
// failure logs an error.
GameObject* ResolveReferenceTarget(const Json& j, ReadContext& context, bool& isNull) {
    isNull = false;
    if (j.is_null()) {
        isNull = true;
        return nullptr;
    }
    const Json* local = nullptr;
    const Json* asset = nullptr;
    // "ref" is looked at before "asset", so an object holding both uses "ref", even when its value
    // isn't an integer and ends in the error at the bottom.
    if (j.is_number_integer()) local = &j;
    else if (j.is_string()) asset = &j;
    else if (j.is_object() && j.contains("ref")) local = &j["ref"];
    else if (j.is_object() && j.contains("asset")) asset = &j["asset"];

    if (local && local->is_number_integer()) {
        // An unset resolver counts as an unknown object, as calling an empty std::function would
        // throw.
        GameObject* target = context.resolveLocal ? context.resolveLocal(local->get<int64_t>()) : nullptr;
        if (!target) context.Error("dangling reference to object id " + local->dump());
        return target;
    }
    if (asset && asset->is_string()) {
        const std::string path = asset->get<std::string>();
        GameObject* target = context.resolveAsset ? context.resolveAsset(path) : nullptr;
        if (!target) context.Error("dangling reference to asset \"" + path + "\"");
        return target;
    }
    context.Error("expected a reference ({\"ref\": id}, {\"asset\": path} or null), got " + j.dump());
    return nullptr;
}

Json WriteReference(const GameObject* target, WriteContext& context) {
    const int64_t id = context.idOf ? context.idOf(target) : -1;
    // A target outside what is being written becomes JSON null, as does every reference when idOf
    // is unset. The {"asset": path} form is never written here.
    if (id < 0) return nullptr;
    return Json{{"ref", id}};
}

}  // namespace detail
}  // namespace Engine

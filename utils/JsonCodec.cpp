/*
 * Reads vectors and colours from JSON objects component by component; a missing one keeps the
 * value already in the target, so {"x":5} read into (1, 2) gives (5, 2).
 */
#include "utils/JsonCodec.h"

namespace Utils {
namespace {

float Component(const OrderedJson& j, const char* name, float fallback) {
    const auto found = j.find(name);
    if (found == j.end()) return fallback;
    float value = fallback;
    JsonCodec<float>::Read(*found, value);
    return value;
}

void ExpectObject(const OrderedJson& j) {
    if (!j.is_object()) throw JsonReadError(std::string("expected an object, got ") + j.type_name() + " " + j.dump());
}

}  // namespace

void JsonCodec<Engine::Vector2>::Read(const OrderedJson& j, Engine::Vector2& v) {
    ExpectObject(j);
    // All components are read before the assignment, so one that throws leaves v as it was.
    v = {Component(j, "x", v.x), Component(j, "y", v.y)};
}

void JsonCodec<Engine::Vector3>::Read(const OrderedJson& j, Engine::Vector3& v) {
    ExpectObject(j);
    v = {Component(j, "x", v.x), Component(j, "y", v.y), Component(j, "z", v.z)};
}

void JsonCodec<Engine::Color>::Read(const OrderedJson& j, Engine::Color& c) {
    ExpectObject(j);
    c = {Component(j, "r", c.r), Component(j, "g", c.g), Component(j, "b", c.b), Component(j, "a", c.a)};
}

}  // namespace Utils

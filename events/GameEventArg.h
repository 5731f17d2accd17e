#pragma once
// One payload slot of a bus event: nothing, a boxed value (bool, 32-bit int, 32-bit float, 3D
// vector, text), a weak reference to a scene object or component, or any other copyable record.
// Readers ask for the type the event table documents for that position; a wrong type, a missing
// value or a destroyed object reads as nothing.

#include <any>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

#include "engine/math/Math.h"
#include "engine/scene/Object.h"
#include "engine/scene/Ref.h"

namespace Engine {
class FieldVisitor;
}

namespace Utilities {

class GameEventArg {
public:
    /// What a slot holds, in the order of the boxed kinds.
    enum class Kind { Empty, Bool, Int, Float, Vector3, Text, Object, Record };

    /// A record slot: the copy, its type and, for records that declare their fields, a call that
    /// hands them to a field visitor (so tools can write any record without knowing its type).
    struct RecordBox {
        std::any value;
        const std::type_info* type = nullptr;
        void (*reflect)(const std::any& value, Engine::FieldVisitor& visitor) = nullptr;
    };

    GameEventArg() = default;
    GameEventArg(bool value) : value_(value) {}
    GameEventArg(int32_t value) : value_(value) {}
    GameEventArg(float value) : value_(value) {}
    GameEventArg(const Engine::Vector3& value) : value_(value) {}
    GameEventArg(std::string value) : value_(std::move(value)) {}
    GameEventArg(const char* value) : value_(std::string(value)) {}
    /// A weak reference: reads as nothing once the object is destroyed.
    template <class T>
        requires std::is_base_of_v<Engine::Object, T>
    GameEventArg(T* object) : value_(Engine::Ref<Engine::Object>(object)) {}
    template <class T>
        requires std::is_base_of_v<Engine::Object, T>
    GameEventArg(const Engine::Ref<T>& object) : value_(Engine::Ref<Engine::Object>(object.Get())) {}

    /// Any other copyable record (a result container, a collision record).
    template <class T>
    static GameEventArg Record(T record) {
        GameEventArg arg;
        RecordBox box;
        box.value = std::any(std::move(record));
        box.type = &typeid(T);
        if constexpr (requires(T& r, Engine::FieldVisitor& v) { r.Reflect(v); }) {
            box.reflect = [](const std::any& value, Engine::FieldVisitor& visitor) {
                // Reflect only reads the fields when the visitor writes; it takes them by reference.
                const_cast<T*>(std::any_cast<T>(&value))->Reflect(visitor);
            };
        }
        arg.value_ = std::move(box);
        return arg;
    }

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    Kind GetKind() const { return static_cast<Kind>(value_.index()); }
    /// The referenced object while it lives (Kind::Object), else nullptr.
    Engine::Object* ObjectValue() const {
        const auto* ref = std::get_if<Engine::Ref<Engine::Object>>(&value_);
        return ref ? ref->Get() : nullptr;
    }
    /// The record slot (Kind::Record), else nullptr.
    const RecordBox* RecordValue() const { return std::get_if<RecordBox>(&value_); }

    /// The boxed value of type T, or nullptr when the slot holds something else.
    template <class T>
    const T* Value() const {
        if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                      std::is_same_v<T, Engine::Vector3> || std::is_same_v<T, std::string>) {
            return std::get_if<T>(&value_);
        } else {
            const RecordBox* box = std::get_if<RecordBox>(&value_);
            return box ? std::any_cast<T>(&box->value) : nullptr;
        }
    }

    /// The referenced object as T (dynamic type check), or nullptr when the slot holds no live T.
    template <class T>
        requires std::is_base_of_v<Engine::Object, T>
    T* Object() const {
        const auto* ref = std::get_if<Engine::Ref<Engine::Object>>(&value_);
        return ref ? dynamic_cast<T*>(ref->Get()) : nullptr;
    }

private:
    std::variant<std::monostate, bool, int32_t, float, Engine::Vector3, std::string, Engine::Ref<Engine::Object>,
                 RecordBox>
        value_;
};

}  // namespace Utilities

#pragma once
// Reference codec (needs the full GameObject type).

#include "engine/scene/GameObject.h"

namespace Engine {

template <class T>
void FieldCodec<Ref<T>>::Read(const Json& j, Ref<T>& value, ReadContext& context) {
    bool isNull = false;
    GameObject* object = detail::ResolveReferenceTarget(j, context, isNull);
    if (isNull) {
        value.Reset();
        return;
    }
    if (!object) return;  // already reported
    if constexpr (std::is_same_v<T, GameObject>) {
        value = object;
    } else {
        if (T* component = object->GetComponent<T>()) {
            value = component;
        } else {
            context.Error("referenced object '" + object->Name() + "' has no component of the needed type");
        }
    }
}

template <class T>
Json FieldCodec<Ref<T>>::Write(const Ref<T>& value, WriteContext& context) {
    T* target = value.Get();
    if (!target) return nullptr;
    if constexpr (std::is_same_v<T, GameObject>) {
        return detail::WriteReference(target, context);
    } else {
        return detail::WriteReference(target->gameObject(), context);
    }
}

}  // namespace Engine

#pragma once
// The first component of an object that implements an interface of the kit.

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace QUILLMARK {

template <class I>
I* FindInterface(const Engine::GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* found = dynamic_cast<I*>(component.get())) return found;
    }
    return nullptr;
}

}  // namespace QUILLMARK

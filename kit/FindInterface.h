#pragma once
// The first component of an object that implements an interface of the kit.

#include "engine/Component.h"
#include "engine/GameObject.h"

namespace QUILLMARK {

template <class I>
I* FindInterface(const Engine::GameObject& object) {
    for (const auto& component : object.Components()) {
        if (auto* found = dynamic_cast<I*>(component.get())) return found;
    }
    return nullptr;
}

}  // namespace QUILLMARK

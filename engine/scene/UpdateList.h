#pragma once
// Components that receive one per-frame hook. Removal during a walk leaves a hole that is
// compacted afterwards, and additions during a walk wait for the next walk, so the list can
// change from inside the hooks it calls.

#include <cstddef>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine {

class UpdateList {
public:
    explicit UpdateList(int Component::*slot) : slot_(slot) {}

    void Add(Component* component) {
        if (component->*slot_ >= 0) return;
        component->*slot_ = static_cast<int>(items_.size());
        items_.push_back(component);
    }

    void Remove(Component* component) {
        const int slot = component->*slot_;
        if (slot < 0) return;
        items_[static_cast<size_t>(slot)] = nullptr;
        component->*slot_ = -1;
        holes_ = true;
        if (walking_ == 0) Compact();
    }

    template <class F>
    void ForEach(F&& call) {
        ++walking_;
        const size_t count = items_.size();
        for (size_t i = 0; i < count; ++i) {
            if (Component* component = items_[i]) call(*component);
        }
        --walking_;
        if (walking_ == 0 && holes_) Compact();
    }

    size_t Size() const { return items_.size(); }
    /// Room for `count` components without growing.
    void Reserve(size_t count) { items_.reserve(count); }

private:
    void Compact() {
        size_t out = 0;
        for (Component* component : items_) {
            if (!component) continue;
            component->*slot_ = static_cast<int>(out);
            items_[out++] = component;
        }
        items_.resize(out);
        holes_ = false;
    }

    int Component::*slot_;
    std::vector<Component*> items_;
    int walking_ = 0;
    bool holes_ = false;
};

}  // namespace Engine

#pragma once
// The live components of one type, kept by the components themselves (Add when they wake,
// Remove when destroyed) in the order they were made (by instance id). Asking it gives what a
// search of the scenes for the type finds (woken ones, inactive ones too) in the search's order
// for objects made in scene order, without walking the scenes. Entries are weak: one freed
// without its destroy call (left behind by a teardown) reads as empty and is dropped.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/World.h"

namespace Engine {

template <class T>
class Roster {
public:
    void Add(T& member) {
        std::erase_if(entries_, [](const Entry& entry) { return !entry.member; });
        const int64_t id = member.InstanceId();
        auto at = std::lower_bound(entries_.begin(), entries_.end(), id, Before);
        if (at != entries_.end() && at->id == id) return;
        entries_.insert(at, Entry{id, Ref<T>(&member)});
    }

    void Remove(const T& member) {
        auto at = std::lower_bound(entries_.begin(), entries_.end(), member.InstanceId(), Before);
        if (at != entries_.end() && at->id == member.InstanceId()) entries_.erase(at);
    }

    /// Appends the members in `world`'s live scenes to `out`, in the order they were made.
    void Collect(const World& world, std::vector<Ref<T>>& out) const {
        const auto scenes = world.LiveScenes();
        for (const Entry& entry : entries_) {
            const T* member = entry.member.Get();
            if (!member) continue;
            const Scene* scene = member->gameObject()->GetScene();
            if (scene && (scene == scenes[0] || scene == scenes[1])) out.push_back(entry.member);
        }
    }

private:
    struct Entry {
        int64_t id;
        Ref<T> member;
    };
    static bool Before(const Entry& entry, int64_t id) { return entry.id < id; }
    std::vector<Entry> entries_;
};

}  // namespace Engine

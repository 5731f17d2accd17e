#pragma once
// Keeps exactly one of several groups of objects active and, at random intervals of game time,
// switches to another group picked at random. The current group index can live in the kit's
// named-integer memory, so several components with the same name share it.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/Ref.h"

class DoEnableGroupByRandomTiming : public Engine::Component {
public:
    /// One group of objects switched together.
    struct listObjects {
        std::vector<Engine::Ref<Engine::GameObject>> obj;
        void Reflect(Engine::FieldVisitor& v) { v("obj", obj); }
    };

    std::vector<listObjects> groups;
    /// Seconds between selections, drawn from [x, y].
    Engine::Vector2 durationRange{5.0f, 15.0f};
    /// Never pick the current group again.
    bool noReFalling = true;
    /// Name of the shared current index in the named-integer memory; empty = `currentIndexGroup`.
    std::string useGlobalMember;
    /// The current group when not shared; -1 = none.
    int currentIndexGroup = -1;

    /// The current group index (shared or own).
    int CurrentIndex() const;

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void SetCurrentIndex(int index);
    void Select();
    void SetGroupActive(int index, bool active);

    double nextSelection_ = 0.0;
    bool ready_ = false;
};

/*
 * Start turns the groups off and makes the first selection, and Update selects again each time the
 * drawn interval has passed. Select compares its draw with the current index, which is read and
 * written through CurrentIndex and SetCurrentIndex so that the rest of the code need not know
 * whether it is shared. With fewer than two groups ready_ stays false and Update does nothing.
 */
#include "behaviours/DoEnableGroupByRandomTiming.h"

#include <algorithm>

#include "engine/scene/ComponentRegistry.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "loggers/Debug.h"
#include "utils/Utils.h"

ENGINE_REGISTER_COMPONENT(DoEnableGroupByRandomTiming);

int DoEnableGroupByRandomTiming::CurrentIndex() const {
    if (useGlobalMember.empty()) return currentIndexGroup;
    // A shared name that was never stored means no group is current yet.
    using VarnelUtilities::Utils;
    return Utils::HasIntMem(useGlobalMember) ? Utils::GetIntMem(useGlobalMember) : -1;
}

void DoEnableGroupByRandomTiming::SetCurrentIndex(int index) {
    if (useGlobalMember.empty())
        currentIndexGroup = index;
    else
        VarnelUtilities::Utils::SetIntMem(useGlobalMember, index);
}

void DoEnableGroupByRandomTiming::Start() {
    if (groups.size() < 2) {
        Core::Loggers::Debug::LogError("Error! [SelectRandomGroup] Count of groups lower two groups (\"" +
                                       gameObject()->Name() + "\")");
        return;
    }
    // Select turns off only the current group, so groups left active in the scene have to be
    // cleared here.
    for (int i = 0; i < static_cast<int>(groups.size()); ++i) SetGroupActive(i, false);
    // A shared index starts from what is stored under its name (none when never stored); an own
    // index starts from none.
    if (useGlobalMember.empty()) currentIndexGroup = -1;
    ready_ = true;
    Select();
}

void DoEnableGroupByRandomTiming::Update() {
    if (ready_ && Engine::Time::State().time >= nextSelection_) Select();
}

void DoEnableGroupByRandomTiming::Select() {
    // Set before the early return below, so a draw that changes nothing still waits a full new
    // interval.
    nextSelection_ = Engine::Time::State().time + Engine::Random::Range(durationRange.x, durationRange.y);
    const int count = static_cast<int>(groups.size());
    const int current = CurrentIndex();
    int index = Engine::Random::Range(0, count);
    if (index == current) {
        if (!noReFalling) return;
        // Moves on to the next group and wraps at the end: with 3 groups, a repeated draw of 2
        // becomes 0.
        index = (index + 1) % count;
    }
    // The old group goes off before the new one goes on, so an object listed in both ends up
    // active.
    if (current != -1) SetGroupActive(current, false);
    SetGroupActive(index, true);
    SetCurrentIndex(index);
}

void DoEnableGroupByRandomTiming::SetGroupActive(int index, bool active) {
    if (groups.empty() || index < 0) return;
    const int last = static_cast<int>(groups.size()) - 1;
    // A shared index may come from a component with more groups, so it is clamped: a stored 5 with
    // 3 groups addresses group 2.
    for (const Engine::Ref<Engine::GameObject>& object : groups[std::min(index, last)].obj) {
        if (object) object->SetActive(active);
    }
}

void DoEnableGroupByRandomTiming::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("groups", groups);
    v("durationRange", durationRange);
    v("noReFalling", noReFalling);
    v("useGlobalMember", useGlobalMember);
    v("currentIndexGroup", currentIndexGroup);
}

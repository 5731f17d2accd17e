#pragma once
// A spawn point: on its bus event ("SpawnSingleOnAwake" when none is authored), and when it
// starts if emitOnStart, copies a random template of spawnObjects under its parent at its own
// place, at most limitEmits times (a negative limit: no limit).

#include <vector>

#include "behaviours/DoBaseOnEvent.h"
#include "engine/time/Coroutine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"

class DoBaseSpawn : public DoBaseOnEvent {
public:
    std::vector<Engine::Ref<Engine::GameObject>> spawnObjects;
    bool emitOnStart = false;
    int limitEmits = 1;
    Engine::Ref<Engine::GameObject> emitedObject;

    int LimitEmits() const { return limitEmits; }
    /// Stores the limit; 0 or less stops listening to the event, more listens (again).
    void SetLimitEmits(int value);
    /// A copy, or nullptr (limit used up, or no template: one error line). A test emission does
    /// not count against the limit.
    Engine::GameObject* Emit(bool testEmit);
    /// At the end of this frame destroys the last copy, then emits again (a test emission) when
    /// `andCreateAgain`, else forgets it.
    void ReSpawn(bool andCreateAgain);

    void Awake() override;
    void Start() override;
    void Do(Utilities::GameEvent* event) override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    Engine::Coroutine ReSpawnAtEndOfFrame(bool andCreateAgain);
};

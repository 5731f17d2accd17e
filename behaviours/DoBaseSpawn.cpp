/*
 * Copies a randomly picked template to the spawn point's place; Start, the bus event and a respawn
 * all end in Emit. limitEmits is the budget that Emit counts down, and emitedObject remembers the
 * latest copy so that a respawn can remove it.
 */
#include "behaviours/DoBaseSpawn.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/math/Random.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "events/EventManager.h"
#include "loggers/Debug.h"

ENGINE_REGISTER_COMPONENT(DoBaseSpawn);
ENGINE_REGISTER_METHOD(DoBaseSpawn, ReSpawn);

void DoBaseSpawn::Awake() {
    // The default name must be in place before the base Awake, which subscribes to whatever
    // doOnEvent holds.
    if (doOnEvent.empty()) doOnEvent = "SpawnSingleOnAwake";
    DoBaseOnEvent::Awake();
}

void DoBaseSpawn::Start() {
    if (emitOnStart) Emit(false);
}

void DoBaseSpawn::Do(Utilities::GameEvent*) { Emit(false); }

Engine::GameObject* DoBaseSpawn::Emit(bool testEmit) {
    // Only exactly zero stops here. A negative limit passes and is not counted down below, so it
    // does not run out.
    if (limitEmits == 0) return nullptr;
    const Engine::GameObject* original = nullptr;
    if (!spawnObjects.empty())
        original = spawnObjects[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(spawnObjects.size())))].Get();
    // Covers both an empty list and a picked reference whose object is missing.
    if (!original) {
        Core::Loggers::Debug::LogError("Unit prefab for emit in spawn point: \"" + gameObject()->Name() + "\" == null");
        return nullptr;
    }
    Engine::Transform* parent = transform().Parent();
    Engine::GameObject* copy =
        GetWorld().Instantiate(*original, transform().Position(), transform().Rotation(), parent);
    if (!copy) return nullptr;
    // The template may itself be inactive; the copy is switched on either way.
    copy->SetActive(true);
    if (limitEmits > 0 && !testEmit) --limitEmits;
    emitedObject = copy;
    return copy;
}

void DoBaseSpawn::SetLimitEmits(int value) {
    limitEmits = value;
    Utilities::EventManager* bus = Utilities::EventManager::Instance();
    if (!bus || doOnEvent.empty()) return;
    const auto handler = Utilities::GameEventHandler::Bind<&DoBaseSpawn::OnBusDo>(this);
    if (value <= 0) bus->StopListening(doOnEvent, handler);
    else bus->StartListening(doOnEvent, handler);
}

void DoBaseSpawn::ReSpawn(bool andCreateAgain) { StartCoroutine(ReSpawnAtEndOfFrame(andCreateAgain)); }

Engine::Coroutine DoBaseSpawn::ReSpawnAtEndOfFrame(bool andCreateAgain) {
    co_await Engine::EndOfFrame();
    if (Engine::GameObject* old = emitedObject.Get()) {
        // Out of sight at once; the world frees it at the end of the frame.
        old->SetActive(false);
        GetWorld().Destroy(old);
    }
    // The test emission leaves the budget alone: with limitEmits at 3, replacing a copy leaves it
    // at 3.
    if (andCreateAgain) Emit(true);
    else emitedObject.Reset();
}

void DoBaseSpawn::Reflect(Engine::FieldVisitor& v) {
    DoBaseOnEvent::Reflect(v);
    v("spawnObjects", spawnObjects);
    v("emitOnStart", emitOnStart);
    v("limitEmits", limitEmits);
}

// The shared group index that was never stored, timers that pass their scene object to authored
// callbacks, and the spawn, value, effect, wave, provocation and shrink-away components.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/DoAddValueToProgressBar.h"
#include "behaviours/DoAnimationTriggerOnEvent.h"
#include "behaviours/DoPlayEffect.h"
#include "behaviours/DoSpawnEffect.h"
#include "behaviours/PlayAnimOnEvent.h"
#include "engine/animation/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "behaviours/DoBaseSpawn.h"
#include "ui/AnimatedSlider.h"
#include "behaviours/DoChangeImageAlpha.h"
#include "behaviours/DoDestroyByScalingOnAttach.h"
#include "behaviours/DoDisableByBiggestValue.h"
#include "behaviours/DoEnableGroupByRandomTiming.h"
#include "behaviours/DoInvokeByTimerSingle.h"
#include "behaviours/DoProvocation.h"
#include "behaviours/DoTimerWithImageFill.h"
#include "behaviours/DoWave.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/scene/ObjectLoader.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "events/EventManager.h"
#include "kit/Damageable.h"
#include "kit/ShockWave.h"
#include "kit/ShockWavesManager.h"
#include "services/IPool.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"
#include "utils/Utils.h"

namespace {

using Engine::GameObject;

/// Records the scene objects authored callbacks hand it.
class ObjectSink : public Engine::Component {
public:
    std::vector<std::string> received;
    void Take(GameObject* object) { received.push_back(object ? object->Name() : "none"); }
};
ENGINE_REGISTER_COMPONENT(ObjectSink);
ENGINE_REGISTER_METHOD(ObjectSink, Take);

/// An animator state with its defaults.
Engine::AnimatorState State(const char* name) {
    Engine::AnimatorState state;
    state.name = name;
    return state;
}

/// A transition that fires on `trigger`.
Engine::AnimatorTransition OnTrigger(const char* from, const char* to, const char* trigger) {
    Engine::AnimatorTransition transition;
    transition.from = from;
    transition.to = to;
    transition.trigger = trigger;
    return transition;
}

class KitBehavioursTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        bus = world.CreateGameObject("Bus")->AddComponent<Utilities::EventManager>();
    }
    template <class T>
    T* MakeInactive(const std::string& name = "Do") {
        GameObject* object = world.CreateGameObject(name);
        object->SetActive(false);
        return object->AddComponent<T>();
    }
    Utilities::EventManager* bus = nullptr;
};

TEST_F(KitBehavioursTest, ASharedGroupNameNeverStoredMeansNoCurrentGroup) {
    const std::string name = "kitGroupsNeverStored";
    ASSERT_FALSE(VarnelUtilities::Utils::HasIntMem(name));
    EXPECT_EQ(VarnelUtilities::Utils::GetIntMem(name), 0) << "the plain read still reads 0";
    // Draw seeds until the first draw is group 0: with 0 read as current, it would be skipped.
    int seed = 0;
    for (; seed < 100; ++seed) {
        Engine::Random::InitState(static_cast<uint64_t>(seed));
        Engine::Random::Range(5.0f, 15.0f);  // the first wait is drawn before the group
        if (Engine::Random::Range(0, 3) == 0) break;
    }
    Engine::Random::InitState(static_cast<uint64_t>(seed));
    auto* chooser = MakeInactive<DoEnableGroupByRandomTiming>();
    chooser->groups.resize(3);
    for (auto& group : chooser->groups) group.obj.emplace_back(world.CreateGameObject("Member"));
    chooser->useGlobalMember = name;
    EXPECT_EQ(chooser->CurrentIndex(), -1);
    chooser->gameObject()->SetActive(true);
    Step();
    EXPECT_EQ(chooser->CurrentIndex(), 0) << "group 0 can be the first pick";
    EXPECT_TRUE(chooser->groups[0].obj[0]->ActiveSelf()) << "a group is shown at once";
    EXPECT_TRUE(VarnelUtilities::Utils::HasIntMem(name));
    EXPECT_EQ(VarnelUtilities::Utils::GetIntMem(name), 0);
}

TEST_F(KitBehavioursTest, TimersHandTheirSceneObjectToAuthoredCallbacks) {
    GameObject* sinkObject = world.CreateGameObject("Sink");
    auto* sink = sinkObject->AddComponent<ObjectSink>();
    auto* timer = MakeInactive<DoInvokeByTimerSingle>("Bomb timer");
    timer->duration = 0.1f;
    timer->doEvent.AddAuthoredListener(sinkObject, "ObjectSink", "Take");
    auto* fill = MakeInactive<DoTimerWithImageFill>("Fill timer");
    fill->duration = 0.1f;
    fill->doEvent.AddAuthoredListener(sinkObject, "ObjectSink", "Take");
    // A constant scene object authored in the listener wins over the event's own object.
    fill->doEvent.AddAuthoredListener(sinkObject, "ObjectSink", "Take", Engine::Ref<GameObject>(sinkObject));
    int plain = 0;
    timer->doEvent.AddListener([&] { ++plain; });
    timer->gameObject()->SetActive(true);
    fill->gameObject()->SetActive(true);
    StepSeconds(0.2f);
    EXPECT_EQ(sink->received, (std::vector<std::string>{"Bomb timer", "Fill timer", "Sink"}));
    EXPECT_EQ(plain, 1) << "code listeners that ignore the object still work";
}

TEST_F(KitBehavioursTest, AnAuthoredSceneObjectArgumentLoadsCopiesAndRemaps) {
    const char* text = R"({"objects": [
        {"id": 1, "name": "Sink", "components": [{"type": "ObjectSink"}]},
        {"id": 2, "name": "Timer", "components": [{"type": "DoInvokeByTimerSingle", "duration": 0.1,
            "doEvent": [{"target": {"ref": 1}, "component": "ObjectSink", "method": "Take", "argument": {"ref": 3}}]}],
         "children": [{"id": 3, "name": "Payload"}]}
    ]})";
    TestSupport::LogCapture log;
    Engine::ObjectLoader loader(world, "timer.json");
    auto roots = loader.LoadAll(Engine::Json::parse(text));
    ASSERT_EQ(roots.size(), 2u);
    for (GameObject* root : roots) world.Attach(*root, *world.ActiveScene());
    EXPECT_TRUE(log.Errors().empty()) << (log.Errors().empty() ? "" : log.Errors()[0]);
    StepSeconds(0.2f);
    auto* sink = roots[0]->GetComponent<ObjectSink>();
    ASSERT_EQ(sink->received, (std::vector<std::string>{"Payload"}));
    // A copy of the timer passes the copy's own child.
    GameObject* copy = world.Instantiate(*roots[1]);
    copy->transform().GetChild(0)->gameObject()->SetName("Copied payload");
    StepSeconds(0.2f);
    EXPECT_EQ(sink->received, (std::vector<std::string>{"Payload", "Copied payload"}));
}

TEST_F(KitBehavioursTest, ASpawnPointEmitsUpToItsLimitAndReportsAMissingTemplate) {
    GameObject* prefab = world.CreateGameObject("Coin");
    prefab->SetActive(false);
    GameObject* parent = world.CreateGameObject("Row");
    auto* spawn = MakeInactive<DoBaseSpawn>("Spawn");
    spawn->transform().SetParent(&parent->transform());
    spawn->transform().SetPosition({1, 2, 3});
    spawn->spawnObjects = {prefab};
    spawn->limitEmits = 2;
    spawn->gameObject()->SetActive(true);
    EXPECT_EQ(spawn->doOnEvent, "SpawnSingleOnAwake");
    for (int i = 0; i < 4; ++i) bus->TriggerEvent("SpawnSingleOnAwake", {});
    EXPECT_EQ(parent->transform().ChildCount(), 3) << "the spawn point and two copies";
    ASSERT_TRUE(spawn->emitedObject);
    EXPECT_EQ(spawn->emitedObject->transform().Position(), Engine::Vector3(1, 2, 3));
    EXPECT_TRUE(spawn->emitedObject->ActiveSelf());
    EXPECT_EQ(spawn->Emit(true), nullptr) << "an exhausted limit emits nothing, test or not";
    spawn->SetLimitEmits(-1);
    bus->TriggerEvent("SpawnSingleOnAwake", {});
    bus->TriggerEvent("SpawnSingleOnAwake", {});
    EXPECT_EQ(parent->transform().ChildCount(), 5) << "a negative limit: no limit";
    spawn->SetLimitEmits(3);
    bus->TriggerEvent("SpawnSingleOnAwake", {});
    EXPECT_EQ(parent->transform().ChildCount(), 7) << "a positive limit adds a second listener: two copies";
    EXPECT_EQ(spawn->LimitEmits(), 1);

    TestSupport::LogCapture log;
    auto* empty = MakeInactive<DoBaseSpawn>("Empty spawn");
    empty->gameObject()->SetActive(true);
    EXPECT_EQ(empty->Emit(false), nullptr);
    EXPECT_EQ(log.CountContaining("Unit prefab for emit in spawn point: \"Empty spawn\" == null"), 1);
}

TEST_F(KitBehavioursTest, TheBiggestValueSwitchDisablesBelowItsLevel) {
    const struct {
        float value;
        bool stays;
    } cases[] = {{1.0f, false}, {3.0f, true}, {5.0f, true}};
    for (const auto& c : cases) {
        auto* value = MakeInactive<DoDisableByBiggestValue>("Gate");
        value->enableOnLevel = 3.0f;
        value->gameObject()->SetActive(true);
        bus->TriggerEvent("DisableIfBiggestValue", {c.value});
        EXPECT_EQ(value->gameObject()->ActiveSelf(), c.stays) << c.value;
        world.Destroy(value->gameObject());
        Step();
    }
}

TEST_F(KitBehavioursTest, AProgressBarGrowsOnItsEventAndResetsOnTheOther) {
    auto* bar = world.CreateGameObject("Bar")->AddComponent<AnimatedSlider>();
    bar->range = {0.0f, 10.0f};
    auto* adder = MakeInactive<DoAddValueToProgressBar>("Adder");
    adder->doOnEvent = "Collected";
    adder->doResetOnEvent = "Restart";
    adder->progressBar = bar;
    adder->value = 2.5f;
    adder->gameObject()->SetActive(true);
    const float start = bar->ValueProgress();
    bus->TriggerEvent("Collected", {});
    bus->TriggerEvent("Collected", {});
    EXPECT_FLOAT_EQ(bar->ValueProgress(), start + 5.0f);
    adder->gameObject()->SetActive(false);
    bus->TriggerEvent("Collected", {});
    EXPECT_FLOAT_EQ(bar->ValueProgress(), start + 5.0f) << "ignored while inactive";
    bus->TriggerEvent("Restart", {});
    EXPECT_FLOAT_EQ(bar->ValueProgress(), bar->range.x) << "the reset is heard while inactive";

    TestSupport::LogCapture log;
    auto* unbound = MakeInactive<DoAddValueToProgressBar>("Unbound");
    unbound->doOnEvent = "Collected";
    unbound->gameObject()->SetActive(true);
    bus->TriggerEvent("Collected", {});
    bus->TriggerEvent("Collected", {});
    EXPECT_EQ(log.CountContaining("DoAddValueToProgressBar \"Unbound\""), 1);
}

TEST_F(KitBehavioursTest, AnimationTriggersAreSetOnTheEventAndTheTimedOneIsResetAgain) {
    GameObject* object = world.CreateGameObject("Jump");
    object->SetActive(false);
    auto* animator = object->AddComponent<Engine::Animator>();
    // Two states, so a set trigger has a transition to use.
    animator->states = {State("Idle"), State("Hop")};
    animator->transitions = {OnTrigger("Idle", "Hop", "Jump")};
    auto* byName = object->AddComponent<PlayAnimOnEvent>();
    byName->doOnEvent = "Go";
    GameObject* other = world.CreateGameObject("Door");
    other->SetActive(false);
    auto* doorAnimator = other->AddComponent<Engine::Animator>();
    doorAnimator->states = {State("Shut"), State("Open")};
    doorAnimator->transitions = {OnTrigger("Open", "Shut", "Slam")};  // never usable from Shut
    auto* timed = other->AddComponent<DoAnimationTriggerOnEvent>();
    timed->doOnEvent = "Go";
    timed->animator = doorAnimator;
    timed->triggerName = "Slam";
    timed->resetThisTriggerByDuration = 0.2f;
    object->SetActive(true);
    other->SetActive(true);
    Step();
    bus->TriggerEvent("Go", {});
    Step(2);
    EXPECT_EQ(animator->CurrentState(), "Hop") << "the trigger named after the object";
    StepSeconds(0.3f);
    doorAnimator->Play("Open");
    Step(2);
    EXPECT_EQ(doorAnimator->CurrentState(), "Open") << "the unused trigger was reset and fires no more";
    bus->TriggerEvent("Go", {});
    Step(2);
    EXPECT_EQ(doorAnimator->CurrentState(), "Shut") << "set again, it fires from Open";
}

TEST_F(KitBehavioursTest, EffectsPlayInPlaceOrAsCopiesThatGoAway) {
    GameObject* object = world.CreateGameObject("Sparks");
    object->SetActive(false);
    auto* own = object->AddComponent<Engine::ParticleSystem>();
    own->emissionRate = 30.0f;
    own->burstCount = 0;
    own->looping = true;
    own->playOnAwake = false;
    auto* play = object->AddComponent<DoPlayEffect>();
    play->doOnEvent = "Boom";
    GameObject* templateObject = world.CreateGameObject("Puff");
    templateObject->SetActive(false);
    templateObject->AddComponent<Engine::ParticleSystem>()->playOnAwake = false;
    auto* spawner = MakeInactive<DoSpawnEffect>("Chimney");
    spawner->doOnEvent = "Boom";
    spawner->transform().SetPosition({0, 7, 0});
    spawner->effectTemplate = templateObject->GetComponent<Engine::ParticleSystem>();
    spawner->lifeTime = 0.5f;
    object->SetActive(true);
    spawner->gameObject()->SetActive(true);
    ASSERT_EQ(play->effects.size(), 1u) << "its own effect when none is authored";
    bus->TriggerEvent("Boom", {});
    EXPECT_TRUE(own->IsPlaying());
    EXPECT_GE(own->ParticleCount(), 25) << "a second of emission at once";
    Engine::Ref<Engine::ParticleSystem> copy = spawner->lastSpawned;
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->transform().Position(), Engine::Vector3(0, 7, 0));
    EXPECT_TRUE(copy->IsPlaying());
    StepSeconds(0.6f);
    EXPECT_FALSE(copy) << "the copy removes itself";
}

TEST_F(KitBehavioursTest, ImageAlphaJumpsToItsStartAndFadesToItsEnd) {
    GameObject* object = world.CreateGameObject("Flash");
    object->SetActive(false);
    auto* image = object->AddComponent<Engine::Image>();
    image->color = {0.2f, 0.4f, 0.6f, 0.5f};
    auto* fade = object->AddComponent<DoChangeImageAlpha>();
    fade->doOnEvent = "Flash";
    fade->fromTo = {1.0f, 0.0f};
    fade->duration = 0.5f;
    object->SetActive(true);
    bus->TriggerEvent("Flash", {});
    EXPECT_FLOAT_EQ(image->color.a, 1.0f);
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_FLOAT_EQ(image->color.r, 0.2f) << "colour kept";
}

TEST_F(KitBehavioursTest, AWaveEmitterSpawnsItsWavesApartInTime) {
    GameObject* waveTemplate = world.CreateGameObject("WaveTemplate");
    waveTemplate->SetActive(false);
    waveTemplate->AddComponent<Engine::SphereCollider>()->SetIsTrigger(true);
    waveTemplate->AddComponent<QUILLMARK::ShockWave>();
    auto* manager = MakeInactive<QUILLMARK::ShockWavesManager>("Waves");
    manager->itemTemplate = waveTemplate;
    manager->gameObject()->SetActive(true);
    Step();
    auto* emitter = MakeInactive<DoWave>("Tower");
    emitter->doOnEvent = "Fire";
    emitter->power = 10;
    emitter->dist = 5;
    emitter->countSpawn = 3;
    emitter->durationSpawn = 0.15f;
    emitter->gameObject()->SetActive(true);
    Step();
    bus->TriggerEvent("Fire", {});
    EXPECT_EQ(emitter->WavesSpawned(), 1) << "the first at once";
    StepSeconds(0.1f);
    EXPECT_EQ(emitter->WavesSpawned(), 1);
    StepSeconds(0.1f);
    EXPECT_EQ(emitter->WavesSpawned(), 2) << "the second at 0.15 s";
    StepSeconds(0.15f);
    EXPECT_EQ(emitter->WavesSpawned(), 3) << "the third at 0.30 s";
    StepSeconds(0.5f);
    EXPECT_EQ(emitter->WavesSpawned(), 3);
}

class Brute : public Engine::Component, public QUILLMARK::IAttacker {
public:
    int priority = 0;
    bool attacking = false;
    std::vector<std::string> calls;
    int ActionPriority() const override { return priority; }
    void SetActionPriority(int p) override { priority = p; }
    GameObject* GetGameObject() override { return gameObject(); }
    bool Attack(Engine::Transform&, float) override { return true; }
    void StartAttacking(Engine::Transform& target, int p, float) override {
        calls.push_back("attack " + target.gameObject()->Name());
        priority = p;
        attacking = true;
    }
    void StopAttack() override {
        calls.push_back("stop");
        attacking = false;
        priority = 0;
    }
    bool IsAttacking() const override { return attacking; }
};

TEST_F(KitBehavioursTest, ProvocationDrawsAttackersOnItsLayerAndLetsThemGo) {
    GameObject* bait = world.CreateGameObject("Bait");
    bait->SetActive(false);
    bait->AddComponent<Engine::BoxCollider>()->SetIsTrigger(true);
    bait->GetComponent<Engine::BoxCollider>()->SetSize({4, 4, 4});
    auto* provocation = bait->AddComponent<DoProvocation>();
    bait->SetActive(true);
    auto makeBrute = [&](const std::string& name, int layer, float x) {
        GameObject* object = world.CreateGameObject(name);
        object->SetLayer(layer);
        object->transform().SetPosition({x, 0, 0});
        object->AddComponent<Engine::BoxCollider>();
        object->AddComponent<Engine::Rigidbody>()->SetIsKinematic(true);
        return object->AddComponent<Brute>();
    };
    Brute* drawn = makeBrute("Drawn", 30, 0);
    Brute* other = makeBrute("Other layer", 0, 0.5f);
    Brute* busy = makeBrute("Busy", 30, -0.5f);
    busy->attacking = true;
    busy->priority = 20;
    Step(3);
    EXPECT_EQ(drawn->calls, (std::vector<std::string>{"attack Bait"}));
    EXPECT_TRUE(other->calls.empty()) << "not on the provocation's layer";
    EXPECT_TRUE(busy->calls.empty()) << "already attacking with a priority above 0 and not above 50";
    drawn->transform().SetPosition({30, 0, 0});
    Step(8);
    EXPECT_EQ(drawn->calls, (std::vector<std::string>{"attack Bait", "stop"})) << "leaving stops it";
    drawn->transform().SetPosition({0, 0, 0});
    Step(3);
    provocation->StopProvocation();
    EXPECT_EQ(drawn->calls.back(), "stop");
    EXPECT_TRUE(provocation->attackers.empty());
}

/// A pool that only records what it is given back.
class RecordingPool : public Engine::Component, public IPool {
public:
    std::vector<std::string> put;
    void PutAllActiveObjectsOnScene() override {}
    void SetNewParentForActiveObjects(GameObject*) override {}
    void CreateObjects(int) override {}
    void ClearPool() override {}
    bool UpdatePreGenerateObjects() override { return false; }
    std::type_index GetType() const override { return typeid(RecordingPool); }
    std::type_index GetObjectsType() const override { return typeid(GameObject); }
    void Put(GameObject* object, bool withDeactivate) override {
        put.push_back(object->Name());
        if (withDeactivate) object->SetActive(false);
    }
    Engine::Component* TakeComponent(bool) override { return nullptr; }
    void PreGenerateObjectsImmediately(int, bool) override {}
};

TEST_F(KitBehavioursTest, ShrinkingAwayEndsInTheAuthoredPoolOrInDestruction) {
    GameObject* poolHolder = world.CreateGameObject("Debris pool");
    auto* pool = poolHolder->AddComponent<RecordingPool>();
    auto* pooled = MakeInactive<DoDestroyByScalingOnAttach>("Chip");
    pooled->duration = 0.2f;
    pooled->pool = poolHolder;
    auto* destroyed = MakeInactive<DoDestroyByScalingOnAttach>("Decal");
    destroyed->duration = 0.2f;
    destroyed->useCurve = true;
    destroyed->curve = Engine::AnimationCurve({{0, 0, 0, 0}, {1, 1, 0, 0}});
    Engine::Ref<GameObject> decal(destroyed->gameObject());
    pooled->gameObject()->SetActive(true);
    destroyed->gameObject()->SetActive(true);
    StepSeconds(0.1f);
    EXPECT_LT(pooled->transform().LocalScale().x, 1.0f);
    EXPECT_GT(pooled->transform().LocalScale().x, 0.0f);
    StepSeconds(0.3f);
    EXPECT_EQ(pool->put, (std::vector<std::string>{"Chip"}));
    EXPECT_FALSE(pooled->gameObject()->ActiveSelf());
    EXPECT_FALSE(decal) << "without a pool it is destroyed";
}

}  // namespace

// Damage, death by faction, stun and shock waves.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsQueries.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "events/EventManager.h"
#include "engine/render/Light.h"
#include "kit/Damageable.h"
#include "kit/LightEffects.h"
#include "kit/Damaging.h"
#include "core/FractionsManager.h"
#include "kit/GameManager.h"
#include "kit/Shakable.h"
#include "kit/ShockWave.h"
#include "kit/ShockWaveShaking.h"
#include "kit/ShockWavesManager.h"
#include "kit/ShockableLightEffect.h"
#include "kit/Stunable.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using QUILLMARK::BlowType;
using QUILLMARK::Damageable;
using QUILLMARK::Damaging;
using QUILLMARK::Fraction;
using QUILLMARK::Fractional;

// Base fixture of the tests below: a current world with an event bus in it, and an empty list of
// shakable objects. Targets come from Target(), and time passes only when a test calls Step or
// StepSeconds.
class CombatTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        bus = world.CreateGameObject("Bus")->AddComponent<Utilities::EventManager>();
        // The list is static and so outlives a single test; without clearing it, entries left by
        // an earlier test would spoil the checks on its size.
        QUILLMARK::GameManager::shakableObjects.clear();
    }
    /// A damage taker at `position`, with a stun when `stun` is set.
    Damageable* Target(const std::string& name, const Engine::Vector3& position, bool stun,
                       Damageable::DamageStunRules rules = Damageable::DamageStunRules::StunAndDamage) {
        Engine::GameObject* object = world.CreateGameObject(name);
        // The object stays inactive while it is put together, so that its collider, its optional
        // stun and the stun rules are all in place when the damage taker becomes active.
        object->SetActive(false);
        object->transform().SetPosition(position);
        object->AddComponent<Engine::BoxCollider>();
        if (stun) object->AddComponent<Stunable>();
        auto* d = object->AddComponent<Damageable>();
        d->stunRules = rules;
        object->SetActive(true);
        return d;
    }
    Utilities::EventManager* bus = nullptr;
};

// Starts from the default 100: two hits of 30 leave 40, and a hit of 40 then lands exactly on
// zero, the boundary between alive and dead. The extra hit afterwards shows that health does not
// go below zero.
TEST_F(CombatTest, HealthFallsWithHitsAndRunsOutOnce) {
    Damageable* d = Target("Crate", {0, 0, 0}, false);
    Step();
    EXPECT_FLOAT_EQ(d->heals, 100.0f);
    d->Damage(30, {1, 0, 0}, nullptr, 1, BlowType::Default);
    d->Damage(30, {1, 0, 0}, nullptr, 1, BlowType::Default);
    EXPECT_FLOAT_EQ(d->heals, 40.0f);
    EXPECT_TRUE(d->IsAlive());
    d->Damage(40, {1, 0, 0}, nullptr, 1, BlowType::Default);
    EXPECT_FALSE(d->IsAlive()) << "exactly no health left kills";
    d->Damage(40, {1, 0, 0}, nullptr, 1, BlowType::Default);
    EXPECT_FLOAT_EQ(d->heals, 0.0f) << "a dead taker ignores further hits";

    Damageable* one = Target("Glass", {0, 0, 0}, false);
    one->oneHitForDeath = true;
    // Set after activation but before the first step, which is when health is filled from
    // maxHeals. With 1000 health a hit of 0.5 can kill only through oneHitForDeath.
    one->maxHeals = 1000;
    Step();
    one->Damage(0.5f, {}, nullptr, 1, BlowType::Default);
    EXPECT_TRUE(one->wasKilled) << "any hit kills whatever the health";
}

TEST_F(CombatTest, BadDamageValuesAreRefusedWithOneLineEach) {
    Damageable* d = Target("Crate", {0, 0, 0}, false);
    Step();
    // The capture begins after the set-up step, so the count of two covers just the two refused
    // calls: one line for NaN, one for the negative value.
    TestSupport::LogCapture log;
    d->Damage(std::numeric_limits<float>::quiet_NaN(), {}, nullptr, 1, BlowType::Default);
    d->Damage(-5, {}, nullptr, 1, BlowType::Default);
    EXPECT_FLOAT_EQ(d->heals, 100.0f) << "NaN would poison the health; a negative value would heal";
    EXPECT_EQ(log.Errors().size(), 2u);
    d->Damage(10, {}, nullptr, 1, BlowType::Default);
    EXPECT_FLOAT_EQ(d->heals, 90.0f) << "the rest goes on";
}

TEST_F(CombatTest, StunInsteadOfDamageOnlyStunsForTheSleepDurationAndIgnoresHitsMeanwhile) {
    // The sleep duration is left at its default here, which the timing below takes to be 5 s.
    Damageable* d = Target("Guard", {0, 0, 0}, true, Damageable::DamageStunRules::StunInsteadOfDamage);
    Stunable* stun = d->stunable.Get();
    ASSERT_NE(stun, nullptr);
    std::vector<bool> changes;
    // Records every announced change. A second hit that restarted the stun would show up as
    // additional entries beside the single true and the single false.
    stun->stunChange.AddListener([&](const bool& v) { changes.push_back(v); });
    Step();
    d->Damage(50, {}, nullptr, 1, BlowType::Default);
    EXPECT_FLOAT_EQ(d->heals, 100.0f);
    EXPECT_TRUE(stun->stunned);
    EXPECT_FALSE(d->Collider()->Enabled()) << "a stun disables the taker's collider";
    // The second hit comes at 4 s and the last check at 5.1 s. A stun restarted by that hit would
    // last until 9 s and still be on at the check.
    StepSeconds(4.0f);
    d->Damage(50, {}, nullptr, 1, BlowType::Default);  // during the stun: not restarted, not extended
    StepSeconds(1.1f);
    EXPECT_FALSE(stun->stunned) << "ends 5 s after the first hit, not after the second";
    EXPECT_TRUE(d->Collider()->Enabled());
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    EXPECT_FLOAT_EQ(d->heals, 100.0f);
}

TEST_F(CombatTest, StunDurationsAndStacking) {
    Damageable* d = Target("Guard", {0, 0, 0}, true);
    Stunable* stun = d->stunable.Get();
    stun->sleepDuration = 2.0f;
    Step();
    // Each row pairs the requested length with the expected one, given a sleepDuration of 2 s.
    // Requests of 0.05 and 0.1 fall back to sleepDuration, so 0.1 itself still counts as too
    // short; 0.5 and 3 are used as given.
    const struct {
        float asked;
        float lasts;
    } cases[] = {{0.05f, 2.0f}, {0.1f, 2.0f}, {0.5f, 0.5f}, {3.0f, 3.0f}};
    for (const auto& c : cases) {
        stun->Stun(Stunable::StunType::Freeze, c.asked);
        ASSERT_TRUE(stun->stunned);
        // Ten seconds is longer than any row's expected length, so if this call were accepted the
        // stun would still be on at the final check.
        stun->Stun(Stunable::StunType::Fell, 10.0f);  // ignored while stunned
        // The end is bracketed by 0.05 s on both sides: for a request of 0.5 the stun must still
        // hold at 0.45 s and be over at 0.55 s.
        StepSeconds(c.lasts - 0.05f);
        EXPECT_TRUE(stun->stunned) << "asked " << c.asked;
        StepSeconds(0.1f);
        EXPECT_FALSE(stun->stunned) << "asked " << c.asked;
    }
    // With the fallback also zero, a request of zero has no length to take, so the stun must not
    // begin at all, not even for one frame.
    stun->sleepDuration = 0.0f;
    stun->Stun(Stunable::StunType::Freeze, 0.0f);
    EXPECT_FALSE(stun->stunned) << "no length at all: no stun";
    stun->sleepDuration = 2.0f;
    stun->Stun(Stunable::StunType::Freeze, 1.0f);
    // No step follows before the check: deactivation itself has to end the stun, since an inactive
    // object can't be relied on to count down its remaining second.
    stun->gameObject()->SetActive(false);
    EXPECT_FALSE(stun->stunned) << "the stun ends with its object instead of lasting for ever";
}

TEST_F(CombatTest, AStunIsAnnouncedOnTheBusWithItsDamageTaker) {
    class Listener : public Engine::Component {
    public:
        std::vector<Damageable*> heard;
        // The event's first argument is the damage taker, not the Stunable component, so handlers
        // of OnStun must read it as a Damageable.
        void On(Utilities::GameEvent& e) { heard.push_back(e.At(0).Object<Damageable>()); }
    };
    auto* listener = world.CreateGameObject("L")->AddComponent<Listener>();
    bus->StartListening("OnStun", Utilities::GameEventHandler::Bind<&Listener::On>(listener));
    Damageable* d = Target("Guard", {0, 0, 0}, true);
    Step();
    d->Damage(10, {}, nullptr, 1, BlowType::Default);
    // Lands while the first stun is still running. It takes health again, 100 − 10 − 10 = 80, but
    // starts no new stun and therefore sends no second event.
    d->Damage(10, {}, nullptr, 1, BlowType::Default);
    ASSERT_EQ(listener->heard.size(), 1u);
    EXPECT_EQ(listener->heard[0], d);
    EXPECT_FLOAT_EQ(d->heals, 80.0f) << "StunAndDamage takes health on every hit";
}

/// Factions, a dealer and targets of other factions standing in its volume.
class DamageByFactionTest : public CombatTest {
protected:
    // The base set-up has to come first because it makes the world current. The faction table is
    // then filled while its object is inactive, so the manager never becomes active with an empty
    // table.
    void SetUp() override {
        CombatTest::SetUp();
        Engine::GameObject* table = world.CreateGameObject("Fractions");
        table->SetActive(false);
        auto* manager = table->AddComponent<QUILLMARK::FractionsManager>();
        using F = Fraction::StandardFractions;
        using R = Fraction::Relation;
        // Builds one row of the table: a faction and how it regards the others. Rows are one-way,
        // so a relation from A to B says nothing about B to A.
        auto relate = [](F own, std::vector<std::pair<F, R>> to) {
            Fraction f(own);
            for (auto [other, relation] : to) f.relations.emplace_back(other, relation);
            return f;
        };
        // The dealers in these tests are all PredatorUnits, so the first row decides the results;
        // it holds a different relation for each kind of target. The other rows mostly state only
        // the relation of a faction to itself.
        manager->fractions = {
            relate(F::PredatorUnits, {{F::PredatorUnits, R::OnePart}, {F::PlayerUnits, R::Attack},
                                      {F::FreeUnits, R::Neutral}, {F::PredatorPlants, R::Afraid},
                                      {F::NonFractional, R::Attack}}),
            relate(F::PlayerUnits, {{F::PlayerUnits, R::OnePart}, {F::PredatorUnits, R::Attack}}),
            relate(F::FreeUnits, {{F::FreeUnits, R::OnePart}}),
            relate(F::PredatorPlants, {{F::PredatorPlants, R::OnePart}}),
            relate(F::NonFractional, {{F::NonFractional, R::OnePart}}),
        };
        table->SetActive(true);
    }
    Damageable* Member(const std::string& name, Fraction::StandardFractions f, float x) {
        Damageable* d = Target(name, {x, 0, 0}, false);
        // Trigger contacts need a body on one side.
        auto* body = d->gameObject()->AddComponent<Engine::Rigidbody>();
        // Kinematic, so that gravity does not pull the member out of the dealer's volume while the
        // test steps.
        body->SetIsKinematic(true);
        d->gameObject()->AddComponent<Fractional>()->fraction = f;
        return d;
    }
    // Makes a trigger volume at the origin, long enough along x to contain members placed between
    // −6 and 6. Damage and type are set before activation, so the dealer never runs with default
    // values. Members should exist and have stepped beforehand, as the tests do, so that their
    // entry is what starts the damage.
    Damaging* Dealer(Fraction::StandardFractions f, Damaging::DamageType type, float damage) {
        Engine::GameObject* object = world.CreateGameObject("Claws");
        object->SetActive(false);
        auto* box = object->AddComponent<Engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetSize({20, 2, 2});
        object->AddComponent<Fractional>()->fraction = f;
        auto* dealer = object->AddComponent<Damaging>();
        dealer->damage = damage;
        dealer->damageType = type;
        object->SetActive(true);
        return dealer;
    }
};

TEST_F(DamageByFactionTest, ADealerHurtsOnlyTheFactionsItMayDamageAndKillsThem) {
    using F = Fraction::StandardFractions;
    Damageable* player = Member("Player", F::PlayerUnits, -6);
    Damageable* plant = Member("Plant", F::PredatorPlants, -3);
    Damageable* free = Member("Free", F::FreeUnits, 3);
    Damageable* kin = Member("Kin", F::PredatorUnits, 6);
    Step();
    // A damage of 100 equals the members' full health, so a single touch is enough to kill, and
    // any member left at 100 was not hit at all.
    Damaging* dealer = Dealer(F::PredatorUnits, Damaging::DamageType::SingleTouch, 100);
    Step(3);
    EXPECT_TRUE(player->wasKilled) << "Attack";
    EXPECT_TRUE(plant->wasKilled) << "Afraid";
    EXPECT_FALSE(free->wasKilled) << "Neutral";
    EXPECT_FLOAT_EQ(free->heals, 100.0f);
    EXPECT_FLOAT_EQ(kin->heals, 100.0f) << "OnePart";
    (void)dealer;
}

TEST_F(DamageByFactionTest, ARepeatingDealerHitsEveryFrameFromEntryUntilTheTargetIsGone) {
    using F = Fraction::StandardFractions;
    Damageable* player = Member("Player", F::PlayerUnits, 0);
    // Raised before the first step so that the target outlives the repeated hits: five rounds of
    // 10 take it from 1000 to 950.
    player->maxHeals = 1000;
    Step();
    Damaging* dealer = Dealer(F::PredatorUnits, Damaging::DamageType::Repeatable, 10);
    Step();  // the contact is reported after the first step of this frame
    const float afterEntry = player->heals;
    EXPECT_FLOAT_EQ(afterEntry, 990.0f) << "the first round runs in the frame of entry";
    Step(4);
    EXPECT_FLOAT_EQ(player->heals, 950.0f) << "one full hit per frame, not scaled by frame time";
    // Destroyed while still inside the volume and still alive, so the dealer has to notice the
    // loss itself instead of relying on a death.
    world.Destroy(player->gameObject());
    Step(2);
    EXPECT_TRUE(dealer->targets.empty()) << "destroyed targets are dropped";
    EXPECT_FALSE(dealer->IsRepeating());
}

TEST_F(DamageByFactionTest, ABadDealerIsReportedOnceAndHitsNothing) {
    using F = Fraction::StandardFractions;
    Damageable* player = Member("Player", F::PlayerUnits, 0);
    Step();
    // Opened before the dealer exists, so the report is caught whether it comes on activation or
    // on a later frame. Over four frames a repeating dealer would otherwise have the chance to log
    // several times.
    TestSupport::LogCapture log;
    Dealer(F::PredatorUnits, Damaging::DamageType::Repeatable, std::numeric_limits<float>::quiet_NaN());
    Step(4);
    EXPECT_FLOAT_EQ(player->heals, 100.0f);
    EXPECT_EQ(log.Errors().size(), 1u);
}

/// A wave manager with a wave template, and things to reach.
class ShockWaveTest : public CombatTest {
protected:
    // Sets up the pool that ShockWave::Spawn draws from. The template stays inactive, so it does
    // not act as a wave itself, and the manager receives the template and speed before it is
    // activated. The closing step lets the manager start before a test spawns anything.
    void SetUp() override {
        CombatTest::SetUp();
        waveTemplate = world.CreateGameObject("WaveTemplate");
        waveTemplate->SetActive(false);
        auto* sphere = waveTemplate->AddComponent<Engine::SphereCollider>();
        sphere->SetIsTrigger(true);
        waveTemplate->AddComponent<QUILLMARK::ShockWave>();
        Engine::GameObject* holder = world.CreateGameObject("Waves");
        holder->SetActive(false);
        manager = holder->AddComponent<QUILLMARK::ShockWavesManager>();
        manager->itemTemplate = waveTemplate;
        manager->speedWaves = 10.0f;  // 1 s for a reach of 10
        holder->SetActive(true);
        Step();
    }
    Engine::GameObject* waveTemplate = nullptr;
    QUILLMARK::ShockWavesManager* manager = nullptr;
};

TEST_F(ShockWaveTest, AWaveDamagesAndStunsWhatItReachesAndNothingBeyond) {
    Damageable* near = Target("Near", {3, 0, 0}, true);
    Damageable* edge = Target("Edge", {0, 0, 9.4f}, true);
    Damageable* far = Target("Far", {0, 0, 12}, true);
    Step();
    // Power 20 with a damageCoef of 2 takes 40 health, hence the 60 left below. The reach is 10,
    // so the target at 9.4 lies inside it and the one at 12 outside.
    QUILLMARK::ShockWave* wave = QUILLMARK::ShockWave::Spawn({0, 0, 0}, 20, 10, nullptr, 0, 2, {});
    ASSERT_NE(wave, nullptr);
    // Expansion to a reach of 10 takes 1 s at speed 10; the additional 0.2 s lets the last
    // contacts be reported.
    StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(near->heals, 60.0f) << "power × damageCoef, however late it is reached";
    EXPECT_FLOAT_EQ(edge->heals, 60.0f);
    EXPECT_TRUE(near->stunable->stunned);
    EXPECT_FLOAT_EQ(far->heals, 100.0f);
    EXPECT_FALSE(far->stunable->stunned);
}

TEST_F(ShockWaveTest, ShakePowerFallsWithDistanceAndPooledWavesAreReused) {
    // Stores the power it is given instead of reacting to it. Register and UnRegister are empty,
    // so the probe puts itself on no list and the recorded calls come from waves that reach its
    // collider.
    class Probe : public Engine::Component, public QUILLMARK::IShakable {
    public:
        std::vector<float> powers;
        Engine::Transform& GetTransform() override { return transform(); }
        void ShockWave(const Engine::Vector3&, float power, Engine::GameObject*) override { powers.push_back(power); }
        void Register() override {}
        void UnRegister() override {}
    };
    std::vector<Probe*> probes;
    for (float d : {2.0f, 5.0f, 8.0f}) {
        Engine::GameObject* object = world.CreateGameObject("Probe");
        object->transform().SetPosition({d, 0, 0});
        auto* box = object->AddComponent<Engine::BoxCollider>();
        // Small boxes keep the collider's near face close to the centre, so the moment of contact
        // matches the probe's distance within the tolerance used below.
        box->SetSize({0.2f, 0.2f, 0.2f});
        probes.push_back(object->AddComponent<Probe>());
    }
    Step();
    QUILLMARK::ShockWave* first = QUILLMARK::ShockWave::Spawn({0, 0, 0}, 10, 10, nullptr, 0, 0, {});
    StepSeconds(1.2f);
    ASSERT_EQ(probes[0]->powers.size(), 1u) << "each object is reached once per wave";
    ASSERT_EQ(probes[2]->powers.size(), 1u);
    // Reached when the reach passes them: (1 − t) × power with t ≈ distance / reach (one frame late).
    EXPECT_NEAR(probes[0]->powers[0], 8.0f, 0.25f);
    // Distance 5 of reach 10 gives t ≈ 0.5, and (1 − 0.5) × 10 = 5. The tolerance of 0.25 absorbs
    // the box size and the frame of delay.
    EXPECT_NEAR(probes[1]->powers[0], 5.0f, 0.25f);
    EXPECT_NEAR(probes[2]->powers[0], 2.0f, 0.25f);
    EXPECT_GT(probes[0]->powers[0], probes[1]->powers[0]);
    EXPECT_GT(probes[1]->powers[0], probes[2]->powers[0]);
    EXPECT_FALSE(first->gameObject()->ActiveSelf()) << "back in the pool after its expansion";
    QUILLMARK::ShockWave* second = QUILLMARK::ShockWave::Spawn({0, 0, 0}, 10, 10, nullptr, 0, 0, {});
    EXPECT_EQ(second, first) << "the next spawn reuses the pooled wave";
    StepSeconds(1.2f);
    // A second entry proves that the reused wave starts afresh: had it kept the objects reached in
    // its first run, this probe would have been skipped.
    EXPECT_EQ(probes[0]->powers.size(), 2u);
}

// A reach of zero and a negative one are refused alike, each with a null result and its own error
// line, so callers of Spawn must be ready for null.
TEST_F(ShockWaveTest, AWaveWithoutReachIsRefusedWithOneLine) {
    TestSupport::LogCapture log;
    EXPECT_EQ(QUILLMARK::ShockWave::Spawn({0, 0, 0}, 10, 0, nullptr, 0, 1, {}), nullptr);
    EXPECT_EQ(QUILLMARK::ShockWave::Spawn({0, 0, 0}, 10, -3, nullptr, 0, 1, {}), nullptr);
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(QUILLMARK::ShockWave::Spawn({0, 0, 0}, 10, 5, nullptr, 0, 1, {}), nullptr) << "the rest goes on";
}

TEST_F(CombatTest, ShakingStrengthIsPowerMinusDistanceOrFullPowerWhenDistanceIsIgnored) {
    Engine::GameObject* object = world.CreateGameObject("Post");
    auto* shaking = object->AddComponent<QUILLMARK::ShockWaveShaking>();
    Step();
    EXPECT_EQ(QUILLMARK::GameManager::shakableObjects.size(), 1u) << "registers when it starts";
    // The object stands at the origin, so the distance is 3 and the strength 5 − 3 = 2.
    shaking->ShockWave({3, 0, 0}, 5, nullptr);
    EXPECT_FLOAT_EQ(shaking->LastStrength(), 2.0f);
    EXPECT_TRUE(shaking->IsShaking());
    StepSeconds(1.0f);
    EXPECT_FALSE(shaking->IsShaking());
    EXPECT_EQ(object->transform().LocalPosition(), Engine::Vector3(0.0f)) << "back at rest";
    // Here 5 − 6 is negative, which must not start a shake. With ignoreDist set, the same call
    // gives the full 5.
    shaking->ShockWave({6, 0, 0}, 5, nullptr);
    EXPECT_FALSE(shaking->IsShaking()) << "too far";
    shaking->ignoreDist = true;
    shaking->ShockWave({6, 0, 0}, 5, nullptr);
    EXPECT_FLOAT_EQ(shaking->LastStrength(), 5.0f);
    world.Destroy(object);
    // The entry is checked after a step, once the destruction has been carried through; a leftover
    // entry would refer to an object that is gone.
    Step();
    EXPECT_TRUE(QUILLMARK::GameManager::shakableObjects.empty());
}

TEST_F(CombatTest, APushFallsWithTheOffsetAndStaysBoundedInLineWithTheEpicenter) {
    Engine::GameObject* object = world.CreateGameObject("Crate");
    object->transform().SetPosition({2, 0, 0});
    auto* body = object->AddComponent<Engine::Rigidbody>();
    body->SetUseGravity(false);
    auto* shakable = object->AddComponent<QUILLMARK::Shakable>();
    Step();
    shakable->ShockWave(Engine::Vector3(0.0f), 10.0f, static_cast<Engine::GameObject*>(nullptr));
    const Engine::Vector3 v = body->Velocity();
    // The push along x falls with the offset on that axis: 10 × 0.0055 / 2.01 ≈ 0.0274 for an
    // offset of 2.
    EXPECT_NEAR(v.x, 10 * 0.0055f / 2.01f, 1e-4f);
    // On y the offset is zero, where a plain division by it would be infinite. The result must
    // stay finite and at most 0.055 / 0.25 = 0.22, plus a small tolerance.
    EXPECT_TRUE(std::isfinite(v.y) && std::fabs(v.y) <= 10 * 0.0055f / 0.25f + 1e-4f) << v.y;
    // Cleared before the second wave, so that velocity left from the first push can't be mistaken
    // for a new one.
    body->SetVelocity({0, 0, 0});
    body->SetIsKinematic(true);
    shakable->ShockWave(Engine::Vector3(0.0f), 10.0f, static_cast<Engine::GameObject*>(nullptr));
    EXPECT_EQ(body->Velocity(), Engine::Vector3(0.0f)) << "a kinematic body is not pushed";
}

TEST_F(CombatTest, LightEffectsRunEveryFourthFrameUnlessAFlareDrivesThem) {
    class CountingEffects : public QUILLMARK::LightEffects {
    public:
        int runs = 0;
        // Counts every run, whether it comes from the component's own schedule or from outside,
        // and then passes it on to the real effect.
        void PlayEffects(float m) override {
            ++runs;
            LightEffects::PlayEffects(m);
        }
    };
    auto* effects = world.CreateGameObject("Beacon")->AddComponent<CountingEffects>();
    Step(40);
    // Forty frames at one run in four give 10; the tolerance of 1 allows for where in the cycle
    // the first run falls.
    EXPECT_NEAR(effects->runs, 10, 1);
    effects->runs = 0;
    for (int i = 0; i < 20; ++i) {
        effects->PlayEffects(1.5f);  // an outside caller every frame
        Step();
    }
    // Twenty outside calls and nothing more: if the regular schedule had gone on, about five
    // further runs would have been counted.
    EXPECT_EQ(effects->runs, 20) << "the regular runs are held back";
}

TEST_F(CombatTest, AStrongFlareLeavesTheLightOff) {
    Engine::GameObject* object = world.CreateGameObject("Lamp");
    auto* light = object->AddComponent<Engine::Light>();
    auto* flare = object->AddComponent<QUILLMARK::ShockableLightEffect>();
    flare->pulsaringPeriod = 0.5f;
    Step();
    // The strength is 1 − distance / 10 here: 1 − 0.5 / 10 = 0.95 for this wave and 1 − 5 / 10 =
    // 0.5 for the later one.
    flare->ShockWave({0.5f, 0, 0}, 10, nullptr);  // strength 0.95
    EXPECT_NEAR(flare->LastStrength(), 0.95f, 1e-5f);
    Step();
    EXPECT_GT(flare->tempVal, 1.5f);
    // Waits past the pulse period of 0.5 s, so the intensity read is the one the flare leaves
    // behind, not a value in mid-pulse.
    StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(light->intensity, 0.0f);
    flare->ShockWave({5, 0, 0}, 10, nullptr);  // strength 0.5
    StepSeconds(0.6f);
    // The weaker flare also brings back the light that the strong one left at zero.
    EXPECT_FLOAT_EQ(light->intensity, 1.0f);
}

}  // namespace

// Field objects beyond registration: the flight to the HUD, view-port tests, the default trigger,
// activation through triggers, kept statistics and their stable names.

#include <gtest/gtest.h>

#include "core/FieldObject.h"
#include "core/IDestroyByScaling.h"
#include "core/SpineFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "events/Constants.h"
#include "events/EventManager.h"

namespace {

/// Records the scaling it was asked for.
class ShrinkRecorder : public Engine::Component, public IDestroyByScaling {
public:
    // Negative until StartScaling is called, so a shrink that was never asked for can't be
    // mistaken for one of zero seconds.
    float duration = -1.0f;
    void StartScaling(float seconds) override { duration = seconds; }
};

/// Counts activations and influences.
class CountingFieldObject : public FieldObject {
public:
    int activations = 0;
    int influences = 0;
    void Activate(FieldObject* by) override {
        // Counted before the base runs, and the base is still called, so the object goes through
        // its normal activation while the test only watches.
        ++activations;
        FieldObject::Activate(by);
    }
    void OnGotObjectInZoneOfInfluence(FieldObject* obj) override {
        ++influences;
        FieldObject::OnGotObjectInZoneOfInfluence(obj);
    }
};

class FieldObjectTest : public SpineTest::SpineFixture {
protected:
    void SetUp() override {
        SpineFixture::SetUp();
        BuildLevel();
    }
};

// The flight lasts 0.5 s and is looked at twice: after 0.25 s the coin has left its start and the
// done action has not run, after 0.6 s the action has run exactly once.
TEST_F(FieldObjectTest, AFlightEndsAtTheTargetRunsTheDoneActionAndRemovesTheObject) {
    Engine::GameObject* counter = world.CreateGameObject("CoinCounter");
    counter->transform().SetLocalPosition({4.0f, 2.0f, 0.0f});
    Engine::GameObject* object = world.CreateGameObject("Coin");
    auto* coin = object->AddComponent<FieldObject>();
    auto* shrink = object->AddComponent<ShrinkRecorder>();
    // Asked at the end whether the object still exists. The raw object and coin pointers can't
    // answer that once the object is gone.
    const Engine::Ref<Engine::GameObject> alive(object);
    Step();
    int done = 0;
    // The action captures done by reference, so the counter has to outlive the flight. It is
    // declared first and lives to the end of the test.
    Engine::Tween flight = coin->FlyToLocalPos(&counter->transform(), 0.5f, [&done] { ++done; });
    EXPECT_TRUE(flight.IsPlaying());
    EXPECT_FLOAT_EQ(shrink->duration, 0.5f) << "the shrink lasts as long as the flight";
    // If this request were accepted, the recorder would read 5 instead of 0.5.
    coin->FlyToLocalPos(nullptr, 5.0f);
    EXPECT_FLOAT_EQ(shrink->duration, 0.5f) << "a second request while flying starts nothing";
    StepSeconds(0.25f);
    // The target is at x = 4. Asking only for more than 0.5 at half time leaves the easing of the
    // flight free to change.
    EXPECT_GT(object->transform().LocalPosition().x, 0.5f);
    EXPECT_EQ(done, 0);
    // 0.25 + 0.35 = 0.6 s, a margin of 0.1 s over the flight time, so the result does not hang on
    // the exact last frame.
    StepSeconds(0.35f);
    EXPECT_EQ(done, 1);
    // The done action comes first. One more frame gives the removal time to take effect before the
    // reference is read.
    Step();
    EXPECT_FALSE(alive) << "the object is removed after its flight";
}

TEST_F(FieldObjectTest, WithoutATargetItFliesToTheInventoryOrReports) {
    Engine::GameObject* object = world.CreateGameObject("Coin");
    auto* coin = object->AddComponent<FieldObject>();
    const Engine::Ref<Engine::GameObject> alive(object);
    Step();
    // A failed request hands back a tween that is not playing. It must not leave the coin marked
    // as flying either, because the same coin has to accept the request below.
    EXPECT_FALSE(coin->FlyToLocalPos(nullptr, 0.2f).IsPlaying()) << "no inventory transform authored";
    Engine::GameObject* inventory = world.CreateGameObject("Inventory");
    inventory->transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
    // Set only after the coin was created and had failed once, so the inventory has to be looked
    // up at each request and not remembered from the start.
    manager->InventoryTransform = inventory;
    coin->FlyToLocalPos(nullptr, 0.2f);
    StepSeconds(0.3f);
    EXPECT_FALSE(alive);
}

TEST_F(FieldObjectTest, ViewPortTestsUseTheMainCamera) {
    Engine::GameObject* cameraObject = world.CreateGameObject("Main Camera");
    cameraObject->AddComponent<Engine::Camera>();
    // The camera keeps the pose it was created with, so the positions in the table can be read as
    // offsets from it.
    manager->mainCamera = cameraObject;
    struct Case {
        Engine::Vector3 position;
        bool inside;
        // Both answers agree in all three cases, since no point lies near the screen's edge, where
        // the indent would decide.
        bool insideWithIndent;
    } cases[] = {
        {{0.0f, 0.0f, 10.0f}, true, true},    // straight ahead
        {{0.0f, 0.0f, -10.0f}, false, false}, // behind the camera
        {{500.0f, 0.0f, 10.0f}, false, false},
    };
    // The first two points lie on the same view axis, one on each side of the camera. Their place
    // on screen can't tell them apart, so the depth has to be part of the test. The third is off
    // to the side by 50 times its depth.
    for (const Case& c : cases) {
        Engine::GameObject* object = world.CreateGameObject("Probe");
        object->transform().SetPosition(c.position);
        auto* probe = object->AddComponent<FieldObject>();
        EXPECT_EQ(probe->IsInViewPort(), c.inside) << c.position.x << " " << c.position.z;
        EXPECT_EQ(probe->IsInViewPortWithIndent(), c.insideWithIndent);
    }
    // With no main camera the answer is a plain false, so callers can ask before a camera exists.
    manager->mainCamera = nullptr;
    auto* lost = world.CreateGameObject("NoCamera")->AddComponent<FieldObject>();
    EXPECT_FALSE(lost->IsInViewPort());
}

TEST_F(FieldObjectTest, TheDefaultTriggerIsAddedOnlyWithoutACollider) {
    auto* bare = world.CreateGameObject("Bare")->AddComponent<FieldObject>();
    bare->AddSphereTrigger();
    auto* sphere = bare->gameObject()->GetComponent<Engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->IsTrigger());
    // A radius of 1.75 around a centre 1.55 up spans heights from -0.2 to 3.3, so the sphere
    // reaches slightly below the object's origin.
    EXPECT_FLOAT_EQ(sphere->Radius(), 1.75f);
    EXPECT_FLOAT_EQ(sphere->Center().y, 1.55f);

    Engine::GameObject* boxed = world.CreateGameObject("Boxed");
    boxed->AddComponent<Engine::BoxCollider>();
    // The box has to be there before AddSphereTrigger is called. A collider of another shape is
    // enough to keep the default sphere away.
    boxed->AddComponent<FieldObject>()->AddSphereTrigger();
    EXPECT_EQ(boxed->GetComponent<Engine::SphereCollider>(), nullptr);
}

TEST_F(FieldObjectTest, EnteringAnotherObjectsTriggerActivatesItOnTheNextFrame) {
    Engine::GameObject* chestObject = world.CreateGameObject("Chest");
    auto* chest = chestObject->AddComponent<CountingFieldObject>();
    auto* body = chestObject->AddComponent<Engine::BoxCollider>();
    // The zone is a child without a field object of its own, so an entry into its collider has to
    // be led back to the chest.
    Engine::GameObject* zone = world.CreateGameObject("Zone", &chestObject->transform());
    auto* influence = zone->AddComponent<Engine::SphereCollider>();
    // This reference separates the two outcomes: entering this collider is an influence, entering
    // the chest's body is an activation.
    chest->influenceTrigger = influence;
    auto* runner = world.CreateGameObject("Runner")->AddComponent<FieldObject>();
    Step();
    // The handler is called directly, so the test does not depend on the physics finding an
    // overlap.
    runner->OnTriggerEnter(*body);
    EXPECT_EQ(chest->activations, 0) << "handed on in the next frame";
    Step();
    EXPECT_EQ(chest->activations, 1);
    runner->OnTriggerEnter(*influence);
    Step();
    EXPECT_EQ(chest->influences, 1);
    EXPECT_EQ(chest->activations, 1);
    // The count is already 1 from the runner, so an activation by the chest's own body would show
    // as 2.
    chest->OnTriggerEnter(*body);
    Step();
    EXPECT_EQ(chest->activations, 1) << "its own collider does not activate it";
}

TEST_F(FieldObjectTest, TakingAKeptObjectCountsItAndNamesStayUnique) {
    auto* kept = world.CreateGameObject("Crate")->AddComponent<FieldObject>();
    kept->saveInfo = true;
    auto* twin = world.CreateGameObject("Crate")->AddComponent<FieldObject>();
    twin->saveInfo = true;
    auto* plain = world.CreateGameObject("Stone")->AddComponent<FieldObject>();
    kept->OnValidate();
    // Forces the clash that a copied object would bring. Validating the twin must give it a new
    // name, while kept holds on to its own.
    twin->identificationName = kept->identificationName;
    twin->OnValidate();
    EXPECT_FALSE(kept->identificationName.empty());
    EXPECT_NE(twin->identificationName, kept->identificationName);
    // The statistics carry the same name as the object, so the two have to change together.
    EXPECT_EQ(kept->info.name, kept->identificationName);

    Utilities::EventManager::Instance()->TriggerEvent(Utilities::Constants::ON_FIELD_OBJECT_TAKE, {kept});
    Utilities::EventManager::Instance()->TriggerEvent(Utilities::Constants::ON_FIELD_OBJECT_TAKE, {kept});
    // The stone leaves saveInfo at its default, so the same event passes it by and its count stays
    // 0.
    Utilities::EventManager::Instance()->TriggerEvent(Utilities::Constants::ON_FIELD_OBJECT_TAKE, {plain});
    EXPECT_EQ(kept->info.destructionCount, 2);
    EXPECT_EQ(plain->info.destructionCount, 0);
}

}  // namespace

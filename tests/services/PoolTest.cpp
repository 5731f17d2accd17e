// Pools: take, put, limits, numbering, filling, background top-up and the registry's rules.

#include <string>

#include <gtest/gtest.h>

#include "engine/scene/ComponentRegistry.h"
#include "services/PoolManager.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

// Exercises pools in a small world, using two empty component types so that two differently typed
// pools can exist side by side. Some tests build a Pool directly, others go through the static
// PoolManager registry, which the fixture empties before and after each test. World destruction
// only completes when a frame is stepped, so many tests depend on whether Step() stands between a
// Destroy and the check that follows. Idle entries are weak references, which is why a pool can
// list objects that no longer exist and has to skip them.
class PooledChip : public Engine::Component {};
class PooledToken : public Engine::Component {};
ENGINE_REGISTER_COMPONENT(PooledChip);
ENGINE_REGISTER_COMPONENT(PooledToken);

class PoolTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        // The registry outlives a single test and hands back an existing pool for a known type, so
        // a leftover pool would still refer to the previous world's template.
        PoolManager::ForgetAllPools();
        templateObject = world.CreateGameObject("PooledChip");
        templateObject->AddComponent<PooledChip>();
        // Copies start as active as the template, so new objects in these tests are inactive until
        // a test activates them.
        templateObject->SetActive(false);
        holder = world.CreateGameObject("Active chips");
    }
    void TearDown() override { PoolManager::ForgetAllPools(); }

    // Every call gives a new pool with its own counter and idle list. Taken objects are parented
    // under holder, while the pool makes a Container of its own.
    Pool<PooledChip> MakePool() { return Pool<PooledChip>(templateObject, holder, nullptr); }

    Engine::GameObject* templateObject = nullptr;
    Engine::GameObject* holder = nullptr;
};

TEST_F(PoolTest, ConstructionNamesThePoolAndMakesItsHolderAtTheOrigin) {
    Pool<PooledChip> pool = MakePool();
    EXPECT_EQ(pool.name, "pool[PooledChip]");
    EXPECT_EQ(pool.PreGeneratedObjectsDuration, 0.5f);
    ASSERT_TRUE(pool.Container);
    EXPECT_EQ(pool.Container->Name(), "Pool of PooledChip");
    EXPECT_EQ(pool.Container->transform().Position(), Engine::Vector3(0.0f));
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(PoolTest, ATemplateWithoutTheComponentIsReported) {
    Engine::GameObject* plain = world.CreateGameObject("Plain");
    TestSupport::LogCapture capture;
    Pool<PooledToken> pool(plain, nullptr, nullptr);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("absent in:Plain"), std::string::npos) << capture.Errors()[0];
    EXPECT_EQ(pool.Take(true), nullptr) << "takes yield no component";
}

TEST_F(PoolTest, TakeFromAnEmptyPoolMakesANumberedCopyUnderTheActiveParent) {
    Pool<PooledChip> pool = MakePool();
    PooledChip* first = pool.Take(true);
    PooledChip* second = pool.Take(true);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->gameObject()->Name(), "PooledChip 1");
    EXPECT_EQ(second->gameObject()->Name(), "PooledChip 2");
    EXPECT_EQ(first->transform().Parent(), &holder->transform());
    EXPECT_FALSE(first->gameObject()->ActiveSelf()) << "a new copy is as active as the template";
}

TEST_F(PoolTest, TakeHandsOutTheOldestLiveIdleObjectAndSkipsDestroyedOnes) {
    Pool<PooledChip> pool = MakePool();
    pool.CreateObjects(3);
    ASSERT_EQ(pool.Count(), 3);
    PooledChip* oldest = pool.Objects[0].Get();
    PooledChip* next = pool.Objects[1].Get();
    // The three objects are numbered 1 to 3. Number 1 is destroyed and freed by the Step, so Take
    // passes over its dead entry and returns number 2. Only number 3 is then listed, which shows
    // that the dead entry was dropped as well.
    world.Destroy(oldest->gameObject());
    Step();
    PooledChip* taken = pool.Take(true);
    EXPECT_EQ(taken, next);
    // An idle object is activated when taken, unlike a newly made copy, which keeps the template's
    // state.
    EXPECT_TRUE(taken->gameObject()->ActiveSelf());
    EXPECT_EQ(pool.Count(), 1);

    // Only destroyed entries left: a new object is made.
    world.Destroy(pool.Objects[0]->gameObject());
    Step();
    // Numbers are not reused: 1 to 3 are spent although two of those objects are gone, so this
    // copy is number 4.
    PooledChip* fresh = pool.Take(true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->gameObject()->Name(), "PooledChip 4");
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(PoolTest, AnObjectAskedToBeDestroyedThisFrameIsNotHandedOut) {
    Pool<PooledChip> pool = MakePool();
    pool.CreateObjects(1);
    PooledChip* idle = pool.Objects[0].Get();
    world.Destroy(idle->gameObject());
    // No Step comes before this, so the object is still in memory and its reference is not yet
    // empty. The pool has to notice the pending destruction, not just a dead reference.
    PooledChip* taken = pool.Take(true);
    EXPECT_NE(taken, idle);
}

TEST_F(PoolTest, PutKeepsAndDeactivatesUpToMaxCount) {
    Pool<PooledChip> pool = MakePool();
    pool.MaxCount = 3;
    std::vector<PooledChip*> taken;
    for (int i = 0; i < 4; ++i) {
        taken.push_back(pool.Take(true));
        // New copies are inactive, so they are activated here; otherwise the deactivation done by
        // Put could not be seen.
        taken.back()->gameObject()->SetActive(true);
    }
    for (PooledChip* chip : taken) pool.Put(chip, true);
    // The first three puts raise the count to 1, 2 and 3. The fourth finds the limit reached and
    // leaves its object untouched.
    EXPECT_EQ(pool.Count(), 3);
    EXPECT_FALSE(taken[2]->gameObject()->ActiveSelf());
    EXPECT_TRUE(taken[3]->gameObject()->ActiveSelf()) << "the fourth stays active and untracked";
    EXPECT_EQ(taken[0]->transform().Parent(), &holder->transform()) << "putting leaves the parent";
}

TEST_F(PoolTest, PuttingTheSameObjectTwiceListsItTwiceAndNullOrDestroyedIsIgnored) {
    Pool<PooledChip> pool = MakePool();
    PooledChip* chip = pool.Take(true);
    pool.Put(chip, true);
    pool.Put(chip, true);
    pool.Put(static_cast<PooledChip*>(nullptr), true);
    EXPECT_EQ(pool.Count(), 2);
    // Uses up one of the two entries for chip. The next Take returns the same chip and empties the
    // list, so the count of 0 further down shows that putting the freed object added nothing.
    pool.Take(true);
    // Held weakly: once the frame has freed the object the handle reads empty, never dangles.
    Engine::Ref<PooledChip> gone(pool.Take(true));
    world.Destroy(gone->gameObject());
    Step();
    pool.Put(gone, true);
    EXPECT_EQ(pool.Count(), 0);
    // A pool has to be registered for this type first, because a Put for a type without one is
    // reported as an error.
    Pool<PooledChip>* registered = PoolManager::CreateNewPool<PooledChip>(templateObject, 0, holder, nullptr, 5);
    PoolManager::Put(gone);
    EXPECT_EQ(registered->Count(), 0);
}

TEST_F(PoolTest, PuttingAnObjectWithoutTheComponentReportsAndDestroysIt) {
    Pool<PooledChip> pool = MakePool();
    Engine::GameObject* stranger = world.CreateGameObject("Stranger");
    Engine::Ref<Engine::GameObject> ref(stranger);
    TestSupport::LogCapture capture;
    pool.Put(stranger, true);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find(
                  "Error [Put] the gameObject:\"Stranger\" does not have \"(anonymous namespace)::PooledChip\" component, "
                  "for put in pool:\"pool[PooledChip]\""),
              std::string::npos)
        << capture.Errors()[0];
    // The stranger is only marked for destruction by Put; the reference reads empty once the frame
    // has run.
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(pool.Count(), 0);
}

TEST_F(PoolTest, FillingImmediately) {
    struct Case {
        int idleBefore;
        int count;
        bool withCreated;
        int idleAfter;
    };
    // With withCreated the count is a target that includes idle objects: 20 towards 50 makes 30
    // more, and 60 is already enough. Without it the count is added: 20 plus 5 gives 25.
    const Case cases[] = {{20, 50, true, 50}, {60, 50, true, 60}, {20, 5, false, 25}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.idleBefore) + " + " + std::to_string(c.count));
        Pool<PooledChip> pool = MakePool();
        pool.CreateObjects(c.idleBefore);
        // The counter rises with each creation, so its difference catches objects made needlessly,
        // which the idle count alone might hide.
        const uint32_t createdBefore = pool.CreateCounter;
        pool.PreGenerateObjectsImmediately(c.count, c.withCreated);
        EXPECT_EQ(pool.Count(), c.idleAfter);
        EXPECT_EQ(pool.CreateCounter - createdBefore, static_cast<uint32_t>(c.idleAfter - c.idleBefore));
    }
}

TEST_F(PoolTest, ClearingDestroysTheIdleObjectsAndRestartsTheNumbering) {
    Pool<PooledChip> pool = MakePool();
    pool.CreateObjects(2);
    Engine::Ref<PooledChip> idle = pool.Objects[0];
    pool.ClearPool();
    Step();
    EXPECT_FALSE(idle);
    EXPECT_EQ(pool.Count(), 0);
    // Two copies were made earlier, so without the restart this one would be number 3.
    EXPECT_EQ(pool.Take(true)->gameObject()->Name(), "PooledChip 1");
}

TEST_F(PoolTest, PutAllActiveObjectsOnSceneCollectsWhatIsOutAndNotIdle) {
    Pool<PooledChip> pool = MakePool();
    PooledChip* a = pool.Take(true);
    PooledChip* b = pool.Take(true);
    a->gameObject()->SetActive(true);
    b->gameObject()->SetActive(true);
    pool.Put(a, false);
    pool.PutAllActiveObjectsOnScene();
    // Listing a a second time would give 3, since Put itself does not refuse duplicates.
    EXPECT_EQ(pool.Count(), 2) << "a was idle already, b joined";
    EXPECT_FALSE(b->gameObject()->ActiveSelf());
}

TEST_F(PoolTest, TheRegistryKeepsOnePoolPerTypeAndReportsMissingOnes) {
    Engine::GameObject* other = world.CreateGameObject("OtherChip");
    other->AddComponent<PooledChip>();
    Pool<PooledChip>* first = PoolManager::CreateNewPool<PooledChip>(templateObject, 0, holder, nullptr, 5);
    // Pools are looked up by component type alone. The other template, the reserve of 9 and the
    // limit of 1 have no effect on the pool that already exists.
    Pool<PooledChip>* again = PoolManager::CreateNewPool<PooledChip>(other, 9, nullptr, nullptr, 1);
    EXPECT_EQ(first, again);
    EXPECT_EQ(again->MaxCount, 5);
    EXPECT_EQ(again->Instance.Get(), templateObject);
    EXPECT_EQ(PoolManager::GetPool<PooledChip>(), first);

    PooledChip* chip = PoolManager::Take<PooledChip>();
    ASSERT_NE(chip, nullptr);
    PoolManager::Put(chip);
    EXPECT_EQ(first->Count(), 1);
    PoolManager::RemoveFromPoolList(chip);
    EXPECT_EQ(first->Count(), 0);

    TestSupport::LogCapture capture;
    EXPECT_EQ(PoolManager::Take<PooledToken>(), nullptr);
    // Even a null Put is an error when its type has no pool, hence two errors with the Take above.
    PoolManager::Put<PooledToken>(nullptr);
    EXPECT_EQ(capture.Errors().size(), 2u);
}

TEST_F(PoolTest, TakingAsAnotherTypeIsReportedWithBothNames) {
    Pool<PooledChip> pool = MakePool();
    // Through the untyped interface the compiler cannot check the requested component, so the
    // mismatch has to be found at run time.
    IPool& untyped = pool;
    TestSupport::LogCapture capture;
    EXPECT_EQ(untyped.Take<PooledToken>(true), nullptr);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("PooledToken != (anonymous namespace)::PooledChip"), std::string::npos) << capture.Errors()[0];
    // The refused take leaves the pool usable for its proper type.
    EXPECT_NE(untyped.Take<PooledChip>(true), nullptr);
}

TEST_F(PoolTest, BackgroundTopUpNeedsAManager) {
    TestSupport::LogCapture capture;
    // A reserve of 3 asks for background creation, which needs a PoolManager component in the
    // world. Without one the request is reported and the pool is not queued.
    PoolManager::CreateNewPool<PooledChip>(templateObject, 3, nullptr, nullptr, 0);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("[RegistryPreGenerateObject] PoolManager.Instance == null"), std::string::npos);
    EXPECT_TRUE(PoolManager::PreGeneratedPools().empty());
}

TEST_F(PoolTest, BackgroundTopUpAddsOneObjectPerIntervalUpToTheReserve) {
    // The manager has to exist before the pool is created, because the pool signs up for topping
    // up during its creation.
    world.CreateGameObject("Pools")->AddComponent<PoolManager>();
    Pool<PooledChip>* pool = PoolManager::CreateNewPool<PooledChip>(templateObject, 3, nullptr, nullptr, 0);
    ASSERT_EQ(PoolManager::PreGeneratedPools().size(), 1u);
    // At 60 frames per second and 0.5 s between creations: a new object about every 30 frames.
    std::vector<int> countAtHalfSeconds;
    for (int half = 0; half < 5; ++half) {
        Step(30);
        countAtHalfSeconds.push_back(pool->Count());
    }
    EXPECT_EQ(countAtHalfSeconds, (std::vector<int>{1, 2, 3, 3, 3}));

    // Takes are refilled too.
    pool->Take(true);
    pool->Take(true);
    EXPECT_EQ(pool->Count(), 1);
    // Two objects are missing, at about 30 frames each. That makes 60 frames, and the other ten
    // are slack.
    Step(70);
    EXPECT_EQ(pool->Count(), 3);
}

TEST_F(PoolTest, BackgroundTopUpCreatesAtMostOneObjectPerFrame) {
    world.CreateGameObject("Pools")->AddComponent<PoolManager>();
    Engine::GameObject* tokenTemplate = world.CreateGameObject("PooledToken");
    tokenTemplate->AddComponent<PooledToken>();
    Pool<PooledChip>* chips = PoolManager::CreateNewPool<PooledChip>(templateObject, 5, nullptr, nullptr, 0);
    Pool<PooledToken>* tokens = PoolManager::CreateNewPool<PooledToken>(tokenTemplate, 5, nullptr, nullptr, 0);
    int before = chips->Count() + tokens->Count();
    // Both pools are created together and fall due at about the same time, so they compete for the
    // single creation per frame. Five objects at 30 frames each take 150 frames; the last ten
    // leave room for one pool to wait for the other.
    for (int frame = 0; frame < 160; ++frame) {
        Step();
        const int now = chips->Count() + tokens->Count();
        EXPECT_LE(now - before, 1) << "frame " << frame;
        before = now;
    }
    EXPECT_EQ(chips->Count(), 5);
    EXPECT_EQ(tokens->Count(), 5);
}

}  // namespace

// Order of the lifecycle calls, as a table of scenarios.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/World.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::GameObject;
using Engine::World;

// Where the recorders write. It points to the running test's `calls` and owns nothing. While it is
// null the hooks still run but record nothing, which is how the scenario loop mutes a teardown.
std::vector<std::string>* gCalls = nullptr;

/// Records every lifecycle call as "label:Hook"; per-frame hooks only when asked.
class Recorder : public Engine::Component {
public:
    std::string label = "?";
    bool recordFrames = false;  // Update and LateUpdate
    bool recordFixed = false;
    // Lets a scenario change the world from inside the update walk, which can't be done from
    // outside Tick().
    std::function<void(Recorder&)> onUpdate;

    // Only these two fields are visited. `recordFixed` and `onUpdate` stay unknown to anything
    // that works through Reflect.
    void Reflect(Engine::FieldVisitor& v) override {
        v("label", label);
        v("recordFrames", recordFrames);
    }
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void Update() override {
        if (recordFrames) Add("Update");
        // Runs after the entry is recorded, so "Update" comes before any hook that the callback
        // sets off. It runs even when frames aren't recorded.
        if (onUpdate) onUpdate(*this);
    }
    void FixedUpdate() override {
        if (recordFixed) Add("FixedUpdate");
    }
    void LateUpdate() override {
        if (recordFrames) Add("LateUpdate");
    }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void OnApplicationQuit() override { Add("OnApplicationQuit"); }

private:
    void Add(const char* hook) {
        if (gCalls) gCalls->push_back(label + ":" + hook);
    }
};
ENGINE_REGISTER_COMPONENT(Recorder);

Recorder* AddRecorder(GameObject* object, const std::string& label, bool frames = false) {
    auto* recorder = object->AddComponent<Recorder>();
    recorder->label = label;
    recorder->recordFrames = frames;
    return recorder;
}

// The whole list must match, so a scenario also fails on an extra hook and not just on a missing
// one.
struct Scenario {
    const char* name;
    std::function<void(World&, TestSupport::WorldFixture&)> run;
    std::vector<std::string> expected;
};

class LifecycleTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override { gCalls = &calls; }
    // Cleared while `calls` still exists. The fixture's world is a base class member and outlives
    // the vector, so hooks from its teardown would otherwise write into a destroyed object.
    void TearDown() override { gCalls = nullptr; }
    void Frame() { Step(); }
    std::vector<std::string> calls;
};

}  // namespace

TEST_F(LifecycleTest, CallOrderScenarios) {
    // The recorder's label is set after AddComponent, so its Awake/OnEnable on an active object
    // show up as "?:" — the scenarios add to inactive objects where the order matters.
    const std::vector<Scenario> scenarios = {
        {"created active: created and enabled at once, started before the first update",
         [](World& w, auto&) {
             GameObject* a = w.CreateGameObject("A");
             a->SetActive(false);
             AddRecorder(a, "A", true);
             a->SetActive(true);
             // A single tick runs Start, Update and LateUpdate in that order, so the first frame
             // of a component is a full one.
             w.Tick(1.0f / 60.0f);
         },
         {"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate"}},
        {"created inactive: nothing until activated",
         [](World& w, auto&) {
             GameObject* a = w.CreateGameObject("A");
             a->SetActive(false);
             AddRecorder(a, "A");
             // This tick must leave no trace: an inactive object doesn't even get Awake. No tick
             // follows the activation, which is why the expected list has no Start.
             w.Tick(1.0f / 60.0f);
             a->SetActive(true);
         },
         {"A:Awake", "A:OnEnable"}},
        {"activating a parent enables the active children, parents first; a disabled component is only created",
         [](World& w, auto&) {
             GameObject* parent = w.CreateGameObject("P");
             parent->SetActive(false);
             GameObject* child = w.CreateGameObject("C", &parent->transform());
             GameObject* sleeping = w.CreateGameObject("S", &parent->transform());
             // Inactive in its own right, so activating the parent doesn't reach it and "S" is
             // missing from the expected list.
             sleeping->SetActive(false);
             GameObject* off = w.CreateGameObject("D", &parent->transform());
             AddRecorder(parent, "P");
             AddRecorder(child, "C");
             AddRecorder(sleeping, "S");
             // Here the object is active and only the component is off, so it gets Awake with the
             // others but no OnEnable.
             AddRecorder(off, "D")->SetEnabled(false);
             parent->SetActive(true);
         },
         {"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable", "D:Awake"}},
        {"deactivating a parent disables children first",
         [](World& w, auto&) {
             GameObject* parent = w.CreateGameObject("P");
             parent->SetActive(false);
             GameObject* child = w.CreateGameObject("C", &parent->transform());
             AddRecorder(parent, "P");
             AddRecorder(child, "C");
             parent->SetActive(true);
             // The hooks run in the opposite order to the activation just before: the child is
             // disabled while its parent is still enabled.
             parent->SetActive(false);
         },
         {"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable", "C:OnDisable", "P:OnDisable"}},
        {"disabling a component stops its updates; enabling again does not start it twice",
         [](World& w, auto&) {
             GameObject* a = w.CreateGameObject("A");
             a->SetActive(false);
             Recorder* r = AddRecorder(a, "A", true);
             a->SetActive(true);
             w.Tick(1.0f / 60.0f);
             // OnDisable comes at once and the next tick adds nothing. After enabling again, the
             // third tick goes from OnEnable straight to Update, since Start belongs to the
             // component's first frame only.
             r->SetEnabled(false);
             w.Tick(1.0f / 60.0f);
             r->SetEnabled(true);
             w.Tick(1.0f / 60.0f);
         },
         {"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate", "A:OnDisable", "A:OnEnable", "A:Update",
          "A:LateUpdate"}},
        {"destroying a parent: no more hooks but the teardown, at the end of the frame, children first",
         [](World& w, auto&) {
             GameObject* parent = w.CreateGameObject("P");
             parent->SetActive(false);
             GameObject* child = w.CreateGameObject("C", &parent->transform());
             AddRecorder(parent, "P");
             AddRecorder(child, "C");
             parent->SetActive(true);
             w.Destroy(parent);
             // A marker that separates hooks run inside Destroy() from those run by the tick. All
             // teardown entries come after it, so Destroy() only makes a request. P and C also get
             // no Start in that tick, and both are disabled before either is destroyed.
             if (gCalls) gCalls->push_back("requested");
             w.Tick(1.0f / 60.0f);
         },
         {"P:Awake", "P:OnEnable", "C:Awake", "C:OnEnable", "requested", "C:OnDisable", "P:OnDisable",
          "C:OnDestroy", "P:OnDestroy"}},
        {"destroyed during another's update: no more updates, destroyed at the end of the frame",
         [](World& w, auto&) {
             GameObject* a = w.CreateGameObject("A");
             GameObject* b = w.CreateGameObject("B");
             a->SetActive(false);
             b->SetActive(false);
             Recorder* ra = AddRecorder(a, "A", true);
             AddRecorder(b, "B", true);
             a->SetActive(true);
             b->SetActive(true);
             // Gets Start out of the way for both, and shows that the phases run across objects:
             // both Starts, then both Updates, then both LateUpdates.
             w.Tick(1.0f / 60.0f);
             // A is updated before B, so in the second tick B is still waiting for its turn when
             // the request is made. It then loses both its Update and its LateUpdate of that same
             // frame.
             ra->onUpdate = [b](Recorder& self) {
                 self.GetWorld().Destroy(b);
                 self.onUpdate = nullptr;
             };
             w.Tick(1.0f / 60.0f);
         },
         {"A:Awake", "A:OnEnable", "B:Awake", "B:OnEnable", "A:Start", "B:Start", "A:Update", "B:Update",
          "A:LateUpdate", "B:LateUpdate", "A:Update", "A:LateUpdate", "B:OnDisable", "B:OnDestroy"}},
        {"a component destroyed alone leaves its object and siblings",
         [](World& w, auto&) {
             GameObject* a = w.CreateGameObject("A");
             a->SetActive(false);
             Recorder* first = AddRecorder(a, "A1");
             AddRecorder(a, "A2");
             a->SetActive(true);
             // A1 is asked to go before its first frame, so it gets no Start, while A2 in the same
             // object does.
             w.Destroy(first);
             w.Tick(1.0f / 60.0f);
             // Shows that A2 is still attached and listening after its sibling has gone: it gets
             // the OnDisable.
             a->SetActive(false);
         },
         {"A1:Awake", "A1:OnEnable", "A2:Awake", "A2:OnEnable", "A2:Start", "A1:OnDisable", "A1:OnDestroy",
          "A2:OnDisable"}},
        {"quit: every active component hears it, then everything is destroyed",
         [](World& w, auto&) {
             GameObject* a = w.CreateGameObject("A");
             a->SetActive(false);
             AddRecorder(a, "A");
             a->SetActive(true);
             // No tick has run, so there is no Start in the list. The quit hook is still called,
             // as it depends on the component being active and not on its having started.
             w.Shutdown();
         },
         {"A:Awake", "A:OnEnable", "A:OnApplicationQuit", "A:OnDisable", "A:OnDestroy"}},
    };

    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Each scenario gets a world of its own, so objects left over from one can't add calls to
        // the next.
        World fresh;
        calls.clear();
        scenario.run(fresh, *this);
        EXPECT_EQ(calls, scenario.expected);
        gCalls = nullptr;  // the fresh world's teardown is not part of the scenario
        // In the quit scenario the world was already shut down, so this is a second Shutdown() on
        // it and has to be harmless.
        fresh.Shutdown();
        gCalls = &calls;
        // Makes the fixture's own world the current one again, now that the scenario's world is
        // about to go out of scope.
        world.MakeCurrent();
    }
}

// A is active and comes first, so its callback switches B on while the update walk is still going.
TEST_F(LifecycleTest, ChangesDuringAWalkTakeEffectAfterIt) {
    // A component enabled during Update gets its Start and Update next frame, not in this walk.
    GameObject* a = world.CreateGameObject("A");
    GameObject* b = world.CreateGameObject("B");
    b->SetActive(false);
    Recorder* ra = AddRecorder(a, "A");
    Recorder* rb = AddRecorder(b, "B", true);
    ra->onUpdate = [b](Recorder& self) {
        b->SetActive(true);
        self.onUpdate = nullptr;
    };
    Step();
    // Drops the first frame, including B's Awake and OnEnable. If B had been picked up by the walk
    // already in progress, its Start would have been dropped here too and be missing from the
    // second frame.
    calls.clear();
    Step();
    EXPECT_EQ(calls, (std::vector<std::string>{"B:Start", "B:Update", "B:LateUpdate"}));
    (void)rb;
}

// Only the parent is destroyed, so the other two references show what goes with it: the child
// object and the component on that child.
TEST_F(LifecycleTest, WeakReferencesEmptyOnlyAfterTheEndOfTheFrame) {
    GameObject* parent = world.CreateGameObject("P");
    GameObject* child = world.CreateGameObject("C", &parent->transform());
    Recorder* component = AddRecorder(child, "C");
    Engine::Ref<GameObject> parentRef(parent);
    Engine::Ref<GameObject> childRef(child);
    Engine::Ref<Recorder> componentRef(component);

    world.Destroy(parent);
    // Destroy() only marks the object. Until the frame ends it can still be reached, and code that
    // needs to know has to ask IsDestroyRequested().
    EXPECT_TRUE(parentRef);
    EXPECT_TRUE(parent->IsDestroyRequested());
    EXPECT_EQ(childRef.Get(), child);
    Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_EQ(world.Find("C"), nullptr);

    // Copies of an empty reference stay empty and compare equal to null.
    Engine::Ref<GameObject> copy = childRef;
    EXPECT_TRUE(copy == nullptr);
}

TEST_F(LifecycleTest, DestroyAfterDelayUsesGameTime) {
    GameObject* a = world.CreateGameObject("A");
    Engine::Ref<GameObject> ref(a);
    world.Destroy(a, 0.5f);
    // 0.4 of the 0.5 seconds have passed, so 0.1 is left. The second with a time scale of 0 adds
    // nothing, and the final 0.2 brings game time to about 0.6, past the limit. Measured in real
    // time, the object would already be gone during the frozen second.
    StepSeconds(0.4f);
    EXPECT_TRUE(ref);
    world.Time().timeScale = 0.0f;
    StepSeconds(1.0f);
    EXPECT_TRUE(ref) << "a frozen clock holds the delayed destruction";
    world.Time().timeScale = 1.0f;
    StepSeconds(0.2f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, FocusAndPauseReachActiveEnabledComponents) {
    // Writes down what it hears, so the test checks the order of the calls as well as their
    // arguments.
    struct Listener : Engine::Component {
        std::vector<std::string> heard;
        void OnApplicationFocus(bool focus) override { heard.push_back(focus ? "focus" : "blur"); }
        void OnApplicationPause(bool paused) override { heard.push_back(paused ? "pause" : "resume"); }
    };
    GameObject* on = world.CreateGameObject("On");
    GameObject* off = world.CreateGameObject("Off");
    auto* active = on->AddComponent<Listener>();
    auto* inactive = off->AddComponent<Listener>();
    // Its component is still enabled and only the object is inactive, which must be enough to keep
    // the calls away.
    off->SetActive(false);
    world.SetApplicationFocus(false);
    world.SetApplicationPause(true);
    world.SetApplicationPause(false);
    world.SetApplicationFocus(true);
    EXPECT_EQ(active->heard, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    EXPECT_TRUE(inactive->heard.empty());
}

namespace {
struct Spawner : Engine::Component {
    // Static, because the components that count are gone by the time the test reads it.
    static int made;
    void OnDestroy() override {
        ++made;
        // Each destroyed Spawner leaves another one behind, so a teardown that went on until the
        // world was empty would not end.
        GetWorld().CreateGameObject("made in teardown")->AddComponent<Spawner>();
    }
};
int Spawner::made = 0;
}  // namespace

TEST_F(LifecycleTest, ObjectsMadeDuringTeardownGoWithTheWorld) {
    // Every teardown makes a new object: the passes are bounded and an error line says so.
    TestSupport::LogCapture capture;
    // Static state outlives a test, so a repeated run in the same process would otherwise start
    // from the old count.
    Spawner::made = 0;
    world.CreateGameObject("S")->AddComponent<Spawner>();
    world.Shutdown();
    // The first Spawner alone brings the count to 1, so anything higher means a spawned one had
    // its OnDestroy too. The exact number of passes is left open.
    EXPECT_GT(Spawner::made, 1) << "the object made in teardown was torn down too";
    // Even the object made in the last pass must be gone from the world, although the passes stop
    // at a limit.
    EXPECT_EQ(world.Find("made in teardown"), nullptr);
    EXPECT_EQ(capture.Errors().size(), 1u);
}

// Authored callbacks: listeners loaded from files, call order, destroyed and faulty listeners,
// copies of templates.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>
#include <vector>

#include "engine/reflection/AuthoredEvent.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/MethodRegistry.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::GameObject;

/// Every call any EventRecorder received, as "name.Method(value)".
std::vector<std::string> calls;

/// Target of the listeners: records each call with its argument.
class EventRecorder : public Engine::Component {
public:
    // Stands for a recorder whose label was never set, so such a call would show up as "?.Ping()"
    // in the list.
    std::string label = "?";
    void Reflect(Engine::FieldVisitor& v) override { v("label", label); }

    void Ping() { calls.push_back(label + ".Ping()"); }
    void SetFlag(bool value) { calls.push_back(label + ".SetFlag(" + (value ? "true" : "false") + ")"); }
    void SetCount(int value) { calls.push_back(label + ".SetCount(" + std::to_string(value) + ")"); }
    // std::to_string prints a float with six decimals, so a value of 2 is recorded as "2.000000".
    void SetWeight(float value) { calls.push_back(label + ".SetWeight(" + std::to_string(value) + ")"); }
    // Only records, in spite of its name: label stays as it was, so later calls on this recorder
    // still appear under the old one.
    void SetLabel(const std::string& value) { calls.push_back(label + ".SetLabel(" + value + ")"); }
};
// Authored listeners name their component by text, and this registration makes the name known.
// Without it a listener would be reported as an unknown component.
ENGINE_REGISTER_COMPONENT(EventRecorder);
// Each method a listener may name needs its own line here. The parameter type matters as well: a
// constant of the wrong kind is reported against it, as in "takes int, the argument is string".
ENGINE_REGISTER_METHOD(EventRecorder, Ping);
ENGINE_REGISTER_METHOD(EventRecorder, SetFlag);
ENGINE_REGISTER_METHOD(EventRecorder, SetCount);
ENGINE_REGISTER_METHOD(EventRecorder, SetWeight);
ENGINE_REGISTER_METHOD(EventRecorder, SetLabel);

/// Owner of the events, as a widget would be.
class EventClicker : public Engine::Component {
public:
    Engine::AuthoredEvent onClick;
    // Invoke passes an int, which goes to each listener whose method takes an argument and that
    // has no authored constant.
    Engine::AuthoredEventOf<int> onValue;
    void Reflect(Engine::FieldVisitor& v) override {
        // The field name is also the path in load errors, as in "onClick[0].arg".
        v("onClick", onClick);
        v("onValue", onValue);
    }
};
ENGINE_REGISTER_COMPONENT(EventClicker);

/// A throw-away assets folder for template files.
class AuthoredEventTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        // The list is a global shared by all tests in this process, so calls left from an earlier
        // test would spoil the comparisons.
        calls.clear();
        // Process id and test name together keep tests that run at the same time, in one process
        // or several, out of each other's folders.
        assetsRoot = std::filesystem::temp_directory_path() /
                     ("roadgame-events-" + std::to_string(::getpid()) + "-" +
                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id and test may have left, since
        // TearDown doesn't run after a crash.
        std::filesystem::remove_all(assetsRoot);
        // An ofstream doesn't create folders, so templates/ must exist before LoadPanel writes
        // into it.
        std::filesystem::create_directories(assetsRoot / "templates");
        // Paths such as "templates/Panel" are looked up below this folder.
        world.SetAssetsRoot(assetsRoot);
    }
    void TearDown() override { std::filesystem::remove_all(assetsRoot); }

    /// Writes templates/<file>.json: a EventClicker on the root (its fields `clickerFields`) and two
    /// children "A" (id 2) and "B" (id 3) with EventRecorders; returns a live copy of it.
    GameObject* LoadPanel(const std::string& clickerFields, const std::string& file = "Panel") {
        // The stream is a temporary: it is destroyed at the end of this statement, which flushes
        // and closes the file before Get reads it. clickerFields goes in after a comma inside the
        // component object, so it must hold at least one "name": value member and no braces around
        // it.
        std::ofstream(assetsRoot / ("templates/" + file + ".json")) << R"({"objects": [
            {"id": 1, "name": "Panel", "components": [{"type": "EventClicker", )" + clickerFields + R"(}],
             "children": [
               {"id": 2, "name": "A", "components": [{"type": "EventRecorder", "label": "A"}]},
               {"id": 3, "name": "B", "components": [{"type": "EventRecorder", "label": "B"}]}
             ]}
        ]})";
        templatePanel = world.Templates().Get("templates/" + file);
        // Callers must check for null, which they do with ASSERT_NE before they touch the panel.
        if (!templatePanel) return nullptr;
        // Tests work on this copy and not on the template, so listener targets must lead to the
        // copy's own children.
        return world.Instantiate(*templatePanel);
    }
    // On a fresh panel, index 0 is "A" and index 1 is "B". The ids in the file are 2 and 3, so
    // index and id must not be mixed up.
    static GameObject* Child(GameObject* root, int index) {
        return root->transform().GetChild(index)->gameObject();
    }

    std::filesystem::path assetsRoot;
    GameObject* templatePanel = nullptr;
};

TEST_F(AuthoredEventTest, AuthoredListenersRunInListOrderThenCodeListeners) {
    // Created before the panel is loaded, so errors from loading count as well as errors from the
    // calls.
    TestSupport::LogCapture capture;
    GameObject* panel = LoadPanel(R"("onClick": [
        {"target": {"ref": 3}, "component": "EventRecorder", "method": "Ping"},
        {"target": {"ref": 2}, "component": "EventRecorder", "method": "SetCount", "argument": 5},
        {"target": {"ref": 2}, "component": "EventRecorder", "method": "SetWeight", "argument": 2},
        {"target": {"ref": 3}, "component": "EventRecorder", "method": "SetLabel", "argument": "go"},
        {"target": {"ref": 2}, "component": "EventRecorder", "method": "SetFlag", "argument": true}
    ])");
    ASSERT_NE(panel, nullptr);
    auto* clicker = panel->GetComponent<EventClicker>();
    // The code listeners are added after the authored ones were loaded, and must also run after
    // them, in the order they were added.
    clicker->onClick.AddListener([] { calls.push_back("code.first"); });
    clicker->onClick.AddListener([] { calls.push_back("code.second"); });

    clicker->onClick.Invoke();

    // The targets alternate between B and A, so grouping by target or sorting by id would break
    // this order. The authored whole number 2 is accepted for a float parameter and arrives as
    // 2.000000.
    const std::vector<std::string> expected = {"B.Ping()",        "A.SetCount(5)",      "A.SetWeight(2.000000)",
                                               "B.SetLabel(go)",  "A.SetFlag(true)",    "code.first",
                                               "code.second"};
    EXPECT_EQ(calls, expected);
    // The streamed front() is evaluated only when the check fails, and then the list has at least
    // one entry.
    EXPECT_TRUE(capture.Errors().empty()) << capture.Errors().front();

    // The written form reads back to the same listeners.
    Engine::WriteContext write;
    // Writing needs a way to turn a live object into a "ref" number. The same ids as in the file
    // are given back, and -1 stands for an object that has none.
    write.idOf = [&](const GameObject* object) -> int64_t {
        return object == Child(panel, 0) ? 2 : object == Child(panel, 1) ? 3 : -1;
    };
    const Engine::Json written = Engine::FieldCodec<Engine::AuthoredEvent>::Write(clicker->onClick, write);
    // Five and not seven: the two code listeners have no authored form and are left out.
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written[1]["argument"], 5);
    EXPECT_EQ(written[3]["argument"], "go");
    // Ping takes no argument, so none may be written; reading one back for it would be an error.
    EXPECT_FALSE(written[0].contains("argument"));
    EXPECT_EQ(written[4]["method"], "SetFlag");
}

TEST_F(AuthoredEventTest, TypedEventPassesItsValueUnlessAConstantIsAuthored) {
    TestSupport::LogCapture capture;
    GameObject* panel = LoadPanel(R"("onValue": [
        {"target": {"ref": 2}, "component": "EventRecorder", "method": "SetCount"},
        {"target": {"ref": 3}, "component": "EventRecorder", "method": "SetCount", "argument": 9},
        {"target": {"ref": 3}, "component": "EventRecorder", "method": "Ping"}
    ])");
    ASSERT_NE(panel, nullptr);
    auto* clicker = panel->GetComponent<EventClicker>();
    int seen = 0;
    // A code listener gets the value of each call, whatever constants the authored listeners
    // carry.
    clicker->onValue.AddListener([&](const int& value) { seen = value; });

    clicker->onValue.Invoke(4);
    clicker->onValue.Invoke(-1);

    // The first listener has no constant and follows the event, 4 and then -1. The second keeps
    // its authored 9 in both calls, and Ping takes nothing, so the value is dropped.
    const std::vector<std::string> expected = {"A.SetCount(4)", "B.SetCount(9)", "B.Ping()",
                                               "A.SetCount(-1)", "B.SetCount(9)", "B.Ping()"};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(seen, -1);
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(AuthoredEventTest, DestroyedTargetIsSkippedAndTheOthersStillRun) {
    TestSupport::LogCapture capture;
    GameObject* panel = LoadPanel(R"("onClick": [
        {"target": {"ref": 2}, "component": "EventRecorder", "method": "Ping"},
        {"target": {"ref": 3}, "component": "EventRecorder", "method": "Ping"}
    ])");
    ASSERT_NE(panel, nullptr);
    world.Destroy(Child(panel, 0));
    Step();

    panel->GetComponent<EventClicker>()->onClick.Invoke();

    // The dead target is first in the list, so a run that stopped there would never reach B. No
    // error is expected either: a target that has gone away isn't a mistake in the data.
    EXPECT_EQ(calls, std::vector<std::string>{"B.Ping()"});
    EXPECT_TRUE(capture.Errors().empty());
}

TEST_F(AuthoredEventTest, FaultyListenerIsReportedOnceAtLoadAndSkipped) {
    struct Case {
        const char* name;
        const char* listener;
        const char* fragment;
    };
    // Each row has one mistake and a piece of the message it must give. The listener text becomes
    // entry 0 of onClick, which is why the last message starts with "onClick[0]".
    const Case cases[] = {
        {"unknown component", R"({"target": {"ref": 2}, "component": "EventRecordr", "method": "Ping"})",
         "unknown component \"EventRecordr\""},
        {"unknown method", R"({"target": {"ref": 2}, "component": "EventRecorder", "method": "Pong"})",
         "unknown method \"Pong\" of EventRecorder"},
        {"target without the component", R"({"target": {"ref": 1}, "component": "EventRecorder", "method": "Ping"})",
         "the target has no EventRecorder component"},
        {"wrong argument kind",
         R"({"target": {"ref": 2}, "component": "EventRecorder", "method": "SetCount", "argument": "five"})",
         "takes int, the argument is string"},
        {"fraction for an int", R"({"target": {"ref": 2}, "component": "EventRecorder", "method": "SetCount", "argument": 1.5})",
         "takes int, the argument is float"},
        {"argument for a method without one",
         R"({"target": {"ref": 2}, "component": "EventRecorder", "method": "Ping", "argument": 1})", "takes no argument"},
        {"missing argument", R"({"target": {"ref": 2}, "component": "EventRecorder", "method": "SetFlag"})",
         "takes bool; author an \"argument\""},
        {"missing target", R"({"component": "EventRecorder", "method": "Ping"})", "needs \"target\""},
        {"null target", R"({"target": null, "component": "EventRecorder", "method": "Ping"})", "no target object"},
        {"unknown key", R"({"target": {"ref": 2}, "component": "EventRecorder", "method": "Ping", "arg": 1})",
         "onClick[0].arg: unknown field"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A file of its own for each case, Panel0, Panel1 and so on, so the check on the file name
        // can't be met by another case's message.
        const std::string file = "Panel" + std::to_string(index++);
        // SetUp runs once for the whole test and not for each case, so the list has to be emptied
        // here.
        calls.clear();
        TestSupport::LogCapture capture;
        // A sound listener on B follows the faulty one, to show that the fault stops neither the
        // load nor the rest of the list.
        GameObject* panel = LoadPanel(std::string(R"("onClick": [)") + c.listener +
                                      R"(, {"target": {"ref": 3}, "component": "EventRecorder", "method": "Ping"}])",
                                      file);
        ASSERT_NE(panel, nullptr);
        const std::vector<std::string> errors = capture.Errors();
        // Nothing has been invoked yet, so this one error comes from loading alone. The ASSERT
        // also guards errors[0] below.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.fragment), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(file + ".json"), std::string::npos) << "the line names the file: " << errors[0];

        auto* clicker = panel->GetComponent<EventClicker>();
        for (int i = 0; i < 3; ++i) clicker->onClick.Invoke();
        // Compared as std::string, since == on two char pointers would compare addresses.
        if (std::string(c.name) == "unknown key") {
            // The stray key is reported; the listener itself is sound and runs.
            EXPECT_EQ(calls.size(), 6u);
        } else {
            EXPECT_EQ(calls, std::vector<std::string>(3, "B.Ping()")) << "the faulty listener is skipped";
        }
        // Asks the capture again after the three invocations; the count must still be the one from
        // loading.
        EXPECT_EQ(capture.Errors().size(), 1u) << "calls don't repeat the line";
        world.Destroy(panel);
        Step();
    }
}

TEST_F(AuthoredEventTest, ListenerBuiltInCodeIsReportedAtItsFirstCallOnly) {
    TestSupport::LogCapture capture;
    GameObject* owner = world.CreateGameObject("Owner");
    GameObject* target = world.CreateGameObject("Target");
    target->AddComponent<EventRecorder>()->label = "T";
    Engine::AuthoredEvent event;
    // EventRecorder has no registered method "Jump", and since this listener never passes through
    // a file, no load reports it.
    event.AddAuthoredListener(target, "EventRecorder", "Jump");
    event.AddAuthoredListener(target, "EventRecorder", "SetLabel", std::string("x"));
    (void)owner;

    for (int i = 0; i < 3; ++i) event.Invoke();

    // The sound listener comes second and still runs in all three calls, so the fault before it
    // doesn't end the run.
    EXPECT_EQ(calls, std::vector<std::string>(3, "T.SetLabel(x)"));
    const std::vector<std::string> errors = capture.Errors();
    ASSERT_EQ(errors.size(), 1u);
    // The message gives the listener's position, target and method, since there is no file to name
    // here.
    EXPECT_NE(errors[0].find("listener 0 (target 'Target', EventRecorder.Jump)"), std::string::npos) << errors[0];
    // The result is the number of faulty listeners, so a fault that was already logged must still
    // be counted.
    EXPECT_EQ(event.Validate("Owner.onClick"), 1) << "Validate counts it without logging it again";
    EXPECT_EQ(capture.Errors().size(), 1u);
}

TEST_F(AuthoredEventTest, CopyPointsTargetsInsideTheCopyAndLeavesCodeListenersBehind) {
    GameObject* outside = world.CreateGameObject("Outside");
    outside->AddComponent<EventRecorder>()->label = "Out";
    GameObject* panel = LoadPanel(R"("onClick": [
        {"target": {"ref": 2}, "component": "EventRecorder", "method": "Ping"}
    ])");
    ASSERT_NE(panel, nullptr);
    auto* original = panel->GetComponent<EventClicker>();
    // Its target lies outside the panel's tree, so a copy has nothing of its own to point it at.
    original->onClick.AddAuthoredListener(outside, "EventRecorder", "Ping");
    int codeCalls = 0;
    original->onClick.AddListener([&] { ++codeCalls; });
    Child(panel, 0)->GetComponent<EventRecorder>()->label = "A-original";

    // Copies the live panel and not the template, so the listener just added in code with
    // AddAuthoredListener must come along.
    GameObject* copy = world.Instantiate(*panel);
    ASSERT_NE(copy, nullptr);
    // Different labels on the two "A" children let the recorded calls show which panel was
    // reached.
    Child(copy, 0)->GetComponent<EventRecorder>()->label = "A-copy";
    auto* copied = copy->GetComponent<EventClicker>();

    ASSERT_EQ(copied->onClick.AuthoredListeners().size(), 2u);
    EXPECT_EQ(copied->onClick.AuthoredListeners()[0].target.Get(), Child(copy, 0));
    EXPECT_EQ(copied->onClick.AuthoredListeners()[1].target.Get(), outside) << "outer targets stay";
    EXPECT_EQ(copied->onClick.CodeListenerCount(), 0u);

    // If the copy still pointed at the old child, this would record "A-original.Ping()".
    copied->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A-copy.Ping()", "Out.Ping()"}));
    EXPECT_EQ(codeCalls, 0);
    // Emptied so that the next comparison covers only the original's calls.
    calls.clear();
    original->onClick.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"A-original.Ping()", "Out.Ping()"}));
    EXPECT_EQ(codeCalls, 1);
}

TEST_F(AuthoredEventTest, CodeListenersCanBeRemovedWhileTheEventRuns) {
    Engine::AuthoredEventOf<std::string> event;
    std::vector<std::string> seen;
    // Declared ahead of the listeners because the first one captures it by reference; the real id
    // is stored only once the second listener is added below.
    Engine::AuthoredEventBase::ListenerId second = 0;
    event.AddListener([&](const std::string& v) {
        seen.push_back("first " + v);
        event.RemoveListener(second);  // removing a later one skips it in this call already
    });
    second = event.AddListener([&](const std::string& v) { seen.push_back("second " + v); });
    Engine::AuthoredEventBase::ListenerId self = 0;
    // Captures its own id by reference, since the id is known only after AddListener returns.
    self = event.AddListener([&](const std::string& v) {
        seen.push_back("third " + v);
        // The listener removes itself and goes on using its captures on the next line, so the
        // event must keep the running function alive until it returns.
        event.RemoveListener(self);
        // A listener added during a call first runs in the next one, so "added a" must not appear.
        event.AddListener([&](const std::string& w) { seen.push_back("added " + w); });
    });

    event.Invoke("a");
    event.Invoke("b");

    // In call "a" the first removes the second, and the third replaces itself. Call "b" runs the
    // first, whose repeated removal does no harm, and then the added one.
    EXPECT_EQ(seen, (std::vector<std::string>{"first a", "third a", "first b", "added b"}));
    // False because this id is already gone.
    EXPECT_FALSE(event.RemoveListener(second));
    // What remains is the first listener and the added one.
    EXPECT_EQ(event.CodeListenerCount(), 2u);
}

}  // namespace

// Authored data: scene and template files, template copies, scene changes and file errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/TemplateLibrary.h"
#include "engine/scene/World.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

namespace {

using Engine::GameObject;
using Engine::Ref;

// Writes small JSON files into a temporary folder, loads them as templates or scenes, and checks
// the resulting objects, the captured log lines and the frame on which a scene change takes
// effect. AssetsFixture owns the folder and points the world at it, so a test writes its files
// before asking for them. Linker exposes its fields to the loader through Reflect, while Keeper
// and Counted keep static counts that outlive their objects. Those counts are shared between
// tests, so a test that reads one sets it to zero first. Scene tests load the build order before
// they load a scene by index.
enum class Mood { Calm, Angry, Happy };

// A plain struct that nests inside a component: its own Reflect lets the file give it as a JSON
// object, as in "tuning": {"speed": 12, "levels": [1, 2, 3]}.
struct Tuning {
    float speed = 1.0f;
    std::vector<int> levels;
    void Reflect(Engine::FieldVisitor& v) {
        v("speed", speed);
        v("levels", levels);
    }
};

/// A component with one field of every supported kind.
class Linker : public Engine::Component {
public:
    // The bad-file test relies on this unusual default: a refused "three" must leave 7, which
    // can't be mistaken for a zeroed field.
    int count = 7;
    float weight = 0.5f;
    bool flag = false;
    std::string label = "default";
    Mood mood = Mood::Calm;
    Engine::Vector3 offset{0.0f};
    Engine::Color tint = Engine::Color::White();
    Tuning tuning;
    Ref<GameObject> target;
    Ref<Linker> peer;
    std::vector<Ref<GameObject>> targets;
    // The two counters stay out of Reflect, so they record lifecycle calls and are not data that a
    // file can set.
    int awakeCount = 0;
    int validated = 0;

    // The strings are the JSON keys. A key in the file that is not visited here, such as the
    // misspelt "speeed", is reported as an unknown field.
    void Reflect(Engine::FieldVisitor& v) override {
        v("count", count);
        v("weight", weight);
        v("flag", flag);
        v("label", label);
        v("mood", mood);
        v("offset", offset);
        v("tint", tint);
        v("tuning", tuning);
        v("target", target);
        v("peer", peer);
        v("targets", targets);
    }
    void Awake() override { ++awakeCount; }
    void OnValidate() override { ++validated; }
};
// Files refer to the component by this name in "type"; a name without a registration is reported
// and skipped, as "NoSuchComponent" is below.
ENGINE_REGISTER_COMPONENT(Linker);

/// Survives scene loads when asked to.
class Keeper : public Engine::Component {
public:
    bool keep = true;
    // Static, because the count is read after the instances it counts are gone.
    static int destroyed;
    void Reflect(Engine::FieldVisitor& v) override { v("keep", keep); }
    // Reads keep, so the file's fields must be in place before Awake runs. If Awake came first, an
    // object with "keep": false would still see the default true and survive the scene change.
    void Awake() override {
        if (keep) gameObject()->DontDestroyOnLoad();
    }
    void OnDestroy() override { ++destroyed; }
};
int Keeper::destroyed = 0;
ENGINE_REGISTER_COMPONENT(Keeper);

}  // namespace

// A specialisation has to be declared in a namespace that encloses the primary template, so the
// unnamed namespace is closed before this and reopened after it. The strings are what a file may
// write for a Mood: "Angry" matches, "Furious" does not.
template <>
struct Engine::EnumNames<Mood> {
    static constexpr std::array<std::pair<Mood, const char*>, 3> values{
        {{Mood::Calm, "Calm"}, {Mood::Angry, "Angry"}, {Mood::Happy, "Happy"}}};
};

namespace {

/// A throw-away assets folder with files written by the test.
class AssetsFixture : public TestSupport::WorldFixture {
protected:
    // The test name keeps tests of one run apart. The seed can repeat between runs, so a folder
    // left by an earlier run may have the same name and is emptied first.
    void SetUp() override {
        assetsRoot = std::filesystem::temp_directory_path() /
               ("roadgame-assets-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(assetsRoot);
        std::filesystem::create_directories(assetsRoot);
        world.SetAssetsRoot(assetsRoot);
    }
    // GoogleTest also calls this after a failed ASSERT has left the test body early, so the folder
    // goes in that case too.
    void TearDown() override { std::filesystem::remove_all(assetsRoot); }

    // Creates the parent folders first, since opening an output stream does not create them. The
    // unnamed stream closes at the end of its statement, so the text is flushed before the test
    // goes on to load the file.
    void Write(const std::string& relative, const std::string& text) {
        const auto file = assetsRoot / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    std::filesystem::path assetsRoot;
};

}  // namespace

TEST_F(AssetsFixture, TemplateFieldsLoadAndCopiesRemapInnerReferences) {
    // The ids matter only for references: {"ref": 2} on the car names the child, which appears
    // later in the same file.
    Write("templates/Car.json", R"({"objects": [
        {"id": 1, "name": "Car", "tag": "Traffic", "layer": 8, "position": [0, 0, 2],
         "components": [{"type": "Linker", "count": 3, "weight": 2.5, "flag": true, "label": "red",
                         "mood": "Angry", "offset": [1, 2, 3], "tint": "#FF000080",
                         "tuning": {"speed": 12, "levels": [1, 2, 3]},
                         "target": {"ref": 2}, "peer": {"ref": 2}, "targets": [{"ref": 1}, {"ref": 2}]}],
         "children": [
           {"id": 2, "name": "Face", "components": [{"type": "Linker", "mood": 2}]}
         ]}
    ]})");
    GameObject* original = world.Templates().Get("templates/Car");
    ASSERT_NE(original, nullptr);
    EXPECT_FALSE(original->ActiveInHierarchy()) << "templates are held inactive";
    auto* linker = original->GetComponent<Linker>();
    EXPECT_EQ(linker->awakeCount, 0) << "templates get no lifecycle calls";
    // OnValidate does run on a template, once, although Awake does not.
    EXPECT_EQ(linker->validated, 1);
    EXPECT_EQ(linker->count, 3);
    EXPECT_FLOAT_EQ(linker->weight, 2.5f);
    EXPECT_TRUE(linker->flag);
    EXPECT_EQ(linker->label, "red");
    EXPECT_EQ(linker->mood, Mood::Angry);
    EXPECT_EQ(linker->offset, Engine::Vector3(1, 2, 3));
    // The last two hex digits of "#FF000080" are the alpha: 0x80 is 128, and 128 / 255 is about
    // 0.502.
    EXPECT_NEAR(linker->tint.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FLOAT_EQ(linker->tuning.speed, 12.0f);
    EXPECT_EQ(linker->tuning.levels, (std::vector<int>{1, 2, 3}));
    GameObject* face = original->transform().GetChild(0)->gameObject();
    EXPECT_EQ(linker->target.Get(), face);
    // The file gives the same {"ref": 2} for target and peer. The field's type decides the result:
    // a Ref<GameObject> gets the object, a Ref<Linker> gets the Linker on it.
    EXPECT_EQ(linker->peer.Get(), face->GetComponent<Linker>());
    EXPECT_EQ(face->GetComponent<Linker>()->mood, Mood::Happy) << "a number is accepted for an enum";

    // An object that is not part of the template, so the copy below has one reference to leave
    // alone among those it must remap.
    GameObject* outside = world.CreateGameObject("Outside");
    face->GetComponent<Linker>()->target = outside;

    // The position given here replaces the file's [0, 0, 2].
    GameObject* copy = world.Instantiate(*original, Engine::Vector3(0, 0, 50), Engine::Quaternion(1, 0, 0, 0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Name(), "Car(Clone)");
    EXPECT_TRUE(copy->ActiveInHierarchy());
    EXPECT_EQ(copy->Tag(), "Traffic");
    EXPECT_EQ(copy->Layer(), 8);
    EXPECT_EQ(copy->transform().Position(), Engine::Vector3(0, 0, 50));
    auto* copied = copy->GetComponent<Linker>();
    GameObject* copiedFace = copy->transform().GetChild(0)->gameObject();
    // No frame has been stepped yet, so Awake ran inside Instantiate.
    EXPECT_EQ(copied->awakeCount, 1);
    EXPECT_EQ(copied->label, "red");
    EXPECT_EQ(copied->tuning.levels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(copied->target.Get(), copiedFace) << "inner references point at the copies";
    EXPECT_EQ(copied->peer.Get(), copiedFace->GetComponent<Linker>());
    ASSERT_EQ(copied->targets.size(), 2u);
    // The file's {"ref": 1} is the car itself, so a reference to the root is remapped as well,
    // also inside a vector.
    EXPECT_EQ(copied->targets[0].Get(), copy);
    EXPECT_EQ(copied->targets[1].Get(), copiedFace);
    EXPECT_EQ(copiedFace->GetComponent<Linker>()->target.Get(), outside) << "outer references stay";

    // Copying a component returns the matching component of the copy.
    Linker* second = world.Instantiate(*face->GetComponent<Linker>());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->gameObject()->Name(), "Face(Clone)");
    EXPECT_NE(second, face->GetComponent<Linker>());
}

TEST_F(AssetsFixture, BadFileFieldsAreReportedAndTheRestLoads) {
    TestSupport::LogCapture capture;
    // Each mistake sits beside good data, so the test can tell a skipped field from a dropped
    // component or object. 1e39 is valid JSON and fits a double, but the largest float is about
    // 3.4e38.
    Write("templates/Bad.json", R"({"objects": [
        {"id": 1, "name": "Root", "colour": "blue",
         "components": [
           {"type": "Linker", "count": "three", "weight": 4, "speeed": 3, "mood": "Furious", "target": {"ref": 99}},
           {"type": "NoSuchComponent", "x": 1}
         ],
         "children": [{"name": "Child", "components": [{"type": "Linker", "label": "fine"}]},
                      {"name": "Far", "position": [1e39, 0, 0], "components": [{"type": "Linker", "weight": -1e39}]}]}
    ]})");
    GameObject* root = world.Templates().Get("templates/Bad");
    ASSERT_NE(root, nullptr);
    auto* linker = root->GetComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->count, 7) << "a field of the wrong type keeps its default";
    EXPECT_FLOAT_EQ(linker->weight, 4.0f) << "the good fields still load";
    EXPECT_EQ(linker->mood, Mood::Calm);
    EXPECT_FALSE(linker->target);
    EXPECT_EQ(root->transform().GetChild(0)->gameObject()->GetComponent<Linker>()->label, "fine");

    const std::vector<std::string> errors = capture.Errors();
    const std::string file = (assetsRoot / "templates/Bad.json").string();
    // Matched as parts of a line, so the entries need not spell out the file name, and the last
    // two also leave out the object's path.
    const std::vector<std::string> expected = {
        "Root.colour: unknown field",
        "Root.Linker.count: expected a number, got string",
        "Root.Linker.mood: unknown member \"Furious\"",
        "Root.Linker.target: dangling reference to object id 99",
        "Root.Linker.speeed: unknown field",
        "Root.components[1]: unknown component type \"NoSuchComponent\"",
        // Numbers beyond a float are refused before any conversion; the field keeps its value.
        "position: the number 1e+39 is beyond the range of a float",
        "weight: the number -1e+39 is beyond the range of a float",
    };
    // Looks for each message anywhere in the log, so the order of reports is free, but the line
    // must begin with the full path of the file.
    for (const std::string& message : expected) {
        const auto hit = std::find_if(errors.begin(), errors.end(), [&](const std::string& line) {
            return line.find(message) != std::string::npos && line.find(file) == 0;
        });
        EXPECT_NE(hit, errors.end()) << "missing error line: " << file << ": " << message;
    }
    // The loop above proves that the expected lines exist; the count proves that nothing else was
    // reported.
    EXPECT_EQ(errors.size(), expected.size());
    const GameObject* far = root->transform().GetChild(1)->gameObject();
    // One bad number refuses the whole vector, so the position stays at zero.
    EXPECT_EQ(far->transform().LocalPosition(), Engine::Vector3(0.0f));
    // Compares with a fresh Linker instead of a literal, so the check follows the default if it
    // changes.
    EXPECT_FLOAT_EQ(far->GetComponent<Linker>()->weight, Linker().weight);
}

TEST_F(AssetsFixture, MalformedAndMissingTemplatesYieldNothingWithOneLine) {
    TestSupport::LogCapture capture;
    // The second comma is the 16th character of the second line, which gives the 2:16 expected
    // below.
    Write("templates/Broken.json", "{\"objects\": [\n  {\"name\": \"A\",,}\n]}");
    EXPECT_EQ(world.Templates().Get("templates/Broken"), nullptr);
    // Asks again on purpose: the result is still null, but no second line may be logged. Four
    // calls therefore give three errors.
    EXPECT_EQ(world.Templates().Get("templates/Broken"), nullptr);
    EXPECT_EQ(world.Templates().Get("templates/Missing"), nullptr);
    EXPECT_EQ(world.Templates().Get("../outside"), nullptr);
    const auto errors = capture.Errors();
    ASSERT_EQ(errors.size(), 3u) << "a failed template is reported once";
    EXPECT_NE(errors[0].find("Broken.json:2:16: malformed JSON"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Missing.json: can't open file"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("leaves the assets folder"), std::string::npos) << errors[2];

    // A number beyond a double is a malformed file too (it used to escape as an exception and end
    // the program), placed at the number and not at a string that spells it.
    capture.lines.clear();
    // On the second line the quoted "1e400" starts at column 12 and the number at column 34.
    // Reporting 34 shows that the position comes from the parser and not from a text search.
    Write("templates/Huge.json", "{\"objects\": [\n  {\"name\": \"1e400\", \"position\": [1e400, 0, 0]}\n]}");
    EXPECT_EQ(world.Templates().Get("templates/Huge"), nullptr);
    ASSERT_EQ(capture.Errors().size(), 1u);
    EXPECT_NE(capture.Errors()[0].find("Huge.json:2:34: malformed JSON: number overflow parsing '1e400'"),
              std::string::npos)
        << capture.Errors()[0];
}

TEST_F(AssetsFixture, ScenesChangeAtTheEndOfTheFrameAndKeptObjectsSurvive) {
    Keeper::destroyed = 0;
    Write("build.json", R"({"scenes": ["scenes/Boot.json", "scenes/Level.json"]})");
    // Kept leaves out "keep" and so uses the default true; BootOnly turns it off.
    Write("scenes/Boot.json", R"({"objects": [
        {"name": "Kept", "components": [{"type": "Keeper"}]},
        {"name": "BootOnly", "components": [{"type": "Keeper", "keep": false}]}
    ]})");
    // Road refers to an object that comes after it, and Car has a key that Linker does not know.
    Write("scenes/Level.json", R"({"objects": [
        {"id": 1, "name": "Road", "components": [{"type": "Linker", "target": {"ref": 2}}]},
        {"id": 2, "name": "Car", "components": [{"type": "Linker", "template": 1}]}
    ]})");
    TestSupport::LogCapture capture;
    auto& scenes = world.Scenes();
    ASSERT_TRUE(scenes.LoadBuildOrder(assetsRoot / "build.json"));
    EXPECT_EQ(scenes.SceneCountInBuildSettings(), 2);
    // Takes effect at once, with no frame stepped, unlike LoadScene below.
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 0);
    EXPECT_EQ(scenes.ActiveSceneName(), "Boot");
    // Held as Ref and not as raw pointers, because a Ref turns false once its object is destroyed
    // and can still be tested then.
    Engine::Ref<GameObject> kept(world.Find("Kept"));
    Engine::Ref<GameObject> bootOnly(world.Find("BootOnly"));
    ASSERT_TRUE(kept && bootOnly);

    EXPECT_TRUE(scenes.LoadScene("Level"));
    EXPECT_EQ(scenes.ActiveSceneName(), "Boot") << "the change waits for the end of the frame";
    EXPECT_TRUE(bootOnly);
    Step();
    EXPECT_EQ(scenes.ActiveSceneName(), "Level");
    EXPECT_EQ(scenes.ActiveSceneBuildIndex(), 1);
    EXPECT_FALSE(bootOnly);
    // The count comes from BootOnly alone; the Keeper on the kept object has not been destroyed.
    EXPECT_EQ(Keeper::destroyed, 1);
    EXPECT_TRUE(kept) << "kept objects survive the load";
    GameObject* road = world.Find("Road");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->GetComponent<Linker>()->target.Get(), world.Find("Car")) << "references may point forwards";
    EXPECT_EQ(capture.CountContaining("Car.Linker.template: unknown field"), 1);

    // The build order holds indices 0 and 1, so 2 is the first one out of range.
    EXPECT_FALSE(scenes.LoadScene(2));
    EXPECT_FALSE(scenes.LoadScene("Nowhere"));
}

TEST_F(AssetsFixture, BackgroundLoadReportsProgressAndCompletesOnce) {
    Write("build.json", R"({"scenes": ["scenes/A.json", "scenes/B.json"]})");
    Write("scenes/A.json", R"({"objects": [{"name": "a"}]})");
    std::string many = R"({"objects": [)";
    // Builds twelve root objects, b0 to b11, with a comma before each one except the first.
    for (int i = 0; i < 12; ++i) many += std::string(i ? "," : "") + R"({"name": "b)" + std::to_string(i) + "\"}";
    many += "]}";
    Write("scenes/B.json", many);
    auto& scenes = world.Scenes();
    ASSERT_TRUE(scenes.LoadBuildOrder(assetsRoot / "build.json"));
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    // Twelve roots at four a frame need three frames, so the eight frames below leave time to
    // reach the waiting state.
    scenes.asyncRootsPerFrame = 4;

    auto load = scenes.LoadSceneAsync(1);
    ASSERT_NE(load, nullptr);
    int completions = 0;
    load->completed = [&] { ++completions; };
    // Holds the finished scene back, so the old one stays active until the flag is set again.
    load->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 8; ++i) {
        Step();
        progress.push_back(load->Progress());
    }
    // Progress may stand still between frames but must not fall.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_FLOAT_EQ(progress.back(), 0.9f) << "waits for activation at 0.9";
    EXPECT_EQ(scenes.ActiveSceneName(), "A");
    // Two readings strictly between the ends rule out a load that jumps from 0 to 0.9 in one
    // frame.
    EXPECT_GE(std::count_if(progress.begin(), progress.end(), [](float p) { return p > 0.0f && p < 0.9f; }), 2)
        << "progress is spread over frames";

    load->allowSceneActivation = true;
    Step(3);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(scenes.ActiveSceneName(), "B");
    // The last root in the file, so finding it shows that the final batch arrived too.
    EXPECT_NE(world.Find("b11"), nullptr);
    EXPECT_EQ(world.Find("a"), nullptr);
}

namespace {
/// Counts live instances, to see that nothing a load built is left behind.
class Counted : public Engine::Component {
public:
    static int live;
    // Counts in the constructor and destructor, not in Awake and OnDestroy, so instances that a
    // waiting load has built but not yet activated are included.
    Counted() { ++live; }
    ~Counted() override { --live; }
};
int Counted::live = 0;
ENGINE_REGISTER_COMPONENT(Counted);
}  // namespace

TEST_F(AssetsFixture, ADirectLoadReplacingABackgroundOneLeavesNothingBehind) {
    Write("build.json", R"({"scenes": ["scenes/A.json", "scenes/B.json"]})");
    Write("scenes/A.json", R"({"objects": [{"name": "a"}]})");
    std::string many = R"({"objects": [)";
    for (int i = 0; i < 12; ++i) {
        many += std::string(i ? "," : "") + R"({"name": "b", "components": [{"type": "Counted"}]})";
    }
    Write("scenes/B.json", many + "]}");
    auto& scenes = world.Scenes();
    ASSERT_TRUE(scenes.LoadBuildOrder(assetsRoot / "build.json"));
    ASSERT_TRUE(scenes.LoadSceneNow(0));
    scenes.asyncRootsPerFrame = 4;
    Counted::live = 0;

    // At four roots a frame, two steps stop short of the twelve and five steps are more than
    // enough.
    for (int replaceAfter : {2, 5}) {  // part-built, and built and waiting for activation
        SCOPED_TRACE(replaceAfter);
        auto load = scenes.LoadSceneAsync(1);
        load->allowSceneActivation = false;
        Step(replaceAfter);
        // Without this, a zero count later could just mean that nothing had been built.
        EXPECT_GT(Counted::live, 0);
        // Asks for the scene that is already active, so scene B has no reason to stay and its
        // count must return to zero.
        ASSERT_TRUE(scenes.LoadScene(0));
        Step(2);
        EXPECT_EQ(Counted::live, 0);
        EXPECT_EQ(scenes.ActiveSceneName(), "A");
        // The replaced load does not count as finished, although the frames have moved on.
        EXPECT_FALSE(load->IsDone());
    }
}

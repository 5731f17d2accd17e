/*
 * Checks that Serializer turns C++ records into JSON text and back. The sample types list their
 * members in a Reflect template, which serves both directions. The failures tested here do not
 * throw: reading gives a default value, writing gives empty text, and one line goes to the error
 * log. The fixture collects those lines, so a test can also assert silence.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "utils/Serializer.h"

using Utils::Serializer;

namespace SerializerFixtures {

enum class Kind { Red = 0, Police = 8 };

// The visitor passed to Reflect gets each name with a reference to the member, which it can read
// or fill. The call order is the order in the text, and the quoted names are the keys, so changing
// either changes the stored form.
struct Part {
    std::string name;
    float mass = 1.0f;
    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("mass", mass);
    }
};

// The non-zero defaults for title and level let a test tell an untouched member from one that was
// zeroed.
struct Car {
    std::string title = "car";
    int level = 1;
    bool boosted = false;
    Kind kind = Kind::Red;
    std::vector<Part> parts;
    std::map<std::string, int> counters;
    std::optional<double> bestTime;
    Engine::Vector3 offset{0, 0, 0};
    std::shared_ptr<Part> spare;
    template <class V>
    void Reflect(V& v) {
        v("title", title);
        v("level", level);
        v("boosted", boosted);
        v("kind", kind);
        v("parts", parts);
        v("counters", counters);
        v("bestTime", bestTime);
        v("offset", offset);
        v("spare", spare);
    }
};

struct Node {
    std::string name;
    std::shared_ptr<Node> next;
    const Node* owner = nullptr;
    template <class V>
    void Reflect(V& v) {
        v("name", name);
        v("next", next);
        v("owner", owner);
    }
};

}  // namespace SerializerFixtures

namespace {

using namespace SerializerFixtures;

class SerializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Log::SetStderrEnabled(false);
        // The view does not own its characters, so the line is copied into errors. Other
        // severities are ignored and can't upset the counts.
        sinkId = Engine::Log::AddSink([this](Engine::LogSeverity severity, std::string_view line) {
            if (severity == Engine::LogSeverity::Error) errors.emplace_back(line);
        });
    }
    void TearDown() override {
        // The sink's lambda holds this fixture's address, and gtest destroys the fixture after
        // each test, so the sink has to go first.
        Engine::Log::RemoveSink(sinkId);
        Engine::Log::SetStderrEnabled(true);
    }
    std::vector<std::string> errors;
    int sinkId = 0;
};

TEST_F(SerializerTest, RecordsRoundTripInDeclarationOrder) {
    Car car;
    car.title = "Rocket \"R\"";
    car.level = 7;
    car.boosted = true;
    car.kind = Kind::Police;
    car.parts = {{"wheel", 2.5f}, {"roof", 0.5f}};
    car.counters = {{"merges", 3}};
    car.offset = {1, 2, 3};
    const std::string text = Serializer::Serialize(car);
    // The enum is written as its number, an empty optional and a null pointer as null, and a whole
    // float keeps its .0 while an int has none.
    EXPECT_EQ(text,
              "{\"title\":\"Rocket \\\"R\\\"\",\"level\":7,\"boosted\":true,\"kind\":8,"
              "\"parts\":[{\"name\":\"wheel\",\"mass\":2.5},{\"name\":\"roof\",\"mass\":0.5}],"
              "\"counters\":{\"merges\":3},\"bestTime\":null,\"offset\":{\"x\":1.0,\"y\":2.0,\"z\":3.0},\"spare\":null}");
    const Car back = Serializer::Deserialize<Car>(text);
    EXPECT_EQ(back.title, car.title);
    EXPECT_EQ(back.level, 7);
    EXPECT_TRUE(back.boosted);
    EXPECT_EQ(back.kind, Kind::Police);
    ASSERT_EQ(back.parts.size(), 2u);
    EXPECT_EQ(back.parts[1].name, "roof");
    EXPECT_EQ(back.counters.at("merges"), 3);
    EXPECT_FALSE(back.bestTime.has_value());
    EXPECT_EQ(back.offset, Engine::Vector3(1, 2, 3));
    EXPECT_EQ(back.spare, nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SerializerTest, ReadingIgnoresUnknownMembersAndKeepsDefaults) {
    // The key wings matches no member and is skipped. title is absent and stays "car"; spare is
    // created, with its missing mass left at 1.
    const Car car = Serializer::Deserialize<Car>(R"({"level": 4, "wings": true, "spare": {"name": "tyre"}, "bestTime": 12.5})");
    EXPECT_EQ(car.level, 4);
    EXPECT_EQ(car.title, "car");
    ASSERT_NE(car.spare, nullptr);
    EXPECT_EQ(car.spare->name, "tyre");
    EXPECT_FLOAT_EQ(car.spare->mass, 1.0f);
    EXPECT_EQ(car.bestTime, 12.5);
    EXPECT_EQ(Serializer::Deserialize<int>("42"), 42);
    EXPECT_EQ(Serializer::Deserialize<std::vector<std::string>>(R"(["a","b"])"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Serializer::Deserialize<Car>("null").level, 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SerializerTest, MissingOrEmptyTextGivesTheDefaultSilently) {
    const char* missing = nullptr;
    EXPECT_EQ(Serializer::Deserialize<Car>(missing).level, 1);
    EXPECT_EQ(Serializer::Deserialize<Car>("").title, "car");
    EXPECT_EQ(Serializer::Deserialize<int>("  \n "), 0);
    EXPECT_EQ(Serializer::Deserialize<std::shared_ptr<Part>>(""), nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(SerializerTest, MalformedTextWritesOneLineQuotingTwoHundredCharacters) {
    std::string data = "{\"title\": \"";
    while (data.size() < 500) data += "line\n";
    data.resize(500);  // never closed
    const Car car = Serializer::Deserialize<Car>(data);
    EXPECT_EQ(car.title, "car");
    ASSERT_EQ(errors.size(), 1u);
    // The log entry must stay on one line, so each newline in the quoted part shows as a blank;
    // the expected text is built the same way.
    std::string quoted = data.substr(0, 200);
    for (char& c : quoted) {
        if (c == '\n') c = ' ';
    }
    const std::string prefix = "[JSON] Deserialize type Car : '" + quoted + "' : ";
    EXPECT_EQ(errors[0].substr(0, prefix.size()), prefix);
    EXPECT_GT(errors[0].size(), prefix.size());  // the failure's text follows
    EXPECT_EQ(errors[0].find('\n'), std::string::npos);
}

TEST_F(SerializerTest, ValuesThatDoNotFitTheTypeFailWithOneLine) {
    struct Case {
        const char* data;
        const char* mentions;
    };
    // Wrong types, fractions and numbers beyond int are all refused. The message names the place:
    // in the row with two parts the second is at fault, hence parts[1]: mass.
    const Case cases[] = {
        {R"({"level": "high"})", "level"},
        {R"({"level": 1.5})", "level"},
        {R"({"level": 99999999999})", "level"},
        // Whole-looking floats beyond every integer type: checked before any conversion.
        {R"({"level": 1.8446744073709552e19})", "level"},
        {R"({"level": -1e300})", "level"},
        {R"({"level": 1e400})", "number overflow"},
        {R"({"parts": [{"name": "a"}, {"mass": "heavy"}]})", "parts[1]: mass"},
        {R"([1, 2])", "expected an object"},
        {R"({"boosted": 1})", "boosted"},
    };
    for (const Case& c : cases) {
        // Lines pile up over the loop, so without this the count of one would fail from the second
        // row on.
        errors.clear();
        const Car car = Serializer::Deserialize<Car>(c.data);
        EXPECT_EQ(car.level, 1) << c.data;
        // Nothing half read is returned: the part named a was fine, yet the list comes back empty.
        EXPECT_TRUE(car.parts.empty()) << c.data;
        ASSERT_EQ(errors.size(), 1u) << c.data;
        EXPECT_EQ(errors[0].rfind("[JSON] Deserialize type Car : '", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.mentions), std::string::npos) << errors[0];
    }
}

// Clamping applies to numbers that fit a double but not a float: 1e39 becomes the largest float,
// about 3.4e38, whereas 1e400 above is too big even for a double and fails the whole read.
TEST_F(SerializerTest, FloatsBeyondTheirRangeAreClampedAndNeverWrittenAsNull) {
    // 1e39 does not fit a float: the member is clamped, the rest of the record kept.
    const Car read = Serializer::Deserialize<Car>(R"({"title": "kept", "parts": [{"name": "w", "mass": 1e39}],
                                                     "offset": {"x": -1e39, "y": 2, "z": 3}})");
    EXPECT_EQ(read.title, "kept");
    ASSERT_EQ(read.parts.size(), 1u);
    EXPECT_EQ(read.parts[0].mass, std::numeric_limits<float>::max());
    EXPECT_EQ(read.offset, Engine::Vector3(std::numeric_limits<float>::lowest(), 2, 3));
    EXPECT_TRUE(errors.empty());

    // Non-finite values are written as the nearest finite number, so the text reads back whole.
    Car odd;
    odd.title = "odd";
    odd.parts = {{"inf", std::numeric_limits<float>::infinity()}, {"nan", std::nanf("")}};
    odd.offset = {-std::numeric_limits<float>::infinity(), 1, 2};
    const std::string text = Serializer::Serialize(odd);
    EXPECT_EQ(text.find("\"mass\":null"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"x\":null"), std::string::npos) << text;
    const Car back = Serializer::Deserialize<Car>(text);
    EXPECT_EQ(back.title, "odd");
    ASSERT_EQ(back.parts.size(), 2u);
    EXPECT_EQ(back.parts[0].mass, std::numeric_limits<float>::max());
    EXPECT_EQ(back.parts[1].mass, 0.0f);
    EXPECT_EQ(back.offset.x, std::numeric_limits<float>::lowest());
    EXPECT_TRUE(errors.empty());
}

// A loop is judged by the objects still being written, from the root down. A member that leads
// back to one of them is omitted along with its key, while a plain null pointer is still written
// as null.
TEST_F(SerializerTest, ReferenceLoopsAreLeftOut) {
    auto first = std::make_shared<Node>();
    auto second = std::make_shared<Node>();
    first->name = "first";
    second->name = "second";
    first->next = second;
    second->next = first;        // back to an object being written
    second->owner = first.get(); // also a loop
    // Both members of second lead back to first, which is being written: they are missing.
    EXPECT_EQ(Serializer::Serialize(*first), R"({"name":"first","next":{"name":"second"},"owner":null})");
    // Besides removing the loop from the text, this breaks the shared_ptr cycle that would keep
    // both nodes alive for good.
    second->next.reset();
    second->owner = nullptr;
    first->owner = second.get();  // not a loop: second is not being written when owner is
    EXPECT_EQ(Serializer::Serialize(*first),
              R"({"name":"first","next":{"name":"second","next":null,"owner":null},"owner":{"name":"second","next":null,"owner":null}})");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SerializerTest, UnwritableValueGivesEmptyTextAndOneLine) {
    Car car;
    // The byte FF never occurs in valid UTF-8, so the string can't be put into JSON and the whole
    // record is given up.
    car.title = "bad \xFF text";
    EXPECT_EQ(Serializer::Serialize(car), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("[JSON] Serialize type Car : ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("UTF-8"), std::string::npos) << errors[0];
}

// The bad title that empties Serialize's result costs only that member here, and no error is
// logged. The rule reaches into nested records: the second part loses its name and keeps its mass.
TEST_F(SerializerTest, SceneObjectTextSkipsFailingMembersAndKeepsNulls) {
    Car car;
    car.title = "bad \xFF text";
    car.parts = {{"ok", 1}, {"bad \xFE", 2}};
    const std::string text = Serializer::SerializeSceneObject(car);
    // Only the failing members go: the title, and the name inside the second part.
    EXPECT_EQ(text,
              "{\"level\":1,\"boosted\":false,\"kind\":0,"
              "\"parts\":[{\"name\":\"ok\",\"mass\":1.0},{\"mass\":2.0}],\"counters\":{},\"bestTime\":null,"
              "\"offset\":{\"x\":0.0,\"y\":0.0,\"z\":0.0},\"spare\":null}");
    EXPECT_TRUE(errors.empty());
}

TEST(SerializerTypeNameTest, ShortNames) {
    EXPECT_EQ(Serializer::TypeName<SerializerFixtures::Car>(), "Car");
    EXPECT_EQ(Serializer::TypeName<int>(), "int");
    // Only the start is compared, as compilers spell the template arguments differently.
    EXPECT_EQ(Serializer::TypeName<std::vector<SerializerFixtures::Part>>().rfind("vector<", 0), 0u);
}

}  // namespace

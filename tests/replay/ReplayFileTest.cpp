// The recording file on its own: what the writer puts down reads back to the same values, and a
// file that is cut short, damaged or edited is refused with the line and byte where it breaks.
// Also the input state's listener, which is what the recorder hears.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/InputState.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayWriter.h"
#include "replay/StoredProfile.h"
#include "support/TempDir.h"
#include "trace/TraceFile.h"

namespace {

using Engine::InputFeed;
using Kind = InputFeed::Kind;

// Builds one sample recording in memory, writes it to disk through ReplayWriter and reads it back
// with ReplayFile, so the fixture's own fields serve as the expected values. The damage cases
// start from that same written text, change a few bytes and compare the whole error message, with
// positions worked out from the undamaged text. Edits that should get past the check sum go
// through Reseal first. Two further tests stand apart from the fixture: one compares stored
// profiles by key and field, the other feeds one input state with what a listener heard from
// another.
ReplayStep Input(int64_t frame, InputFeed feed) {
    ReplayStep step;
    step.frame = frame;
    step.input = feed;
    return step;
}

// A step that carries a frame time instead of input. Input sets no kind, because a step's default
// kind is already the one for input; here it has to be set.
ReplayStep Time(int64_t frame, float seconds) {
    ReplayStep step;
    step.frame = frame;
    step.kind = ReplayStep::Kind::FrameTime;
    step.frameTime = seconds;
    return step;
}

// Sets the kind alone and leaves the other members at their defaults, so each caller fills in only
// what its kind of line stores.
InputFeed Feed(Kind kind) {
    InputFeed feed;
    feed.kind = kind;
    return feed;
}

// A small recording with one of each kind of line, written by the writer.
class ReplayFileTest : public ::testing::Test {
protected:
    // Runs before each test of the fixture. The values are picked to be hard to carry through
    // text, so replacing them with rounder ones would weaken the round trip.
    void SetUp() override {
        setup.seed = 18446744073709551615ULL;  // the largest seed
        setup.scene = 1;
        // A sixtieth has no exact binary form, so the written digits must be enough to give back
        // the very same float.
        setup.frameTime = 1.0f / 60.0f;
        setup.screenWidth = 540;
        setup.screenHeight = 960;
        setup.autodrive = "crash";
        setup.admin = true;
        assets.total = 0x0123456789abcdefULL;
        // The space and the quotes in these names make the writer and the parser agree on how a
        // name is delimited and escaped.
        assets.files = {{"scenes/Level 1.json", 42}, {"sprites/\"odd\".png", 7}};
        // One entry for each type used here: string, float and 32-bit integer. The string holds
        // quotes, a backslash and a two-byte UTF-8 letter, while the file itself may hold only
        // printable ASCII. The int32_t is spelled out so that the integer type is the one stored.
        start = {{"PlayerInfo", std::string("{\"coinsCount\":5,\"name\":\"Pl\\\\ay\xC3\xA9r\"}")},
                 {"volume", 0.25f},
                 {"level", int32_t{-3}}};

        InputFeed down = Feed(Kind::PointerDown);
        down.position = {540.0f, 76.799995f};
        InputFeed up = Feed(Kind::PointerUp);
        up.button = 2;
        // Negative zero compares equal to zero, so the round-trip test looks at its sign bit
        // separately. The tiny y checks that small values are not rounded away.
        up.position = {-0.0f, 1e-7f};
        InputFeed move = Feed(Kind::PointerMove);
        move.position = {572.39996f, 1919.5f};
        InputFeed scroll = Feed(Kind::Scroll);
        scroll.amount = -1.5f;
        InputFeed key = Feed(Kind::KeyDown);
        key.key = Engine::KeyCode::LeftArrow;
        InputFeed unnamed = Feed(Kind::KeyUp);
        unnamed.key = static_cast<Engine::KeyCode>(300);  // a key number without a name
        InputFeed screen = Feed(Kind::Screen);
        // For a Screen feed, position holds the screen's width and height rather than a pointer
        // position.
        screen.position = {540.0f, 960.0f};
        screen.safeArea = {0.0f, 20.5f, 540.0f, 900.0f};
        ReplayStep focus;
        // The highest frame among the steps. The "end 8" damage case relies on it: 8 frames would
        // end before this step on frame 9, while the 12 that Write passes do not.
        focus.frame = 9;
        focus.kind = ReplayStep::Kind::Window;
        focus.window = Engine::WindowChange::Minimise;
        focus.on = true;
        ReplayStep view;
        view.frame = 1;
        view.kind = ReplayStep::Kind::Viewport;
        view.width = 1080;
        view.height = 1921;
        ReplayStep random;
        random.frame = 1;
        random.kind = ReplayStep::Kind::Random;
        random.random = 0xf00dfeed01234567ULL;
        // Frames must not decrease along this list, as the parser refuses a file where they do;
        // several steps may share one frame. The scroll on frame 5 follows steps on frame 3, which
        // is why changing it to 2 gives "frame 2 comes after frame 3".
        steps = {random, view, Input(1, screen), Time(2, 0.13742355f), Input(2, down), Input(3, move), Input(3, up),
                 Input(5, scroll), Input(6, key), Input(6, unnamed), Input(7, Feed(Kind::ReleaseAll)), focus};
    }

    // Writes the fixture's recording and returns the file's text. The checks are EXPECTs because
    // ASSERT can't be used in a function that returns a value; if the file can't be opened, the
    // result is an empty string.
    std::string Write(bool withEnd = true) {
        const auto path = folder / "run.rgr";
        std::string error;
        std::unique_ptr<ReplayWriter> writer = ReplayWriter::Open(path, error);
        EXPECT_TRUE(writer) << error;
        if (!writer) return "";
        writer->WriteHeader(setup, assets, start);
        for (const ReplayStep& step : steps) writer->WriteStep(step);
        // The end profile is a copy of the start with PlayerInfo replaced, so a reader that mixed
        // up the two profiles would be noticed.
        StoredPrefs end = start;
        end["PlayerInfo"] = std::string("{\"coinsCount\":9}");
        if (withEnd) {
            EXPECT_TRUE(writer->Finish(12, true, end, error)) << error;
        }
        // The writer is gone before the file is read, so the returned text is what it finally
        // leaves on disk.
        writer.reset();
        return TraceTest::ReadAll(path);
    }

    // SetUp fills the setup, assets, start profile and steps. Tests compare parsed files with
    // these members, so they must stay unchanged after Write.
    RunSetup setup;
    AssetPrint assets;
    StoredPrefs start;
    std::vector<ReplayStep> steps;
    TestSupport::TempDir folder;
};

// The check line again after an edit, as a file from elsewhere (another version, say) would have.
std::string Reseal(std::string text) {
    // Searches from the end, because the check line is the last one and the same word could occur
    // earlier. The text must contain it, or erase would throw.
    const size_t check = text.rfind("check ");
    text.erase(check);
    // The sum covers everything before the check line, including the newline that ends the line
    // above it.
    Fnv1a hash;
    hash.Add(text);
    return text + "check " + FormatReplayHash(hash.value) + "\n";
}

// Byte offset (from 1) and line number of the first occurrence of `needle`.
std::pair<size_t, int> Where(const std::string& text, const std::string& needle) {
    const size_t at = text.find(needle);
    EXPECT_NE(at, std::string::npos) << needle;
    return {at + 1, 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'))};
}

std::string At(std::pair<size_t, int> where) {
    return "line " + std::to_string(where.second) + ", byte " + std::to_string(where.first) + ": ";
}

TEST_F(ReplayFileTest, WhatIsWrittenReadsBackBitForBit) {
    const std::string text = Write();
    std::string error;
    const std::optional<ReplayFile> file = ReplayFile::Parse(text, error);
    ASSERT_TRUE(file) << error << "\n" << text;
    EXPECT_EQ(file->game, GameVersion());
    EXPECT_EQ(file->setup.seed, setup.seed);
    EXPECT_EQ(file->setup.scene, 1);
    // Floats are compared exactly, here and in the steps below, because a replay needs the same
    // bits and not merely a close value.
    EXPECT_EQ(file->setup.frameTime, setup.frameTime);
    EXPECT_EQ(file->setup.screenWidth, 540);
    EXPECT_EQ(file->setup.autodrive, "crash");
    EXPECT_TRUE(file->setup.admin);
    EXPECT_EQ(file->assets.total, assets.total);
    EXPECT_EQ(file->assets.files, assets.files);
    EXPECT_EQ(file->startPrefs, start);
    // Stops the test if there is no end profile, since the next line reads through the optional.
    ASSERT_TRUE(file->endPrefs);
    EXPECT_EQ(std::get<std::string>(file->endPrefs->at("PlayerInfo")), "{\"coinsCount\":9}");
    EXPECT_EQ(file->frames, 12);
    EXPECT_TRUE(file->endedByQuit);
    // The sizes have to match before the loop, which indexes both lists with the same i.
    ASSERT_EQ(file->steps.size(), steps.size());
    for (size_t i = 0; i < steps.size(); ++i) {
        // Compares the fields of all kinds for each step, so a value that ended up in a field its
        // kind does not use would show up as well.
        const ReplayStep& a = steps[i];
        const ReplayStep& b = file->steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        EXPECT_EQ(b.frame, a.frame);
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.frameTime, a.frameTime);
        EXPECT_EQ(b.window, a.window);
        EXPECT_EQ(b.on, a.on);
        EXPECT_EQ(b.random, a.random);
        EXPECT_EQ(b.width, a.width);
        EXPECT_EQ(b.height, a.height);
        EXPECT_EQ(b.input.kind, a.input.kind);
        EXPECT_EQ(b.input.button, a.input.button);
        // Bit for bit, the sign of zero included.
        EXPECT_EQ(std::signbit(b.input.position.x), std::signbit(a.input.position.x));
        EXPECT_EQ(b.input.position.x, a.input.position.x);
        EXPECT_EQ(b.input.position.y, a.input.position.y);
        EXPECT_EQ(b.input.amount, a.input.amount);
        EXPECT_EQ(b.input.key, a.input.key);
        EXPECT_EQ(b.input.safeArea, a.input.safeArea);
    }
    // Only printable text, whatever the profile held.
    for (const char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7e)) << int(c);
}

TEST_F(ReplayFileTest, ARecordingWithoutADataFolderSaysItsEndProfileIsUnknown) {
    const auto path = folder / "bare.rgr";
    std::string error;
    std::unique_ptr<ReplayWriter> writer = ReplayWriter::Open(path, error);
    ASSERT_TRUE(writer);
    // The start profile is an empty map, while the end profile passed to Finish is nullopt. They
    // read back differently: an empty startPrefs, but no endPrefs at all.
    writer->WriteHeader(setup, assets, {});
    ASSERT_TRUE(writer->Finish(0, false, std::nullopt, error));
    const std::optional<ReplayFile> file = ReplayFile::Parse(TraceTest::ReadAll(path), error);
    ASSERT_TRUE(file) << error;
    EXPECT_FALSE(file->endPrefs);
    EXPECT_TRUE(file->startPrefs.empty());
    EXPECT_EQ(file->frames, 0);
    EXPECT_FALSE(file->endedByQuit);
}

TEST_F(ReplayFileTest, AFileThatIsCutShortOrDamagedIsRefusedWhereItBreaks) {
    const std::string good = Write();
    // Positions are taken from the undamaged text. They still hold in the edited copies, because
    // no edit changes the length of anything before the place its message names.
    const auto move = Where(good, "3 move");
    const auto frames = Where(good, "frames\n");
    const auto check = Where(good, "check ");
    const auto endLine = Where(good, "end 12");
    std::string flipped = good;  // a digit changed: every line still reads, the check sum tells
    // "3 move " is 7 characters long, so this hits the first digit of 572 and makes it 972, still
    // a valid pointer x.
    flipped[good.find("3 move 572") + 7] = '9';
    std::string binary = good;
    // Where counts bytes from 1 and the string from 0. Two past the "3" is the "m" of "move",
    // which the message reports as byte move.first + 2.
    binary[move.first + 2 - 1] = '\xFF';
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    // In "cut in a line", substr keeps move.first + 3 bytes, which leaves "3 mo", so the break is
    // reported at the next byte, move.first + 4. Edits that must be judged by their own line are
    // resealed; otherwise the check sum could be what gets reported.
    const std::vector<Case> cases = {
        {"empty", "", "line 1, byte 1: the file ends before its \"roadgame replay\" line: it was cut short"},
        {"cut in a line", good.substr(0, move.first + 3),
         At({move.first + 4, move.second}) + "the file ends in the middle of this line: it was cut short"},
        {"cut after a line", good.substr(0, move.first - 1),
         At({move.first, move.second}) + "the file ends before its \"end\" line: it was cut short"},
        {"cut before the check", good.substr(0, check.first - 1),
         At({check.first, check.second}) + "the file ends before its \"check\" line: it was cut short"},
        {"a byte that is not text", binary, At({move.first + 2, move.second}) + "byte 0xFF is not text: the file is damaged"},
        {"a digit changed", flipped,
         At(check) + "the check sum does not match the lines above it: the file was changed or damaged after it was "
                     "written"},
        {"a word garbled", Reseal(std::string(good).replace(good.find("3 move"), 6, "3 mvoe")),
         At({move.first + 2, move.second}) + "\"mvoe\" is not a recorded input (dt, random, viewport, screen, down, up, "
                                             "move, scroll, key-down, key-up, release-all, focus, minimise)"},
        {"a number garbled", Reseal(std::string(good).replace(good.find("3 move 572"), 10, "3 move 5x2")),
         At({move.first + 7, move.second}) + "\"5x2.39996\" is not a pointer x in pixels"},
        {"frames going back", Reseal(std::string(good).replace(good.find("\n5 scroll"), 9, "\n2 scroll")),
         At(Where(good, "5 scroll")) + "frame 2 comes after frame 3; frames never go back"},
        {"an end before the last input", Reseal(std::string(good).replace(good.find("end 12"), 6, "end 8")),
         At({endLine.first + 4, endLine.second}) + "the run's 8 frames end before its last input, on frame 9"},
        {"a newer format", Reseal(std::string(good).replace(0, 17, "roadgame replay 2")),
         "line 1, byte 17: format version 2; this game reads version 1"},
        {"a missing section", Reseal(std::string(good).erase(frames.first - 1, 7)),
         At(frames) + "\"1\" where \"frames\" belongs"},
        {"text after the end", good + "x\n", At({good.size() + 1, check.second + 1}) + "text after the \"check\" line"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplayFile::Parse(c.text, error)) << c.name;
        EXPECT_EQ(error, c.message) << c.name;
    }
}

TEST_F(ReplayFileTest, AMissingFileIsNamedAsSuch) {
    std::string error;
    EXPECT_FALSE(ReplayFile::Load(folder / "none.rgr", error));
    EXPECT_EQ(error, "no such file");
    // The folder exists but is a directory, so it gets a different message from a path where
    // nothing exists.
    EXPECT_FALSE(ReplayFile::Load(folder.Path(), error));
    EXPECT_EQ(error, "not a file");
}

TEST(StoredProfileTest, DifferencesAreNamedByKeyAndFieldButTheWallClockIsNot) {
    const StoredPrefs recorded = {{"PlayerInfo", std::string(R"({"coinsCount":120,"lastApplicationWorkTime":100})")},
                                  {"volume", 0.5f}};
    struct Case {
        const char* name;
        StoredPrefs replayed;
        std::string difference;
    };
    // The first case also swaps the order of the JSON fields, so PlayerInfo has to be compared
    // field by field and not as text. Values that are not JSON are named by their key alone, and a
    // key absent from the replayed profile reads as "nothing".
    const std::vector<Case> cases = {
        {"the same but for the clock",
         {{"PlayerInfo", std::string(R"({"lastApplicationWorkTime":999,"coinsCount":120})")}, {"volume", 0.5f}},
         ""},
        {"a field",
         {{"PlayerInfo", std::string(R"({"coinsCount":80,"lastApplicationWorkTime":100})")}, {"volume", 0.5f}},
         "PlayerInfo.coinsCount: recorded 120, replayed 80"},
        {"a value", {{"PlayerInfo", std::get<std::string>(recorded.at("PlayerInfo"))}, {"volume", 1.0f}},
         "volume: recorded 0.5, replayed 1"},
        {"a key missing", {{"PlayerInfo", std::get<std::string>(recorded.at("PlayerInfo"))}},
         "volume: recorded 0.5, replayed nothing"},
        {"another type",
         {{"PlayerInfo", std::get<std::string>(recorded.at("PlayerInfo"))}, {"volume", int32_t{1}}},
         "volume: recorded 0.5, replayed 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeProfileDifference(recorded, c.replayed), c.difference) << c.name;
}

// What a listener hears, fed into a fresh state, gives the same state: taps within one poll and
// moves included.
TEST(InputFeedTest, AStateFedWhatAnotherHeardEndsTheSame) {
    // Keeps a copy of each feed, in the order heard. It is declared before the state that holds
    // its address, so it is destroyed after it.
    struct Heard : Engine::InputFeedListener {
        std::vector<InputFeed> feeds;
        void OnFeed(const InputFeed& feed) override { feeds.push_back(feed); }
    } heard;
    Engine::InputState original;
    original.SetFeedListener(&heard);
    original.BeginFrame();
    original.SetScreenSize(540, 960);
    original.PointerMove({10.0f, 20.0f});
    original.PointerDown(0, {30.0f, 40.0f});
    original.PointerUp(0, {35.0f, 45.0f});
    original.PointerDown(0, {50.0f, 60.0f});  // down again in the same poll
    original.KeyDown(Engine::KeyCode::Space);
    original.Scroll(2.0f);
    original.KeyDown(Engine::KeyCode::A);
    // Lets go of the button, Space and A, which are all down at this point. LeftArrow goes down
    // afterwards, so it is the one key still held at the end.
    original.ReleaseAll();
    original.KeyDown(Engine::KeyCode::LeftArrow);
    original.EndFrame(0.1f);
    // Down and up do not also report the move they make.
    ASSERT_EQ(heard.feeds.size(), 10u);
    // Index 2 follows the screen size and the move. An extra move reported by PointerDown would
    // have shifted it, and the total of 10 as well.
    EXPECT_EQ(heard.feeds[2].kind, Kind::PointerDown);

    Engine::InputState copy;
    // Frame starts and ends are not among the feeds, so the copy needs its own calls around them,
    // with the same 0.1 seconds as the original.
    copy.BeginFrame();
    for (const InputFeed& feed : heard.feeds) copy.Feed(feed);
    copy.EndFrame(0.1f);
    EXPECT_EQ(copy.ScreenWidth(), 540);
    EXPECT_EQ(copy.PointerPosition(), original.PointerPosition());
    EXPECT_EQ(copy.PointerDelta(), original.PointerDelta());
    EXPECT_EQ(copy.ScrollDelta(), original.ScrollDelta());
    for (int button = 0; button < Engine::POINTER_BUTTON_COUNT; ++button) {
        EXPECT_EQ(copy.ButtonPressed(button), original.ButtonPressed(button));
        EXPECT_EQ(copy.ButtonHeld(button), original.ButtonHeld(button));
        EXPECT_EQ(copy.ButtonReleased(button), original.ButtonReleased(button));
    }
    for (const Engine::KeyCode key : {Engine::KeyCode::Space, Engine::KeyCode::A, Engine::KeyCode::LeftArrow}) {
        EXPECT_EQ(copy.KeyPressed(key), original.KeyPressed(key));
        EXPECT_EQ(copy.KeyHeld(key), original.KeyHeld(key));
        EXPECT_EQ(copy.KeyReleased(key), original.KeyReleased(key));
    }
    EXPECT_EQ(copy.Axis(Engine::AXIS_HORIZONTAL), original.Axis(Engine::AXIS_HORIZONTAL));
    // The case holds the edges it is meant to: pressed, released and let go by the release of all.
    EXPECT_TRUE(original.ButtonPressed(0) && original.ButtonReleased(0) && !original.ButtonHeld(0));
    EXPECT_TRUE(original.KeyReleased(Engine::KeyCode::Space) && original.KeyHeld(Engine::KeyCode::LeftArrow));
}

}  // namespace

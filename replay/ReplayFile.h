#pragma once
// A recorded run (roadgame --record FILE, --replay FILE): what the run started from and every
// input that reached the game, frame by frame. Plain text, one item per line, printable ASCII
// only; every line ends with a newline:
//
//   roadgame replay 1                        format and its version
//   game 0.9.0                               the game version that recorded it
//   seed 2
//   scene 1                                  build index of the first scene
//   frame-time 0.016666668                   the first frame's length (headless: every frame's)
//   screen 1080 1920
//   autodrive none                           or merge, crash, chase
//   admin no
//   assets 85 5f0c3a9e1b2d4c68               file count and the hash of them all
//   asset 9b1d0e3f2a4c5b6d "scenes/Level1.json"   one line per file
//   prefs 1                                  the stored profile the run started from
//   pref text "PlayerInfo" "{\"name\":\"Player\",...}"   also: pref int "k" 5, pref float "k" 0.5
//   frames
//   1 screen 1080 1920 0 0 1080 1920         frame, then what reached the input state
//   30 down 0 540 960                        pointer button 0 down at (540, 960)
//   31 up 0 540 960
//   40 move 100 200
//   50 scroll -1
//   60 key-down LeftArrow                    a key by name, or #number for a key without one
//   61 key-up LeftArrow
//   62 release-all
//   120 dt 0.0171                            this frame and the ones after it last this long
//   120 viewport 1080 1920                   the game's view has this size in pixels from this frame on
//   121 random 5851f42d4c957f2d              where the game's random numbers stand as the frame begins (each second)
//   121 focus no                             the window lost focus (minimise yes|no likewise)
//   end 3600 frames                          the run's frame count; "quit" when it ended by quitting
//   end-prefs 1                              the stored profile at the end ("unknown" without a data folder)
//   pref text "PlayerInfo" "{...}"
//   check 0123456789abcdef                   FNV-1a hash of every byte above this line
//
// Texts are quoted; in them a quote is written \", a backslash \\ (two of them), and any byte
// outside printable ASCII \xHH. Numbers are written so they read back to the same float. A file
// that is cut short or damaged is refused with the line and byte where it breaks.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/InputState.h"
#include "engine/platform/Application.h"
#include "engine/storage/KeyValueStore.h"

/// What a run started from, besides the stored profile.
struct RunSetup {
    uint64_t seed = 0;
    int scene = 0;
    float frameTime = 1.0f / 60.0f;
    int screenWidth = 1080;
    int screenHeight = 1920;
    /// The --autodrive mode; empty for none.
    std::string autodrive;
    bool admin = false;
};

/// The files of an assets folder: each one's hash by relative path, and one hash of them all.
struct AssetPrint {
    uint64_t total = 0;
    std::vector<std::pair<std::string, uint64_t>> files;  // sorted by path
};

/// Stored profile values by key, as the key-value store holds them.
using StoredPrefs = std::map<std::string, Engine::KeyValueStore::Value, std::less<>>;

/// One recorded item of a frame.
struct ReplayStep {
    enum class Kind { Input, FrameTime, Window, Viewport, Random };
    int64_t frame = 1;
    Kind kind = Kind::Input;
    Engine::InputFeed input;
    /// FrameTime: seconds.
    float frameTime = 0.0f;
    /// Window: what changed, and to what.
    Engine::WindowChange window = Engine::WindowChange::Focus;
    bool on = false;
    /// Random: the state of the game's random source.
    uint64_t random = 0;
    /// Viewport: the game view's size in pixels.
    int width = 0;
    int height = 0;
};

struct ReplayFile {
    static constexpr int FORMAT_VERSION = 1;

    std::string game;
    RunSetup setup;
    AssetPrint assets;
    StoredPrefs startPrefs;
    std::vector<ReplayStep> steps;  // in frame order
    int64_t frames = 0;
    bool endedByQuit = false;
    /// Nothing when the recording had no data folder to read the profile back from.
    std::optional<StoredPrefs> endPrefs;

    /// Parses a whole file; on a fault sets `error` to "line N, byte M: what" (M counts from 1
    /// over the whole file) and returns nothing.
    static std::optional<ReplayFile> Parse(std::string_view text, std::string& error);
    /// Reads and parses `file`; `error` as above, or why the file can't be read.
    static std::optional<ReplayFile> Load(const std::filesystem::path& file, std::string& error);
};

/// The version of this build of the game, as recordings name it.
std::string_view GameVersion();

/// A text quoted the way the file writes it.
std::string QuoteReplayText(std::string_view text);

/// Writes one step as its line (without the newline) into `out`; returns the length. 96 bytes
/// are always enough. Allocates nothing.
size_t FormatReplayStep(const ReplayStep& step, char* out, size_t capacity);

/// The shortest text that reads back as the same float.
std::string FormatReplayFloat(float value);

/// A hash as the file writes it: 16 lowercase hexadecimal digits.
std::string FormatReplayHash(uint64_t value);

/// One "pref" line (without the newline).
std::string FormatReplayPref(std::string_view key, const Engine::KeyValueStore::Value& value);

/// FNV-1a, 64 bits: the hash of recordings and of asset files.
struct Fnv1a {
    uint64_t value = 0xcbf29ce484222325ULL;
    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            value ^= static_cast<unsigned char>(c);
            value *= 0x100000001b3ULL;
        }
    }
};

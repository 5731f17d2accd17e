#pragma once
// The result line of one headless run (roadgame --run-result FILE): when the first level result
// is raised it writes one line and ends the application, so a balance worker plays exactly one
// level and its parent reads what happened:
//
//   result won=1 flight=23.41 coins=74 carLevel=2 merges=9 crashes=1 police=0 time=52.68
//
// carLevel counts from 1, time is game seconds from the start of play to the result. The file
// is written whole (a temporary name, then a rename), so a reader never sees half a line. A run
// that ends without a result leaves no file.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/EngineSystem.h"

namespace Engine {
class World;
}

class RunResult : public Engine::EngineSystem {
public:
    struct Line {
        bool won = false;
        float flight = 0.0f;
        int coins = 0;
        int carLevel = 0;
        int merges = 0;
        int crashes = 0;
        int police = 0;
        float time = 0.0f;
    };

    /// A deliberate failure of the worker, so the parent's handling of broken workers can be
    /// seen working: abort at the first frame, or never finish.
    enum class Fault { None, Abort, Hang };

    explicit RunResult(std::filesystem::path file, Fault fault = Fault::None);
    /// "abort", "hang" or "" (none); nothing for other text.
    static std::optional<Fault> ParseFault(std::string_view text);

    void OnFrameEnd(Engine::World& world) override;

    /// Whether the line has been written.
    bool Written() const { return written_; }

    /// The text of a line (no newline).
    static std::string Format(const Line& line);
    /// Reads a line written by Format; false for anything else (missing fields, junk, a number
    /// out of range), leaving `line` partly filled.
    static bool Parse(const std::string& text, Line& line);

private:
    std::filesystem::path file_;
    Fault fault_ = Fault::None;
    bool written_ = false;
    bool playing_ = false;
    double playStart_ = 0.0;
};

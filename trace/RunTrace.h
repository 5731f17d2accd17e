#pragma once
// The run trace (roadgame --events FILE): one JSON object per line, written as the run goes.
//
//   {"kind":"event","frame":42,"time":0.7000,"event":"OnPlayerChangeSpeed","payload":[18]}
//   {"kind":"state","frame":60,"time":1.0000,"cause":"second","player":{...},"gameState":"PlayLevel","traffic":4}
//   {"kind":"end","frame":900,"time":15.0000,"reason":"frames"}
//
// Every raise on the bus becomes an "event" line (frame, game time, name, payload: numbers, text,
// [x, y, z] vectors, {"object": name} references, {"record": type, "fields": {...}} records with
// their declared fields). Once per second of game time, and in the frame the player's car
// changes lane, a "state" line shows the player's car, the game state and the live traffic
// count. Lines reach the file at the end of every frame and when the trace finishes; SIGINT and
// SIGTERM end the run after the current frame so nothing is lost. The same seed and input give
// the same file. Main thread only; at most one trace per process.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/EngineSystem.h"
#include "engine/scene/Ref.h"
#include "events/GameEventArg.h"
#include "trace/JsonLine.h"

namespace Engine {
class World;
}

class RunTrace : public Engine::EngineSystem {
public:
    /// Opens (truncates) `file`; on failure logs one line naming it and returns nullptr.
    static std::unique_ptr<RunTrace> Open(const std::filesystem::path& file, Engine::World& world);
    ~RunTrace() override;

    /// SIGINT and SIGTERM end the run after the current frame (a second one ends it at once).
    void CatchSignals();
    /// The signal that ended the run, or 0.
    static int CaughtSignal() { return caughtSignal_; }

    /// Writes the "end" line with `reason` ("frames", "quit" or the signal's name), flushes and
    /// closes the file, and stops observing the bus. Later calls do nothing.
    void Finish(std::string_view reason);

    /// Writes a "state" line now with `cause`.
    void WriteState(std::string_view cause);

    void OnFrameStart(Engine::World& world) override;
    void OnFrameEnd(Engine::World& world) override;

private:
    RunTrace(std::FILE* file, Engine::World& world);

    static void Observe(void* context, std::string_view eventName, std::span<const Utilities::GameEventArg> payload);
    static void OnSignal(int signal);
    void WriteEvent(std::string_view eventName, std::span<const Utilities::GameEventArg> payload);
    void WriteArg(const Utilities::GameEventArg& arg);
    void WriteRecord(const Utilities::GameEventArg::RecordBox& record);
    void BeginLine(std::string_view kind);
    void EmitLine();

    static volatile std::sig_atomic_t caughtSignal_;
    static RunTrace* active_;

    std::FILE* file_ = nullptr;
    Engine::World* world_ = nullptr;
    JsonLine line_;
    bool pending_ = false;
    double nextStateTime_ = 0.0;
    // The player's car of the last state check and its lane then (-1 before any).
    Engine::Ref<Engine::Object> lastPlayer_;
    int lastLane_ = -1;
};

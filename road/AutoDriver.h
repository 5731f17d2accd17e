#pragma once
// A driver for headless runs: it steers the player's car through the road field's swipes, like a
// finger would. "merge" heads for the nearest traffic car the player can merge with and keeps
// out of the lanes of other cars; "crash" merges up to the second car level, then heads for the
// nearest car it cannot merge with. It looks
// at the road four times a second and changes at most one lane at a time.
//
//   roadgame --headless --scene 1 --autodrive merge --events run.jsonl

#include <memory>
#include <string>

#include "engine/scene/EngineSystem.h"

class AutoDriver : public Engine::EngineSystem {
public:
    enum class Mode { Merge, Crash, Chase };

    /// "merge", "crash" or "chase" (merge, with the admin panel's police launch 2 s into the
    /// run); nullptr (after an error line) for anything else.
    static std::unique_ptr<AutoDriver> Create(const std::string& mode);

    explicit AutoDriver(Mode mode) : mode_(mode) {}

    void OnFrameEnd(Engine::World& world) override;

private:
    Mode mode_;
    bool crashing_ = false;
    bool policeCalled_ = false;
    double playStart_ = -1.0;
    double nextLook_ = 0.0;
};

#pragma once
// The boot component of build index 0: loads the profile, starts analytics, reports the game
// start and moves on to the first level scene.

#include "core/SceneSingleton.h"
#include "engine/time/Coroutine.h"

class Member : public SceneSingleton<Member> {
public:
    /// True when the process starts; the road field clears it after the first level start.
    static bool firstSessionStart;

    /// Opens build index 1 at start; off when a loading screen of the boot scene opens it instead.
    bool loadFirstLevel = true;

    /// Loads the profile when none is loaded.
    void Awake() override;
    /// Initialises the game-analytics service, reports the game start, loads build index 1.
    void Start() override;
    void Reflect(Engine::FieldVisitor& v) override;
    /// Waits one frame, reports the game start and loads build index 1.
    Engine::Coroutine WaitAndLoad();
};

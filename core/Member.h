#pragma once
// The boot component of build index 0: loads the profile, starts analytics, reports the game
// start and moves on to the first level scene.

#include "core/SceneSingleton.h"
#include "engine/Coroutine.h"

class Member : public SceneSingleton<Member> {
public:
    /// True when the process starts; the road field clears it after the first level start.
    static bool firstSessionStart;

    /// Loads the profile when none is loaded.
    void Awake() override;
    /// Initialises the game-analytics service, reports the game start, loads build index 1.
    void Start() override;
    /// Waits one frame, reports the game start and loads build index 1.
    Engine::Coroutine WaitAndLoad();
};

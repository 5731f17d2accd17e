#pragma once
// What the game spine (game manager, level field) asks of the level's interface: its panels, the
// coin counter, the joystick, the level countdown, the pop-ups and the tool tips. The interface
// (ui/, above the spine) installs the answers when it is linked; while none is installed there is
// no HUD to ask, and the spine goes on without one (tools, tests of the spine alone).

#include <cstdint>

namespace Engine {
class World;
}

class GameHud {
public:
    virtual ~GameHud() = default;
    /// The scene has a HUD.
    virtual bool Exists() const = 0;
    virtual void ViewBottomPanel(bool view) = 0;
    virtual void ViewCoinsPanel(bool view) = 0;
    /// Shows the pause button.
    virtual void ShowPauseButton() = 0;
    /// Writes the coin total into the coin counter.
    virtual void ShowCoins(int32_t total) = 0;
    /// Fades the joystick out and puts it back at its rest position (faintly shown when the game
    /// manager always shows it).
    virtual void HideJoystick() = 0;
    /// Shows the level countdown and starts it at `seconds`; nothing without a countdown.
    virtual void StartLevelTimer(float seconds) = 0;
    virtual void StopLevelTimer() = 0;
    /// A pop-up window is open.
    virtual bool HasActivePopUp() const = 0;
    /// Hides every tool tip of `world` at once, inactive ones included.
    virtual void HideToolTips(Engine::World& world) = 0;

    /// The installed HUD, or nullptr. Not owned.
    static GameHud* Current();
    /// Installs `hud` (nullptr removes it); the caller keeps it alive while installed.
    static void SetCurrent(GameHud* hud);
};

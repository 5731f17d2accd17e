#pragma once
// Input from SDL events: mouse, touch, keyboard and a game controller (its d-pad and left stick
// act as the arrow keys). The left mouse button and the first finger are one primary pointer; the
// mouse events SDL makes up from touches are ignored, so a tap arrives once. Positions are converted to game-viewport pixels (origin
// bottom-left), letterbox bars excluded.

#include <functional>
#include <vector>

#include "engine/input/InputBackend.h"
#include "engine/render/RenderSystem.h"

union SDL_Event;

namespace Engine {

class SdlInputBackend final : public InputBackend {
public:
    /// `viewport` gives the game viewport in drawable pixels; `windowToDrawable` the ratio of
    /// drawable pixels to window coordinates (above 1 on high-density screens).
    SdlInputBackend(std::function<ViewportRect()> viewport, std::function<Vector2()> drawableSize,
                    std::function<Vector2()> windowSize);
    ~SdlInputBackend() override;

    /// Queues an event from the window's event pump.
    void Push(const SDL_Event& event);
    /// Reports the queued events in order.
    void Poll(InputState& state) override;

    /// Rumbles the connected controller: motor strengths 0..1 for `seconds`. False when no
    /// controller with rumble is connected.
    static bool Rumble(float lowFrequency, float highFrequency, float seconds);

private:
    struct Queued;
    Vector2 ToViewport(float windowX, float windowY) const;
    void Handle(const Queued& event, InputState& state);

    std::function<ViewportRect()> viewport_;
    std::function<Vector2()> drawableSize_;
    std::function<Vector2()> windowSize_;
    std::vector<Queued> queue_;
    long long finger_ = -1;  // the finger that is the primary pointer, -1 = none
    int stickX_ = 0;         // left stick as arrow keys: -1, 0 or 1 per axis
    int stickY_ = 0;
    bool controllerStarted_ = false;
};

}  // namespace Engine

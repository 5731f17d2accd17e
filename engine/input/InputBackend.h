#pragma once
// The seam between the input system and a device: the scripted player of headless runs, the
// window's event queue. A back end only reports what happened; the input system keeps the state
// and works out the edges.

namespace Engine {

class InputState;

class InputBackend {
public:
    virtual ~InputBackend() = default;

    /// Called once at the start of every frame, before any component runs, after `state` forgot
    /// the previous frame's edges. Reports everything that happened since the previous call, in
    /// order, through the feeding calls of InputState (PointerDown, PointerMove, KeyDown,
    /// SetScreenSize, ...). Positions are in pixels with the origin at the bottom-left corner.
    /// Must not block.
    virtual void Poll(InputState& state) = 0;
};

}  // namespace Engine

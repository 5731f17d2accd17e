#pragma once
// A service of the world that takes part in the frame loop: input, physics, tweens, rendering,
// audio. Systems are called in the order they were added.

namespace Engine {

class GameObject;
class World;

class EngineSystem {
public:
    virtual ~EngineSystem() = default;

    /// Start of the frame, before any component call (input is read here).
    virtual void OnFrameStart(World&) {}
    /// One physics step of `step` seconds, after the components' FixedUpdate; contact and trigger
    /// calls are delivered from here.
    virtual void OnPhysicsStep(World&, float /*step*/) {}
    /// After Update and the timed sequences (tweens advance here).
    virtual void OnAfterUpdate(World&) {}
    /// After LateUpdate: draw, play.
    virtual void OnRender(World&) {}
    /// After the end-of-frame waits and destructions.
    virtual void OnFrameEnd(World&) {}
    /// An object's layer changed.
    virtual void OnLayerChanged(GameObject&) {}
    /// The world is shutting down; components are still alive.
    virtual void OnShutdown(World&) {}
};

}  // namespace Engine

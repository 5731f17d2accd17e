#pragma once
// Something that an observer volume reports to: told when an object enters (spotted) or leaves
// (lost) the volume.

namespace Engine {
class Transform;
}
class ObserverTrigger;

class IObserverUser {
public:
    virtual ~IObserverUser() = default;
    /// The volume this user listens to; cars read it as none and ignore writes.
    virtual ObserverTrigger* GetObserverTrigger() const = 0;
    virtual void SetObserverTrigger(ObserverTrigger* trigger) = 0;
    virtual void OnObserverSpotted(Engine::Transform& target) = 0;
    virtual void OnObserverLost(Engine::Transform& target) = 0;
};

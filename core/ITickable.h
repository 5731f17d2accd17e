#pragma once
// A field object that wants a tick from its level field (kept in GameField::tickableObjects).

class ITickable {
public:
    virtual ~ITickable() = default;
    /// One tick of `deltaTime` seconds.
    virtual void Tick(float deltaTime) = 0;
};

#pragma once
// A component that shrinks its object away over a given time once it is started; a field
// object flying to the HUD hands it the flight's duration so both end together.

class IDestroyByScaling {
public:
    virtual ~IDestroyByScaling() = default;
    /// Shrinks over `duration` seconds, starting now.
    virtual void StartScaling(float duration) = 0;
};

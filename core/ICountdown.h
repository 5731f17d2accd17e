#pragma once
// A countdown that calls back when it runs out; the interface's Timer is one. Field objects start
// one without knowing the interface.

#include <functional>

class ICountdown {
public:
    virtual ~ICountdown() = default;
    /// Counts down from `seconds`; `onDone` runs once when the time is up.
    virtual void StartTimer(float seconds, std::function<void()> onDone) = 0;
};

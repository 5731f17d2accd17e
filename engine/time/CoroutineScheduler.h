#pragma once
// Runs the timed sequences of one world: starts them, resumes them in the frame's sequence phase
// and after rendering, and stops them by handle, by owner or when their owner goes away.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/time/Coroutine.h"

namespace Engine {

struct TimeState;

class CoroutineScheduler {
public:
    explicit CoroutineScheduler(const TimeState& time);
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    /// Starts a sequence owned by `owner` and runs it to its first wait before returning.
    CoroutineHandle Start(Component& owner, Coroutine coroutine);
    /// Stops one sequence; a stopped or finished handle is ignored.
    void Stop(const CoroutineHandle& handle);
    /// Stops every sequence of a component.
    void StopAll(Component& owner);
    bool IsRunning(const CoroutineHandle& handle) const;
    /// Number of sequences still running.
    size_t RunningCount() const;

    /// Resumes the sequences whose frame, time, condition or awaited sequence is due.
    void RunSequencePhase();
    /// Resumes the sequences waiting for the end of this frame.
    void RunEndOfFramePhase();

private:
    struct Entry {
        uint64_t id = 0;
        Coroutine::Handle handle;
        Component* owner = nullptr;
        uint64_t parentId = 0;  // sequence that awaits this one as its child
        bool finished = false;
    };

    uint64_t StartEntry(Component& owner, Coroutine::Handle handle, uint64_t parentId);
    void Resume(Entry& entry);
    void Finish(Entry& entry);
    bool IsDue(const Entry& entry) const;
    Entry* Find(uint64_t id) const;
    void Compact();

    const TimeState& time_;
    std::vector<std::unique_ptr<Entry>> entries_;  // in start order; ids ascending
    std::vector<std::unique_ptr<Entry>> spare_;    // finished entries, reused by the next starts
    uint64_t nextId_ = 1;
    Entry* running_ = nullptr;
    bool needsCompaction_ = false;
};

}  // namespace Engine

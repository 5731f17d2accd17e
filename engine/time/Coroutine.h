#pragma once
// Timed sequences: C++20 coroutines owned by a component and resumed by the world's frame loop.
//
//   Coroutine Blink() {
//       while (true) {
//           co_await WaitForSeconds(0.5f);   // game time: frozen at time scale 0
//           Toggle();
//       }
//   }
//   StartCoroutine(Blink());
//
// Waits: NextFrame(), EndOfFrame(), WaitForSeconds(s), WaitForSecondsRealtime(s),
// WaitUntil(condition), WaitWhile(condition), another Coroutine (runs it and waits for its end),
// or a CoroutineHandle (waits for that running sequence to end).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace Engine {

class Component;

enum class WaitKind : uint8_t {
    None,          // ready to run
    NextFrame,     // resume in the next frame's sequence phase
    EndOfFrame,    // resume after rendering, this frame
    GameTime,      // resume once scaled time reaches `until`
    RealTime,      // resume once unscaled time reaches `until`
    Condition,     // resume once `condition()` is true (checked every frame)
    Sequence,      // resume once the sequence `waitedId` has ended
};

class Coroutine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double until = 0.0;
        int64_t frame = 0;
        uint64_t waitedId = 0;
        std::function<bool()> condition;
        std::exception_ptr error;
        // Set by the scheduler when this coroutine was awaited as a nested child.
        Coroutine* pendingChild = nullptr;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // Frames come from a cache of freed frames of the same size class, so starting a
        // sequence allocates nothing once one of its size has run before.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle handle) : handle_(handle) {}
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() {
        if (handle_) handle_.destroy();
    }

    /// Hands the frame over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return static_cast<bool>(handle_); }

    // Awaiting a Coroutine from inside another runs it as a child sequence and waits for it.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent) noexcept { parent.promise().pendingChild = this; }
    void await_resume() const noexcept {}

private:
    Handle handle_;
};

/// Identifies a running sequence; stays valid (and reads as not running) after it ended.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(uint64_t id) : id_(id) {}
    uint64_t Id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    friend bool operator==(const CoroutineHandle&, const CoroutineHandle&) = default;

    // Awaiting a handle waits until that sequence has ended.
    bool await_ready() const noexcept { return id_ == 0; }
    void await_suspend(Coroutine::Handle waiter) const noexcept {
        waiter.promise().wait = WaitKind::Sequence;
        waiter.promise().waitedId = id_;
    }
    void await_resume() const noexcept {}

private:
    uint64_t id_ = 0;
};

/// Base of the simple waits: records what to wait for in the promise.
struct WaitAwaiter {
    WaitKind kind;
    double amount = 0.0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle handle) noexcept {
        auto& promise = handle.promise();
        promise.wait = kind;
        promise.until = amount;  // the scheduler turns a duration into an end time
        promise.condition = std::move(condition);
    }
    void await_resume() const noexcept {}
};

/// Resumes in the next frame (runs even at time scale 0).
inline WaitAwaiter NextFrame() { return {WaitKind::NextFrame, 0.0, {}}; }
/// Resumes after this frame's rendering.
inline WaitAwaiter EndOfFrame() { return {WaitKind::EndOfFrame, 0.0, {}}; }
/// Resumes after `seconds` of scaled game time.
inline WaitAwaiter WaitForSeconds(float seconds) { return {WaitKind::GameTime, seconds, {}}; }
/// Resumes after `seconds` of unscaled time.
inline WaitAwaiter WaitForSecondsRealtime(float seconds) { return {WaitKind::RealTime, seconds, {}}; }
/// Resumes in the first frame in which `condition` is true (checked once per frame).
inline WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {WaitKind::Condition, 0.0, std::move(condition)};
}
inline WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return {WaitKind::Condition, 0.0, [c = std::move(condition)] { return !c(); }};
}

}  // namespace Engine

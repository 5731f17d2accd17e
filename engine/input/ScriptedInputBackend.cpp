/*
 * Feeds a list of timed actions into the input state, one frame per Poll. A poll first releases
 * what the previous frame tapped, then applies the actions now due, then moves the pointer along.
 * The script position only advances, so an action with a later frame holds back those behind it.
 */
#include "engine/input/ScriptedInputBackend.h"

#include "engine/input/InputState.h"

namespace Engine {

ScriptedInputBackend::ScriptedInputBackend(InputScript script) : script_(std::move(script)) {}

bool ScriptedInputBackend::Finished() const {
    return next_ >= script_.Actions().size() && movements_.empty() && pendingUps_.empty();
}

void ScriptedInputBackend::Poll(InputState& state) {
    ++frame_;
    // Second halves of last frame's taps come first, as a device would deliver them.
    std::vector<InputAction> ups;
    // Emptying the member before new actions run keeps this frame's taps queued until the next
    // poll.
    ups.swap(pendingUps_);
    for (const InputAction& up : ups) Apply(up, state);

    const auto& actions = script_.Actions();
    while (next_ < actions.size() && actions[next_].frame <= frame_) Apply(actions[next_++], state);

    for (auto it = movements_.begin(); it != movements_.end();) {
        // The step is already 1 in the poll that adds the movement: 4 frames give t = 0.25, 0.5,
        // 0.75, then the exact target.
        const int64_t step = frame_ - it->startFrame + 1;
        const float t = float(step) / float(it->frames);
        state.PointerMove(step >= it->frames ? it->to : it->from + (it->to - it->from) * t);
        it = step >= it->frames ? movements_.erase(it) : it + 1;
    }
}

void ScriptedInputBackend::Apply(const InputAction& action, InputState& state) {
    using Kind = InputAction::Kind;
    switch (action.kind) {
        case Kind::Press:
            // A movement left running would drag the pointer off the press point later in this
            // same poll.
            movements_.clear();
            state.PointerDown(action.button, action.position);
            break;
        // The release happens where the pointer is now; the position stored in the action is
        // ignored.
        case Kind::Release: state.PointerUp(action.button, state.PointerPosition()); break;
        case Kind::Move:
            // A new movement replaces one still under way, starting from where the pointer is.
            movements_.clear();
            movements_.push_back({state.PointerPosition(), action.position, frame_, action.frames});
            break;
        case Kind::Tap: {
            movements_.clear();
            state.PointerDown(action.button, action.position);
            InputAction up = action;
            up.kind = Kind::Release;
            pendingUps_.push_back(up);
            break;
        }
        case Kind::KeyDown: state.KeyDown(action.key); break;
        case Kind::KeyUp: state.KeyUp(action.key); break;
        case Kind::KeyTap: {
            state.KeyDown(action.key);
            // The copy keeps the key and changes only the kind, so the key stays down for one
            // whole frame.
            InputAction up = action;
            up.kind = Kind::KeyUp;
            pendingUps_.push_back(up);
            break;
        }
        case Kind::Scroll: state.Scroll(action.position.x); break;
        case Kind::Screen:
            state.SetScreen(static_cast<int>(action.position.x), static_cast<int>(action.position.y), action.safeArea);
            break;
    }
}

}  // namespace Engine

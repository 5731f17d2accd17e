/*
 * Keeps held, pressed and released bits for buttons and keys, plus pointer movement, scroll and
 * two smoothed axes. In a frame, BeginFrame clears what lasts one frame, the feeding calls set
 * edges and held bits, EndFrame moves the axes toward the keys now held, and the queries read the
 * result. The listener hears a feeding call before the state changes, including calls that are
 * then ignored, and Feed sends such a record through the same methods again.
 */
#include "engine/input/InputState.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/Log.h"

namespace Engine {

namespace {

// Unit-like defaults of the key axes: units per second toward the target and back to rest.
constexpr float AXIS_SENSITIVITY = 3.0f;
constexpr float AXIS_GRAVITY = 3.0f;
// Pixels (or scroll notches) to axis units for the pointer axes.
constexpr float POINTER_AXIS_SCALE = 0.1f;

bool ValidButton(int button) { return button >= 0 && button < POINTER_BUTTON_COUNT; }

// Moves by at most 3 × dt: at 60 frames a second that is 0.05 a frame, about 20 frames from 0 to
// 1. A value of 0.8 with target −1 drops to 0 and reaches −0.05 in the same frame.
float MoveAxis(float value, float target, float dt) {
    if (target != 0.0f) {
        // Reversing direction starts from rest, so a quick left-right switch answers at once.
        if (value != 0.0f && (value > 0.0f) != (target > 0.0f)) value = 0.0f;
        return Mathf::MoveTowards(value, target, AXIS_SENSITIVITY * dt);
    }
    return Mathf::MoveTowards(value, 0.0f, AXIS_GRAVITY * dt);
}

}  // namespace

// Maps a key to its bit, or to −1 for codes the bitsets don't cover; callers must check, since
// bitset's operator[] does no range check.
int InputState::KeyIndex(KeyCode key) {
    const int index = static_cast<int>(key);
    return index > 0 && index < KEY_CODE_LIMIT ? index : -1;
}

void InputState::SetScreenSize(int width, int height) {
    // Clamped here as well as in SetScreen, because the safe area is built from these values.
    width = std::max(1, width);
    height = std::max(1, height);
    SetScreen(width, height, Rect{0.0f, 0.0f, float(width), float(height)});
}

void InputState::SetScreen(int width, int height, const Rect& safeArea) {
    Tell({.kind = InputFeed::Kind::Screen, .position = Vector2(float(width), float(height)), .safeArea = safeArea});
    screenWidth_ = std::max(1, width);
    screenHeight_ = std::max(1, height);
    safeArea_ = safeArea;
}

void InputState::PointerDown(int button, const Vector2& position) {
    Tell({.kind = InputFeed::Kind::PointerDown, .button = button, .position = position});
    // The position counts even if the button part is then ignored, for an unknown button or one
    // already down.
    MovePointer(position);
    if (!ValidButton(button) || buttonsHeld_[button]) return;
    buttonsHeld_[button] = true;
    buttonsPressed_[button] = true;
}

void InputState::PointerUp(int button, const Vector2& position) {
    Tell({.kind = InputFeed::Kind::PointerUp, .button = button, .position = position});
    MovePointer(position);
    if (!ValidButton(button) || !buttonsHeld_[button]) return;
    buttonsHeld_[button] = false;
    buttonsReleased_[button] = true;
}

void InputState::PointerMove(const Vector2& position) {
    Tell({.kind = InputFeed::Kind::PointerMove, .position = position});
    MovePointer(position);
}

void InputState::MovePointer(const Vector2& position) {
    // Summed, since one poll may report several moves: x going 10, 15, 12 gives 5 − 3 = 2. The old
    // position is needed here, so pointer_ changes last.
    pointerDelta_ += position - pointer_;
    pointer_ = position;
}

void InputState::Scroll(float amount) {
    Tell({.kind = InputFeed::Kind::Scroll, .amount = amount});
    scroll_ += amount;
}

void InputState::KeyDown(KeyCode key) {
    Tell({.kind = InputFeed::Kind::KeyDown, .key = key});
    const int index = KeyIndex(key);
    if (index < 0 || keysHeld_[index]) return;
    keysHeld_[index] = true;
    keysPressed_[index] = true;
}

void InputState::KeyUp(KeyCode key) {
    Tell({.kind = InputFeed::Kind::KeyUp, .key = key});
    const int index = KeyIndex(key);
    if (index < 0 || !keysHeld_[index]) return;
    keysHeld_[index] = false;
    keysReleased_[index] = true;
}

void InputState::ReleaseAll() {
    Tell({.kind = InputFeed::Kind::ReleaseAll});
    // Held bits are copied into the release edges before they are cleared; |= keeps releases
    // already reported this frame.
    buttonsReleased_ |= buttonsHeld_;
    buttonsHeld_.reset();
    keysReleased_ |= keysHeld_;
    keysHeld_.reset();
}

// Goes through the public calls, so a listener set on this state hears the replayed calls too.
void InputState::Feed(const InputFeed& feed) {
    using Kind = InputFeed::Kind;
    switch (feed.kind) {
        case Kind::Screen:
            SetScreen(static_cast<int>(feed.position.x), static_cast<int>(feed.position.y), feed.safeArea);
            break;
        case Kind::PointerDown: PointerDown(feed.button, feed.position); break;
        case Kind::PointerUp: PointerUp(feed.button, feed.position); break;
        case Kind::PointerMove: PointerMove(feed.position); break;
        case Kind::Scroll: Scroll(feed.amount); break;
        case Kind::KeyDown: KeyDown(feed.key); break;
        case Kind::KeyUp: KeyUp(feed.key); break;
        case Kind::ReleaseAll: ReleaseAll(); break;
    }
}

// Has to run before the poll: cleared after it, new edges would be lost; not cleared, a press
// would count again next frame.
void InputState::BeginFrame() {
    buttonsPressed_.reset();
    buttonsReleased_.reset();
    keysPressed_.reset();
    keysReleased_.reset();
    pointerDelta_ = {0.0f, 0.0f};
    scroll_ = 0.0f;
}

void InputState::EndFrame(float unscaledDeltaTime) {
    // A negative step would push the axes away from their target.
    const float dt = std::max(0.0f, unscaledDeltaTime);
    horizontal_ = MoveAxis(horizontal_, KeyAxisTarget(AXIS_HORIZONTAL), dt);
    vertical_ = MoveAxis(vertical_, KeyAxisTarget(AXIS_VERTICAL), dt);
}

bool InputState::ButtonPressed(int button) const { return ValidButton(button) && buttonsPressed_[button]; }
bool InputState::ButtonHeld(int button) const { return ValidButton(button) && buttonsHeld_[button]; }
bool InputState::ButtonReleased(int button) const { return ValidButton(button) && buttonsReleased_[button]; }

bool InputState::KeyPressed(KeyCode key) const {
    const int index = KeyIndex(key);
    return index >= 0 && keysPressed_[index];
}
bool InputState::KeyHeld(KeyCode key) const {
    const int index = KeyIndex(key);
    return index >= 0 && keysHeld_[index];
}
bool InputState::KeyReleased(KeyCode key) const {
    const int index = KeyIndex(key);
    return index >= 0 && keysReleased_[index];
}

bool InputState::AnyHeld() const { return buttonsHeld_.any() || keysHeld_.any(); }

// Any name other than "Horizontal" is read as vertical, so callers pass just those two. Opposite
// keys cancel to 0, while an arrow and its letter together still give 1.
float InputState::KeyAxisTarget(std::string_view name) const {
    const bool horizontal = name == AXIS_HORIZONTAL;
    const KeyCode positiveArrow = horizontal ? KeyCode::RightArrow : KeyCode::UpArrow;
    const KeyCode negativeArrow = horizontal ? KeyCode::LeftArrow : KeyCode::DownArrow;
    const KeyCode positiveLetter = horizontal ? KeyCode::D : KeyCode::W;
    const KeyCode negativeLetter = horizontal ? KeyCode::A : KeyCode::S;
    const float positive = KeyHeld(positiveArrow) || KeyHeld(positiveLetter) ? 1.0f : 0.0f;
    const float negative = KeyHeld(negativeArrow) || KeyHeld(negativeLetter) ? 1.0f : 0.0f;
    return positive - negative;
}

bool InputState::ReportUnknownAxis(std::string_view name) const {
    // The set is mutable so that const queries can remember names, and std::less<> lets find take
    // the string_view without building a string on each read.
    if (reportedAxes_.find(name) == reportedAxes_.end()) {
        reportedAxes_.emplace(name);
        Log::Error("input axis \"" + std::string(name) +
                   "\" is not defined; use Horizontal, Vertical, Mouse X, Mouse Y or Mouse ScrollWheel");
    }
    return false;
}

float InputState::Axis(std::string_view name) const {
    if (name == AXIS_HORIZONTAL) return horizontal_;
    if (name == AXIS_VERTICAL) return vertical_;
    return AxisRaw(name);
}

float InputState::AxisRaw(std::string_view name) const {
    if (name == AXIS_HORIZONTAL || name == AXIS_VERTICAL) return KeyAxisTarget(name);
    // A move of 25 pixels to the right gives 2.5; pointer axes are not limited to −1..1.
    if (name == AXIS_MOUSE_X) return pointerDelta_.x * POINTER_AXIS_SCALE;
    if (name == AXIS_MOUSE_Y) return pointerDelta_.y * POINTER_AXIS_SCALE;
    if (name == AXIS_MOUSE_SCROLL) return scroll_ * POINTER_AXIS_SCALE;
    ReportUnknownAxis(name);
    return 0.0f;
}

}  // namespace Engine

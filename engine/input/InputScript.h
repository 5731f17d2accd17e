#pragma once
// Timed input actions for headless runs, in a small line format that people read and write:
//
//   # a swipe to the left, then a tap; positions in pixels, origin bottom-left
//   at 30 press 540 600            frame 30: the primary pointer goes down at (540, 600)
//   after 1 move 140 600 over 10   frames 31..40: it moves there in equal steps
//   after 10 release               frame 41: it goes up where it is
//   at 90 tap 540 960              frame 90 down, frame 91 up
//   at 120 key down LeftArrow      keys by name: Space, Return, A, Alpha1, LeftArrow, F1, ...
//   after 30 key up LeftArrow
//   at 200 key tap Space           down, and up the next frame
//   at 220 scroll 1                scroll wheel notches
//   at 1 screen 1080 1920          screen size, optionally "safe X Y W H" after it
//
// Every line starts with its frame: "at F" (frame F of the run, the first frame is 1) or "after N"
// (N frames after the previous line's frame). Frames never go back. press, release and tap take an
// optional "button B" (0 primary, 1 right, 2 middle). Blank lines and text after "#" are ignored.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

namespace Engine {

struct InputAction {
    enum class Kind { Press, Release, Move, Tap, KeyDown, KeyUp, KeyTap, Scroll, Screen };

    Kind kind = Kind::Press;
    /// Frame of the run the action starts on (1 = first frame).
    int64_t frame = 1;
    /// Press, Tap, Move: the target point. Screen: width and height. Scroll: x = notches.
    Vector2 position{0.0f, 0.0f};
    /// Move: frames the movement takes (≥ 1).
    int frames = 1;
    int button = 0;
    KeyCode key = KeyCode::None;
    /// Screen: the safe area (the whole screen unless given).
    Rect safeArea;
    /// Line of the script the action came from, for messages.
    int line = 0;
};

class InputScript {
public:
    /// Last frame a line may name (about 190 days at 60 frames a second); later ones are errors.
    static constexpr int64_t MAX_FRAME = 1'000'000'000;
    /// Longest movement; "over" counts beyond it are cut to it.
    static constexpr int64_t MAX_MOVE_FRAMES = 1'000'000;

    /// Parses script text; on the first bad line logs "<label>:<line>: <what>; <the expected form>"
    /// and returns nothing.
    static std::optional<InputScript> Parse(std::string_view text, const std::string& label);
    /// Reads and parses a file; a missing file gets one error line naming it.
    static std::optional<InputScript> Load(const std::filesystem::path& file);

    /// Actions sorted by frame, in script order within a frame.
    const std::vector<InputAction>& Actions() const { return actions_; }
    /// Last frame on which the script still does something.
    int64_t LastFrame() const;

private:
    std::vector<InputAction> actions_;
};

}  // namespace Engine

#pragma once
// The device input of the current frame: what the primary pointer, the mouse buttons and the keys
// did, the named axes and the screen. An input back end writes into it during its poll (the
// "feeding" half); game code reads it through Engine::Input (the "query" half).
//
// Edges are events, not level changes: a press and a release reported in the same poll make the
// button both pressed and released this frame (a quick tap is never lost), and held only if it
// went down again afterwards.

#include <bitset>
#include <set>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

namespace Engine {

/// One feeding call as it reached the input state (the recorder of runs writes these down).
struct InputFeed {
    enum class Kind { Screen, PointerDown, PointerUp, PointerMove, Scroll, KeyDown, KeyUp, ReleaseAll };
    Kind kind = Kind::PointerMove;
    /// PointerDown, PointerUp.
    int button = 0;
    /// PointerDown, PointerUp, PointerMove: the position; Screen: width and height.
    Vector2 position{0.0f, 0.0f};
    /// Scroll: the notches.
    float amount = 0.0f;
    KeyCode key = KeyCode::None;
    /// Screen: the safe area.
    Rect safeArea{};
};

/// Told about every feeding call of an input state, in order, before it takes effect.
class InputFeedListener {
public:
    virtual ~InputFeedListener() = default;
    virtual void OnFeed(const InputFeed& feed) = 0;
};

/// Mouse buttons tracked: 0 is the primary pointer (left button or first touch), 1 right, 2 middle.
inline constexpr int POINTER_BUTTON_COUNT = 3;
/// Headless screen size when none is set: a portrait phone.
inline constexpr int DEFAULT_SCREEN_WIDTH = 1080;
inline constexpr int DEFAULT_SCREEN_HEIGHT = 1920;

/// Axis names understood by Axis().
inline constexpr const char* AXIS_HORIZONTAL = "Horizontal";
inline constexpr const char* AXIS_VERTICAL = "Vertical";
inline constexpr const char* AXIS_MOUSE_X = "Mouse X";
inline constexpr const char* AXIS_MOUSE_Y = "Mouse Y";
inline constexpr const char* AXIS_MOUSE_SCROLL = "Mouse ScrollWheel";

class InputState {
public:
    // --- Feeding: called by a back end inside InputBackend::Poll, in the order things happened ---

    /// Screen size in pixels; the safe area (the part not covered by notches and rounded corners)
    /// becomes the whole screen. Sizes below 1 are raised to 1.
    void SetScreenSize(int width, int height);
    /// Screen size with an explicit safe area (pixels, origin bottom-left).
    void SetScreen(int width, int height, const Rect& safeArea);

    /// Button went down at `position` (pixels, origin bottom-left). Ignored while already down.
    void PointerDown(int button, const Vector2& position);
    /// Button went up at `position`. Ignored while not down.
    void PointerUp(int button, const Vector2& position);
    /// The pointer moved to `position`, pressed or not.
    void PointerMove(const Vector2& position);
    /// Scroll wheel turned by `amount` notches (positive away from the user).
    void Scroll(float amount);
    /// Key went down / up. A repeated down while held, or an up while not held, is ignored.
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    /// Everything goes up (window lost focus): release edges are reported for what was held.
    void ReleaseAll();
    /// Replays one recorded feeding call.
    void Feed(const InputFeed& feed);
    /// Told about every feeding call from now on (nullptr: nobody). Not owned.
    void SetFeedListener(InputFeedListener* listener) { listener_ = listener; }
    InputFeedListener* FeedListener() const { return listener_; }

    // --- Frame steps, called by InputSystem ---

    /// Forgets last frame's edges, pointer movement and scroll; held buttons and keys stay held.
    void BeginFrame();
    /// After the poll: moves the smoothed "Horizontal" and "Vertical" axes toward the keys held,
    /// over `unscaledDeltaTime` real seconds.
    void EndFrame(float unscaledDeltaTime);

    // --- Queries ---

    /// Button went down in this frame (button 0 = primary pointer). False for unknown buttons.
    bool ButtonPressed(int button) const;
    /// Button is down now.
    bool ButtonHeld(int button) const;
    /// Button went up in this frame.
    bool ButtonReleased(int button) const;
    /// Last known pointer position in pixels, origin bottom-left.
    Vector2 PointerPosition() const { return pointer_; }
    /// How far the pointer moved during this frame, in pixels.
    Vector2 PointerDelta() const { return pointerDelta_; }
    float ScrollDelta() const { return scroll_; }

    bool KeyPressed(KeyCode key) const;
    bool KeyHeld(KeyCode key) const;
    bool KeyReleased(KeyCode key) const;
    /// Some key or mouse button is held.
    bool AnyHeld() const;

    /// Smoothed axis value: "Horizontal" / "Vertical" in −1..1 from the arrow keys and WASD, moving
    /// toward the keys at 3 units per second and snapping to 0 when the direction reverses;
    /// "Mouse X" / "Mouse Y": pointer movement this frame in pixels × 0.1; "Mouse ScrollWheel":
    /// scroll notches this frame × 0.1. An unknown name gives 0 and one error line per name.
    float Axis(std::string_view name) const;
    /// Same without smoothing: −1, 0 or 1 for the key axes.
    float AxisRaw(std::string_view name) const;

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    Rect SafeArea() const { return safeArea_; }

private:
    static int KeyIndex(KeyCode key);
    float KeyAxisTarget(std::string_view name) const;
    bool ReportUnknownAxis(std::string_view name) const;
    void MovePointer(const Vector2& position);
    void Tell(const InputFeed& feed) {
        if (listener_) listener_->OnFeed(feed);
    }

    std::bitset<POINTER_BUTTON_COUNT> buttonsHeld_;
    std::bitset<POINTER_BUTTON_COUNT> buttonsPressed_;
    std::bitset<POINTER_BUTTON_COUNT> buttonsReleased_;
    std::bitset<KEY_CODE_LIMIT> keysHeld_;
    std::bitset<KEY_CODE_LIMIT> keysPressed_;
    std::bitset<KEY_CODE_LIMIT> keysReleased_;
    Vector2 pointer_{0.0f, 0.0f};
    Vector2 pointerDelta_{0.0f, 0.0f};
    float scroll_ = 0.0f;
    float horizontal_ = 0.0f;
    float vertical_ = 0.0f;
    int screenWidth_ = DEFAULT_SCREEN_WIDTH;
    int screenHeight_ = DEFAULT_SCREEN_HEIGHT;
    Rect safeArea_{0.0f, 0.0f, float(DEFAULT_SCREEN_WIDTH), float(DEFAULT_SCREEN_HEIGHT)};
    mutable std::set<std::string, std::less<>> reportedAxes_;
    InputFeedListener* listener_ = nullptr;
};

}  // namespace Engine

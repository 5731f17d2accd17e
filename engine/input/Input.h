#pragma once
// Input for game code: the primary pointer, mouse buttons, keys, named axes and the screen of the
// current world, as they were at the start of this frame. Reads the world's InputSystem; without
// one (or without a current world) everything reads as idle and the screen as 1080 × 1920.
//
//   if (Input::GetMouseButtonDown(0)) Raise("OnTouchBegan", Input::MousePosition());
//   float turn = Input::GetAxis("Horizontal");

#include <string_view>

#include "engine/input/InputState.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/math/Rect.h"

namespace Engine {

class Input {
public:
    /// The state the calls below read: the current world's input system's, or an idle one.
    static const InputState& State();

    /// Button (0 = primary pointer: left mouse button or first touch; 1 right; 2 middle) went
    /// down in this frame.
    static bool GetMouseButtonDown(int button) { return State().ButtonPressed(button); }
    /// Button is held down.
    static bool GetMouseButton(int button) { return State().ButtonHeld(button); }
    /// Button went up in this frame.
    static bool GetMouseButtonUp(int button) { return State().ButtonReleased(button); }
    /// Pointer position in pixels, origin bottom-left, z = 0.
    static Vector3 MousePosition() {
        const Vector2 p = State().PointerPosition();
        return {p.x, p.y, 0.0f};
    }

    /// The primary pointer: pressed this frame, held, released this frame, position in pixels.
    static bool PointerPressed() { return GetMouseButtonDown(0); }
    static bool PointerHeld() { return GetMouseButton(0); }
    static bool PointerReleased() { return GetMouseButtonUp(0); }
    static Vector2 PointerPosition() { return State().PointerPosition(); }

    /// Key went down this frame / is held / went up this frame.
    static bool GetKeyDown(KeyCode key) { return State().KeyPressed(key); }
    static bool GetKey(KeyCode key) { return State().KeyHeld(key); }
    static bool GetKeyUp(KeyCode key) { return State().KeyReleased(key); }
    /// Some key or mouse button is held.
    static bool AnyKey() { return State().AnyHeld(); }

    /// Named axes "Horizontal", "Vertical" (smoothed, −1..1), "Mouse X", "Mouse Y" (pointer
    /// movement this frame × 0.1) and "Mouse ScrollWheel"; see InputState::Axis.
    static float GetAxis(std::string_view name) { return State().Axis(name); }
    static float GetAxisRaw(std::string_view name) { return State().AxisRaw(name); }
};

/// The screen the game draws on, in pixels.
class Screen {
public:
    static int Width() { return Input::State().ScreenWidth(); }
    static int Height() { return Input::State().ScreenHeight(); }
    /// Part of the screen free of notches and rounded corners (pixels, origin bottom-left).
    static Rect SafeArea() { return Input::State().SafeArea(); }
};

}  // namespace Engine

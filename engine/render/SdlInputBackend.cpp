/*
 * Queues SDL events as they arrive and turns them into pointer, scroll and key calls on an
 * InputState when polled. Push only copies an event; Poll first brings the state's screen size in
 * line with the viewport, then passes the queue through Handle in arrival order and empties it.
 * Keyboard keys, controller buttons and stick directions all end as KeyDown and KeyUp calls, while
 * mouse and touch positions go through ToViewport first. The open controller is held outside the
 * class, where the static Rumble can reach it.
 */
#include "engine/render/SdlInputBackend.h"

#include <SDL.h>

#include "engine/input/InputState.h"
#include "engine/platform/Log.h"

namespace Engine {

namespace {

// At most one controller is open at a time; null means none. A second device that is added while
// this is set is ignored.
SDL_GameController* controller = nullptr;

// A key without a counterpart gives nullopt, and Handle then drops the event.
std::optional<KeyCode> MapKey(SDL_Keycode key) {
    // The offset arithmetic needs both enums to number their letters consecutively: SDLK_c is
    // SDLK_a + 2, so it becomes KeyCode::A + 2. The digit and function-key ranges below rest on
    // the same rule.
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_LALT: return KeyCode::LeftAlt;
        default: return std::nullopt;
    }
}

// Controller buttons act as the keys a keyboard player would use.
std::optional<KeyCode> MapButton(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return KeyCode::LeftArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return KeyCode::RightArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return KeyCode::UpArrow;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return KeyCode::DownArrow;
        case SDL_CONTROLLER_BUTTON_A: return KeyCode::Space;
        case SDL_CONTROLLER_BUTTON_B: return KeyCode::Escape;
        case SDL_CONTROLLER_BUTTON_START: return KeyCode::Return;
        default: return std::nullopt;
    }
}

// The left stick acts as the arrow keys: a direction goes down past kStickPress of the full
// deflection and up again below kStickRelease, so a stick resting near the threshold doesn't chatter.
constexpr int kStickPress = 16384;    // half way
constexpr int kStickRelease = 9830;   // 30 %

// Turns one stick axis into key presses, with `direction` (-1, 0 or 1) as the memory between
// events, so each axis needs its own. From 0, a value of 12000 does nothing and 17000 presses the
// positive key. Back at 12000 the key stays down, since 12000 is not below 9830; at 9000 it is
// released.
void StickAxis(int value, int& direction, KeyCode negative, KeyCode positive, InputState& state) {
    int next = direction;
    if (direction == 0) {
        if (value >= kStickPress) next = 1;
        else if (value <= -kStickPress) next = -1;
    } else if (direction * value < kStickRelease) {
        // Released, or flicked straight across to the other side.
        next = value >= kStickPress ? 1 : (value <= -kStickPress ? -1 : 0);
    }
    // Axis events arrive in a stream while the stick moves; only a change of direction sends
    // anything.
    if (next == direction) return;
    // The old key goes up before the new one goes down. A jump from 20000 to -20000 gives a
    // product of -20000, below the release limit, so `next` turns from 1 to -1 and both calls run
    // for this one event.
    if (direction != 0) state.KeyUp(direction < 0 ? negative : positive);
    if (next != 0) state.KeyDown(next < 0 ? negative : positive);
    direction = next;
}

}  // namespace

// Completes the type that the header only declares, so the header needs no SDL.h.
struct SdlInputBackend::Queued {
    SDL_Event event;
};

SdlInputBackend::SdlInputBackend(std::function<ViewportRect()> viewport, std::function<Vector2()> drawableSize,
                                 std::function<Vector2()> windowSize)
    : viewport_(std::move(viewport)), drawableSize_(std::move(drawableSize)), windowSize_(std::move(windowSize)) {
    // The result is kept so that the destructor quits the subsystem only if this start succeeded;
    // SDL counts starts and stops per subsystem.
    controllerStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

SdlInputBackend::~SdlInputBackend() {
    // The controller has to be closed while its subsystem is still running, and the pointer
    // cleared because it outlives this object.
    if (controller) {
        SDL_GameControllerClose(controller);
        controller = nullptr;
    }
    if (controllerStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlInputBackend::Push(const SDL_Event& event) { queue_.push_back({event}); }

// Scales window coordinates to drawable pixels, flips y and subtracts the viewport's corner. With
// an 800x600 window, a 1600x1200 drawable and a viewport at (0, 150), the point (400, 100) becomes
// x = 800 and y = 1200 - 200 - 150 = 850. Points on the letterbox bars come out negative or beyond
// the viewport's size; they are not clamped.
Vector2 SdlInputBackend::ToViewport(float windowX, float windowY) const {
    const Vector2 window = windowSize_(), drawable = drawableSize_();
    // A window size of zero would divide by zero, so that axis falls back to a scale of 1.
    const Vector2 scale(window.x > 0 ? drawable.x / window.x : 1.0f, window.y > 0 ? drawable.y / window.y : 1.0f);
    const ViewportRect v = viewport_();
    // SDL counts y down from the top; the game counts up from the bottom of its viewport.
    return {windowX * scale.x - static_cast<float>(v.x), drawable.y - windowY * scale.y - static_cast<float>(v.y)};
}

void SdlInputBackend::Poll(InputState& state) {
    const ViewportRect v = viewport_();
    // An empty viewport leaves the last screen size in place. The size is set before the queue is
    // handled, so the positions reported below belong to the new size.
    if (v.width > 0 && v.height > 0 && (state.ScreenWidth() != v.width || state.ScreenHeight() != v.height)) {
        state.SetScreenSize(v.width, v.height);
    }
    for (const Queued& queued : queue_) Handle(queued, state);
    queue_.clear();
}

void SdlInputBackend::Handle(const Queued& queued, InputState& state) {
    const SDL_Event& e = queued.event;
    switch (e.type) {
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            state.PointerMove(ToViewport(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            return;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int button = -1;
            if (e.button.button == SDL_BUTTON_LEFT) button = 0;
            else if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
            else if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
            if (button < 0) return;
            const Vector2 p = ToViewport(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            if (e.type == SDL_MOUSEBUTTONDOWN) state.PointerDown(button, p);
            else state.PointerUp(button, p);
            return;
        }
        case SDL_MOUSEWHEEL: state.Scroll(static_cast<float>(e.wheel.y)); return;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Vector2 window = windowSize_();
            // SDL gives finger positions as fractions of the window, while ToViewport expects
            // window coordinates: 0.25 across an 800 wide window is 200.
            const Vector2 p = ToViewport(e.tfinger.x * window.x, e.tfinger.y * window.y);
            const auto finger = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (finger_ >= 0) return;  // only the first finger is the pointer
                finger_ = finger;
                // A finger can land far from the last pointer position, so the pointer moves there
                // before the press.
                state.PointerMove(p);
                state.PointerDown(0, p);
            } else if (finger == finger_) {
                state.PointerMove(p);
                if (e.type == SDL_FINGERUP) {
                    state.PointerUp(0, p);
                    // Frees the pointer for the next finger that goes down. A finger already
                    // resting on the screen does not take over, because only a finger-down event
                    // sets finger_.
                    finger_ = -1;
                }
            }
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Drops the auto-repeat of a held key, so one press gives one KeyDown.
            if (e.key.repeat) return;
            if (const auto key = MapKey(e.key.keysym.sym)) {
                if (e.type == SDL_KEYDOWN) state.KeyDown(*key);
                else state.KeyUp(*key);
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (!controller) {
                controller = SDL_GameControllerOpen(e.cdevice.which);
                if (controller) Log::Info(std::string("input: controller ") + SDL_GameControllerName(controller));
            }
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            // On removal `which` is an instance id, whereas on adding it is a device index, so the
            // open controller's own instance id is looked up for the comparison. Removing some
            // other device leaves it open.
            if (controller &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)) == e.cdevice.which) {
                SDL_GameControllerClose(controller);
                controller = nullptr;
            }
            return;
        case SDL_CONTROLLERAXISMOTION:
            // SDL's stick y grows downwards.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                StickAxis(e.caxis.value, stickX_, KeyCode::LeftArrow, KeyCode::RightArrow, state);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
                StickAxis(e.caxis.value, stickY_, KeyCode::UpArrow, KeyCode::DownArrow, state);
            }
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto key = MapButton(e.cbutton.button)) {
                if (e.type == SDL_CONTROLLERBUTTONDOWN) state.KeyDown(*key);
                else state.KeyUp(*key);
            }
            return;
        default: return;
    }
}

bool SdlInputBackend::Rumble(float lowFrequency, float highFrequency, float seconds) {
    if (!controller) return false;
    auto strength = [](float v) { return static_cast<Uint16>(Mathf::Clamp01(v) * 65535.0f); };
    const auto ms = static_cast<Uint32>(std::max(0.0f, seconds) * 1000.0f);
    return SDL_GameControllerRumble(controller, strength(lowFrequency), strength(highFrequency), ms) == 0;
}

}  // namespace Engine

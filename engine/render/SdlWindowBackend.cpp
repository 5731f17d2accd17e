/*
 * Opens an SDL window with an OpenGL context, sorts incoming events and keeps the drawable size in
 * step with the window. The constructor stores window_ and context_ only once both exist, and the
 * public methods that call SDL test them first, so they do nothing after a failed start.
 * PumpEvents drains SDL's queue, deals with window events and the full-screen keys itself and
 * passes the rest to the sink.
 */
#include "engine/render/SdlWindowBackend.h"

#include <SDL.h>

#include "engine/platform/Log.h"
#include "engine/render/LeakCheckSupport.h"

namespace Engine {

SdlWindowBackend::SdlWindowBackend(const std::string& title, int width, int height, bool vsync) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("window: SDL video could not start: ") + SDL_GetError() +
                   " (without a display, run with SDL_VIDEODRIVER=offscreen)");
        return;
    }
    // GL attributes apply to windows and contexts created afterwards, so they must be set before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                          height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        Log::Error(std::string("window: could not open a ") + std::to_string(width) + "x" + std::to_string(height) +
                   " GL window: " + SDL_GetError());
        // Each failure path undoes what had succeeded so far and leaves both members null, so the
        // destructor has nothing left to release.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        Log::Error(std::string("window: no OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return;
    }
    // Both are stored before the calls below: SetVsync returns at once without context_, and
    // RefreshSize reads window_.
    window_ = window;
    context_ = context;
    KeepGraphicsDriverLoadedForLeakChecks();
    SetVsync(vsync);
    RefreshSize();
}

SdlWindowBackend::~SdlWindowBackend() {
    // The context goes before the window it was created for. A stored window_ also means that the
    // SDL start still has to be matched by a quit.
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) {
        SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

int SdlWindowBackend::WindowWidth() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return w;
}

int SdlWindowBackend::WindowHeight() const {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
    return h;
}

void SdlWindowBackend::RefreshSize() {
    // Measures in pixels, not window coordinates. There is no null check here, so callers make
    // sure that window_ exists.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &width_, &height_);
}

void SdlWindowBackend::PumpEvents() {
    if (!window_) return;
    SDL_Event event;
    // In the outer switch, `continue` ends an event that was dealt with here, while `break` lets
    // it go on to the sink.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_QUIT:
                if (events.onQuit) events.onQuit();
                continue;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_GAINED: if (events.onFocus) events.onFocus(true); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: if (events.onFocus) events.onFocus(false); break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // minimised_ lets only changes through, so a second minimise in a row is
                        // not reported.
                        if (!minimised_ && events.onMinimise) events.onMinimise(true);
                        minimised_ = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        if (minimised_ && events.onMinimise) events.onMinimise(false);
                        minimised_ = false;
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: RefreshSize(); break;
                    case SDL_WINDOWEVENT_CLOSE:
                        if (events.onQuit) events.onQuit();
                        break;
                    default: break;
                }
                continue;
            case SDL_KEYDOWN: {
                const SDL_Keycode key = event.key.keysym.sym;
                const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                // Auto-repeat must not toggle again, or holding F11 would flip the mode back and
                // forth. The press that toggles never reaches the sink, so Alt+Enter does not also
                // count as Return in the game.
                if (!event.key.repeat && (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
                    SetFullscreen(!fullscreen_);
                    continue;
                }
                break;
            }
            default: break;
        }
        if (sink_) sink_(event);
    }
}

void SdlWindowBackend::Present() {
    if (window_) SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

void SdlWindowBackend::SetVsync(bool on) {
    if (!context_) return;
    // Adaptive vsync first where the driver offers it; plain vsync otherwise.
    if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
    // Reached when vsync is turned off, or when the driver refused the adaptive interval of -1.
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void SdlWindowBackend::SetFullscreen(bool on) {
    if (!window_) return;
    // The desktop flavour of full screen keeps the desktop's resolution; 0 goes back to a normal
    // window.
    if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("window: full-screen switch failed: ") + SDL_GetError());
        return;
    }
    // Set only after SDL agreed, so the next toggle starts from the mode the window is really in.
    fullscreen_ = on;
    RefreshSize();
}

void SdlWindowBackend::SetSize(int width, int height) {
    if (!window_ || width <= 0 || height <= 0) return;
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
    // Reads back the size that SDL reports, as the drawable can differ from the requested width
    // and height on high-density screens.
    RefreshSize();
}

}  // namespace Engine

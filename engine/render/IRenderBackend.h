#pragma once
// The seam between the renderer and the platform: a window with a GL context, or nothing at all
// (headless runs). The render system asks it for the drawable size, whether GL is available, and
// to present a finished frame.

#include <functional>

namespace Engine {

/// Window events the back end reports to the application loop.
struct WindowEvents {
    /// The close button (or the system's quit request) was used.
    std::function<void()> onQuit;
    std::function<void(bool hasFocus)> onFocus;
    std::function<void(bool minimised)> onMinimise;
};

class IRenderBackend {
public:
    virtual ~IRenderBackend() = default;

    /// True when a GL 3.3 context is current and frames can be drawn.
    virtual bool HasGl() const = 0;
    /// Drawable size in pixels (the whole window, letterbox bars included).
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    /// Handles pending window events; other events go to the back end's event sink (input).
    virtual void PumpEvents() = 0;
    /// Shows the finished frame.
    virtual void Present() = 0;
    virtual void SetVsync(bool on) = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual bool Fullscreen() const = 0;
    /// Resizes the window (or the headless screen) to width × height pixels.
    virtual void SetSize(int width, int height) = 0;

    WindowEvents events;
};

}  // namespace Engine

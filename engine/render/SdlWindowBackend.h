#pragma once
// A resizable SDL window with an OpenGL 3.3 core context. Works with any SDL video driver,
// including `offscreen` (Mesa llvmpipe through EGL, no X server).
//
// Window events (close, focus, minimise, resize, F11 and Alt+Enter for full screen) are handled
// here; every other event goes to the event sink, which the SDL input back end installs.

#include <functional>
#include <memory>
#include <string>

#include "engine/render/IRenderBackend.h"

union SDL_Event;

namespace Engine {

class SdlWindowBackend final : public IRenderBackend {
public:
    /// Opens the window; Ok() tells whether it worked (the reason went to the log).
    SdlWindowBackend(const std::string& title, int width, int height, bool vsync);
    ~SdlWindowBackend() override;
    SdlWindowBackend(const SdlWindowBackend&) = delete;
    SdlWindowBackend& operator=(const SdlWindowBackend&) = delete;

    bool Ok() const { return context_ != nullptr; }
    /// Window size in window coordinates (differs from the drawable size on high-density screens).
    int WindowWidth() const;
    int WindowHeight() const;

    bool HasGl() const override { return context_ != nullptr; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void PumpEvents() override;
    void Present() override;
    void SetVsync(bool on) override;
    void SetFullscreen(bool on) override;
    bool Fullscreen() const override { return fullscreen_; }
    void SetSize(int width, int height) override;

    /// Receives the events this back end does not handle itself (input). The pointer stays
    /// valid only during the call.
    using EventSink = std::function<void(const SDL_Event&)>;
    void SetEventSink(EventSink sink) { sink_ = std::move(sink); }

private:
    void RefreshSize();

    void* window_ = nullptr;   // SDL_Window
    void* context_ = nullptr;  // SDL_GLContext
    int width_ = 0;
    int height_ = 0;
    bool fullscreen_ = false;
    // SDL reports "restored" after un-maximising too; only leaving a minimise is a resume.
    bool minimised_ = false;
    EventSink sink_;
};

}  // namespace Engine

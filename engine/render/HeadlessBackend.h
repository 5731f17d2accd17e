#pragma once
// Back end of headless runs: a screen of a fixed size and no GL. Nothing is drawn; layout,
// cameras and the UI still see the screen size.

#include "engine/render/IRenderBackend.h"

namespace Engine {

class HeadlessBackend final : public IRenderBackend {
public:
    HeadlessBackend(int width, int height) : width_(width), height_(height) {}

    bool HasGl() const override { return false; }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    void PumpEvents() override {}
    void Present() override {}
    void SetVsync(bool) override {}
    void SetFullscreen(bool on) override { fullscreen_ = on; }
    bool Fullscreen() const override { return fullscreen_; }
    void SetSize(int width, int height) override {
        width_ = width;
        height_ = height;
    }

private:
    int width_;
    int height_;
    bool fullscreen_ = false;
};

}  // namespace Engine

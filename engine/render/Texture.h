#pragma once
// An RGBA8 image on the CPU, uploaded to the GPU by the renderer on first use.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace Engine {

class Texture {
public:
    Texture(int width, int height);
    ~Texture();

    /// Reads a PNG/JPEG file; nullptr (after an error line naming the file) when it can't.
    static std::shared_ptr<Texture> Load(const std::filesystem::path& file);

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// Row-major RGBA bytes, top row first.
    std::vector<uint8_t>& Pixels() { return pixels_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }
    void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

    /// Linear filtering (default) or nearest.
    bool linearFilter = true;
    /// The GPU copy is rebuilt before the next draw.
    void MarkChanged() { ++version_; }
    uint32_t Version() const { return version_; }

    uint32_t gpuTexture = 0;
    uint32_t gpuVersion = 0;
    uint32_t gpuContext = 0;

private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
    uint32_t version_ = 1;
};

}  // namespace Engine

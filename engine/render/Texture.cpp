/*
 * Holds an image as four bytes per pixel, starting as transparent black, and fills it from a
 * decoded file or pixel by pixel. The destructor lets GpuResources release the GPU copy.
 */
#include "engine/render/Texture.h"

#include <stb_image.h>

#include "engine/platform/Log.h"
#include "engine/render/GpuResources.h"

namespace Engine {

Texture::Texture(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0) {}

Texture::~Texture() { GpuResources::ReleaseTexture(*this); }

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& file) {
    int w = 0, h = 0, channels = 0;
    // The final 4 forces RGBA output whatever the file holds, so the copy below can count four
    // bytes per pixel.
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Error("texture: can't read " + file.string() + ": " + stbi_failure_reason());
        return nullptr;
    }
    auto texture = std::make_shared<Texture>(w, h);
    std::copy(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4, texture->pixels_.begin());
    stbi_image_free(data);
    return texture;
}

// Writes outside the image are ignored. version_ stays as it is, so edits after an upload need
// MarkChanged().
void Texture::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
    p[3] = a;
}

}  // namespace Engine

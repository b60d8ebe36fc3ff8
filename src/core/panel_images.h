#pragma once

#include <cstdint>
#include <vector>

class QImage;

namespace korvane {

// 8-bit RGBA pixels, straight alpha, rows top to bottom.
struct Rgba8Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4 bytes: R, G, B, A

    const std::uint8_t* pixel(int column, int row) const
    {
        return pixels.data() + (static_cast<std::size_t>(row) * width + column) * 4;
    }
};

inline constexpr int kKnobSize = 92;
inline constexpr int kGrilleWidth = 700;
inline constexpr int kGrilleHeight = 384;

// The 92 × 92 volume knob with its pointer at the shown volume (0 while muted).
Rgba8Image render_volume_knob(std::int32_t volume);

// The 700 × 384 speaker-grille texture.
Rgba8Image render_grille();

// The same pixels as an image for the window: straight-alpha RGBA8888, or
// RGB32 when every pixel is opaque.
QImage to_qimage(const Rgba8Image& image);

}  // namespace korvane

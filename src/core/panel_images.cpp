/*
 * Draws the volume knob and the speaker grille pixel by pixel into Rgba8Image buffers from
 * distance and gradient formulas, and converts such buffers to QImage. render_volume_knob maps
 * each pixel to knob units centred on the knob, layers the ring, tick marks and rim fade, and
 * calls knob_face for the inner disc with its rotating pointer. render_grille lays a grid of
 * darkened holes over a waved base. Colours stay in float through mix and lighten until put writes
 * the bytes.
 */
#include "core/panel_images.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

// Every step is single-precision, so the pictures come out the same pixel
// for pixel wherever they are drawn.

namespace korvane {
namespace {

struct Colour {
    float r, g, b;
};

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Every channel c becomes c + (255 − c) × w.
Colour lighten(Colour c, float w)
{
    return {c.r + (255.0f - c.r) * w, c.g + (255.0f - c.g) * w, c.b + (255.0f - c.b) * w};
}

// Clamps, then truncates: 254.9 becomes 254, −3 becomes 0.
std::uint8_t channel(float v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Bytes go out in R, G, B, A order, the layout Rgba8Image holds.
void put(std::uint8_t* px, Colour c, std::uint8_t alpha)
{
    px[0] = channel(c.r);
    px[1] = channel(c.g);
    px[2] = channel(c.b);
    px[3] = alpha;
}

constexpr Colour kRing{36.0f, 40.0f, 43.0f};
constexpr Colour kFaceLight{52.0f, 57.0f, 61.0f};
constexpr Colour kFaceMid{33.0f, 37.0f, 41.0f};
constexpr Colour kFaceDark{23.0f, 26.0f, 28.0f};
constexpr Colour kPointer{241.0f, 242.0f, 236.0f};

// x and y are knob units from the centre, y growing downward; sin_t and cos_t are of the pointer
// angle.
Colour knob_face(float x, float y, float sin_t, float cos_t)
{
    // Body gradient, lighter towards the upper left.
    const float t = clamp01((x * 0.342f + y * 0.94f) * 0.03125f + 0.5f);
    // t is 0.5 at the centre; the colour runs from light to mid over [0, 0.55] and from mid to
    // dark beyond.
    Colour c = t < 0.55f ? mix(kFaceLight, kFaceMid, t / 0.55f)
                         : mix(kFaceMid, kFaceDark, (t - 0.55f) / 0.45f);
    // Highlight.
    const float hx = x + 4.48f;
    const float hy = y + 7.04f;
    const float h = std::sqrt(hx * hx + hy * hy);
    // The highlight is centred at (−4.48, −7.04), adds at most 0.3 at its centre and fades to
    // nothing at radius 14.4.
    if (h < 14.4f)
        c = lighten(c, std::pow(1.0f - h / 14.4f, 1.6f) * 0.3f);
    // Top band.
    if (y < -14.4f)
        c = lighten(c, 0.1f);
    // Pointer: distance from a rounded bar along the pointer's direction.
    const float u = x * cos_t + y * sin_t;
    const float p = y * cos_t - x * sin_t;
    // At volume 50 the angle is 0, u is x and p is y, so the bar covers |x| ≤ 1 and y from −13.44
    // to −2.56: straight up from the centre.
    const float qa = std::max(std::fabs(u) - 1.0f, 0.0f);
    const float qb = std::max(std::fabs(p + 8.0f) - 5.44f, 0.0f);
    const float s = std::sqrt(qa * qa + qb * qb);
    // Within 4 units of the bar the face glows; within 0.9 it blends into the pointer colour,
    // fully at the bar itself.
    if (s < 4.0f) {
        const float g0 = 1.0f - s * 0.25f;
        c = lighten(c, g0 * g0 * 0.34f);
    }
    if (s < 0.9f)
        c = mix(c, kPointer, clamp01(1.0f - s / 0.9f));
    return c;
}

}  // namespace

Rgba8Image render_volume_knob(std::int32_t volume)
{
    Rgba8Image image{kKnobSize, kKnobSize, std::vector<std::uint8_t>(kKnobSize * kKnobSize * 4, 0)};
    // Volume 0 gives −132° and 100 gives +132°, 2.64° per step; the last factor turns degrees into
    // radians.
    const float theta = (static_cast<float>(volume) * 2.64f - 132.0f) * 0.017453292f;
    const float sin_t = std::sin(theta);
    const float cos_t = std::cos(theta);
    for (int i = 0; i < kKnobSize; ++i) {
        for (int j = 0; j < kKnobSize; ++j) {
            std::uint8_t* px = image.pixels.data() + (static_cast<std::size_t>(i) * kKnobSize + j) * 4;
            // Each pixel is half a knob unit, so the 92 pixels span −23 to 22.5.
            const float x = 0.5f * static_cast<float>(j) - 23.0f;
            const float y = 0.5f * static_cast<float>(i) - 23.0f;
            const float d = std::sqrt(x * x + y * y);
            // Alpha is 1 up to d = 22.45 and falls to 0 at 23.35, softening the outer edge.
            const float a = clamp01((23.35f - d) / 0.9f);
            if (a == 0.0f)
                continue;  // stays (0, 0, 0, 0)
            Colour c = kRing;
            if (d > 16.0f && d < 22.2f) {
                // phi is degrees clockwise from the top: straight up gives atan2 = −90, so phi =
                // 0.
                float phi = std::atan2(y, x) * 57.29578f + 90.0f;
                if (phi < 0.0f)
                    phi += 360.0f;
                // A tick begins every 13.2° counted from −132°, the volume-0 angle, so every 5
                // volume steps; each is 1.15° wide and fades over 1.6 units at the band's inner
                // and outer edges.
                if (std::fmod(phi + 132.0f, 13.2f) < 1.15f) {
                    const float k = clamp01((d - 16.0f) / 1.6f) * clamp01((22.2f - d) / 1.6f);
                    c = {kRing.r + k * 26.0f, kRing.g + k * 28.0f, kRing.b + k * 30.0f};
                }
            }
            if (d > 22.2f) {
                // Past 22.2 the colour sinks towards 6: at d = 23 it is 6, and just past 22.2 it
                // keeps 60% of its distance above 6.
                const float l = clamp01((23.0f - d) / 0.8f);
                c = {(c.r - 6.0f) * l * 0.6f + 6.0f, (c.g - 6.0f) * l * 0.6f + 6.0f,
                     (c.b - 6.0f) * l * 0.6f + 6.0f};
            }
            // Inside 16 the face replaces whatever the ring steps gave.
            if (d <= 16.0f)
                c = knob_face(x, y, sin_t, cos_t);
            put(px, c, channel(255.0f * a));
        }
    }
    return image;
}

Rgba8Image render_grille()
{
    Rgba8Image image{kGrilleWidth, kGrilleHeight,
                     std::vector<std::uint8_t>(kGrilleWidth * kGrilleHeight * 4, 0)};
    constexpr float kPitch = 10.4f;
    // The waves and the hole offset depend on the column alone: worked out
    // once per column, with the same operations in the same order as per
    // pixel, so every pixel comes out the same.
    std::vector<float> waves(kGrilleWidth);
    std::vector<float> hole_dx(kGrilleWidth);
    for (int col = 0; col < kGrilleWidth; ++col) {
        // Each pixel is 1/1.25 grille units, and holes sit every 10.4 units.
        const float x = static_cast<float>(col) / 1.25f;
        waves[col] = 0.5f * std::sin(1.9f * x) + 0.9f * std::sin(0.37f * x);
        hole_dx[col] = x - kPitch * std::round(x / kPitch);  // halves away from zero
    }
    for (int r = 0; r < kGrilleHeight; ++r) {
        const float y = static_cast<float>(r) / 1.25f;
        // dy and dx are the offsets from the nearest hole centre.
        const float dy = y - kPitch * std::round(y / kPitch);
        // The slope is −y/128, darkening the base by about 2.4 towards the bottom row.
        const float slope = (y / -307.2f) * 2.4f;
        std::uint8_t* row = image.pixels.data() + static_cast<std::size_t>(r) * kGrilleWidth * 4;
        for (int col = 0; col < kGrilleWidth; ++col) {
            const float base = waves[col] + slope + 20.5f;
            Colour c{0.92f * base, 0.96f * base, base};
            const float dx = hole_dx[col];
            const float e = std::sqrt(dx * dx + dy * dy);
            if (e < 2.0f) {
                const float he = 0.5f * e;
                // f is 0.06 at a hole's centre and 1 at its edge, e = 2.
                const float f = 1.0f - 0.94f * (1.0f - he * he);
                c = {c.r * f, c.g * f, c.b * f};
            } else if (e < 3.15f) {
                // The lip around each hole is brightest up to e = 2.7 and fades out by 3.15.
                const float k = clamp01((3.15f - e) / 0.45f);
                c = {c.r + k * 4.5f, c.g + k * 5.0f, c.b + k * 5.5f};
            }
            // Every grille pixel is opaque, so to_qimage gives it the RGB32 form.
            put(row + static_cast<std::size_t>(col) * 4, c, 255);
        }
    }
    return image;
}

QImage to_qimage(const Rgba8Image& image)
{
    bool opaque = true;
    // The scan stops at the first pixel with alpha below 255; an image with no pixels counts as
    // opaque.
    for (std::size_t alpha = 3; alpha < image.pixels.size() && opaque; alpha += 4)
        opaque = image.pixels[alpha] == 255;
    if (opaque) {
        // The window draws from 0xffRRGGBB words: an opaque picture handed
        // over so is drawn as it is, where any other format is kept a second
        // time, converted (for the 700 × 384 grille, a megabyte).
        QImage out(image.width, image.height, QImage::Format_RGB32);
        for (int row = 0; row < image.height; ++row) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(row));
            for (int col = 0; col < image.width; ++col) {
                const std::uint8_t* p = image.pixel(col, row);
                // qRgb sets alpha to 0xff.
                line[col] = qRgb(p[0], p[1], p[2]);
            }
        }
        return out;
    }
    QImage out(image.width, image.height, QImage::Format_RGBA8888);
    const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
    for (int row = 0; row < image.height; ++row)
        std::memcpy(out.scanLine(row), image.pixels.data() + row * row_bytes, row_bytes);
    return out;
}

}  // namespace korvane

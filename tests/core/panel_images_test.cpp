#include "core/panel_images.h"

#include <gtest/gtest.h>

#include <QImage>

#include <array>

using namespace korvane;

namespace {

std::array<int, 4> at(const Rgba8Image& image, int column, int row)
{
    const std::uint8_t* p = image.pixel(column, row);
    return {p[0], p[1], p[2], p[3]};
}

}  // namespace

TEST(VolumeKnob, CornersAreTransparentAndTheFaceOpaque)
{
    for (int volume : {0, 50, 100}) {
        const Rgba8Image knob = render_volume_knob(volume);
        ASSERT_EQ(knob.width, 92);
        ASSERT_EQ(knob.height, 92);
        ASSERT_EQ(knob.pixels.size(), 92u * 92u * 4u);
        for (auto [c, r] : {std::pair{0, 0}, {91, 0}, {0, 91}, {91, 91}})
            EXPECT_EQ(at(knob, c, r), (std::array<int, 4>{0, 0, 0, 0})) << volume;
        EXPECT_EQ(at(knob, 46, 46)[3], 255);
        // Every face pixel (d <= 16 units, 32 pixels) is opaque.
        for (int r = 0; r < 92; ++r) {
            for (int c = 0; c < 92; ++c) {
                const float x = 0.5f * c - 23, y = 0.5f * r - 23;
                if (x * x + y * y <= 256.0f) {
                    ASSERT_EQ(at(knob, c, r)[3], 255) << c << "," << r;
                }
            }
        }
    }
}

TEST(VolumeKnob, PointerStandsUpAtFifty)
{
    const Rgba8Image knob = render_volume_knob(50);
    for (int row = 20; row <= 40; ++row)
        EXPECT_EQ(at(knob, 46, row), (std::array<int, 4>{241, 242, 236, 255})) << row;
    // Below the centre the face shows no pointer.
    EXPECT_NE(at(knob, 46, 60), (std::array<int, 4>{241, 242, 236, 255}));
}

TEST(VolumeKnob, PointerSweepsFromLowerLeftToLowerRight)
{
    // At 0 the pointer is at -132 degrees, down and to the left; at 100 it
    // mirrors that on the right. Pixel (34, 57) is the point (-6, 5.5), on
    // the -132 degree pointer's centre line, and (58, 57) its mirror image.
    constexpr std::array<int, 4> kPointer{241, 242, 236, 255};
    const Rgba8Image low = render_volume_knob(0);
    const Rgba8Image high = render_volume_knob(100);
    EXPECT_EQ(at(low, 34, 57), kPointer);
    EXPECT_EQ(at(high, 58, 57), kPointer);
    EXPECT_NE(at(low, 58, 57), kPointer);
    EXPECT_NE(at(high, 34, 57), kPointer);
    // Neither points up as at 50.
    EXPECT_NE(at(low, 46, 30), kPointer);
    EXPECT_NE(at(high, 46, 30), kPointer);
}

TEST(VolumeKnob, TickMarksDoNotDependOnTheVolume)
{
    const Rgba8Image a = render_volume_knob(10);
    const Rgba8Image b = render_volume_knob(90);
    for (int r = 0; r < 92; ++r)
        for (int c = 0; c < 92; ++c) {
            const float x = 0.5f * c - 23, y = 0.5f * r - 23;
            if (x * x + y * y > 256.0f) {
                ASSERT_EQ(at(a, c, r), at(b, c, r)) << c << "," << r;
            }
        }
    // The tick at the top (0 degrees): column 46, 19 units up = row 8; at
    // (50, 8), 6 degrees round, the ring shows its plain colour.
    EXPECT_GT(at(a, 46, 8)[0], 36);
    EXPECT_EQ(at(a, 50, 8), (std::array<int, 4>{36, 40, 43, 255}));
}

TEST(Grille, HoleCentresAreNearlyBlackAndTheSheetDarkBlueGrey)
{
    const Rgba8Image grille = render_grille();
    ASSERT_EQ(grille.width, 700);
    ASSERT_EQ(grille.height, 384);
    EXPECT_EQ(at(grille, 0, 0), (std::array<int, 4>{1, 1, 1, 255}));
    EXPECT_EQ(at(grille, 6, 6), (std::array<int, 4>{19, 20, 21, 255}));
    // Hole centres every 13 pixels.
    EXPECT_LE(at(grille, 13, 26)[2], 2);
    EXPECT_LE(at(grille, 650, 377)[2], 2);
    for (int r = 0; r < 384; r += 7)
        for (int c = 0; c < 700; c += 11)
            ASSERT_EQ(at(grille, c, r)[3], 255);
}

TEST(PanelImages, HandedOverAsStraightAlphaRgba)
{
    const Rgba8Image knob = render_volume_knob(50);
    const QImage image = to_qimage(knob);
    EXPECT_EQ(image.format(), QImage::Format_RGBA8888);
    EXPECT_EQ(image.size(), QSize(92, 92));
    EXPECT_EQ(image.pixelColor(46, 30), QColor(241, 242, 236, 255));
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    // A half-covered edge pixel keeps its colour unpremultiplied.
    for (int c = 0; c < 46; ++c) {
        const std::uint8_t* p = knob.pixel(c, 46);
        if (p[3] > 0 && p[3] < 255) {
            EXPECT_EQ(image.pixelColor(c, 46), QColor(p[0], p[1], p[2], p[3]));
            return;
        }
    }
    ADD_FAILURE() << "no half-covered pixel on the middle row";
}

// An opaque picture goes over in the format the window draws from, so that
// the window keeps no converted copy; its colours are the same.
TEST(PanelImages, OpaquePictureHandedOverAsRgb32)
{
    const Rgba8Image grille = render_grille();
    const QImage image = to_qimage(grille);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(kGrilleWidth, kGrilleHeight));
    for (int r = 0; r < kGrilleHeight; r += 5) {
        for (int c = 0; c < kGrilleWidth; c += 3) {
            const std::uint8_t* p = grille.pixel(c, r);
            ASSERT_EQ(image.pixelColor(c, r), QColor(p[0], p[1], p[2], 255)) << c << ',' << r;
        }
    }
    // One translucent pixel keeps the straight-alpha format.
    Rgba8Image almost = grille;
    almost.pixels[(static_cast<std::size_t>(200) * kGrilleWidth + 350) * 4 + 3] = 254;
    EXPECT_EQ(to_qimage(almost).format(), QImage::Format_RGBA8888);
}

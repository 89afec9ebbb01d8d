// The picture: its pixels are made only when first needed, and a picture whose pixels were never
// made must look in every way like one whose pixels were made at once. The byte order of a pixel
// is the one its front end's surface takes.

#include "Picture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

namespace {

constexpr uint32_t Green = Rgb(0, 128, 0);
constexpr uint32_t Blue = Rgb(0, 0, 255);

// Every pixel, read through the rows and through Pixel().
void ExpectSamePixels(const TPicture& Lazy, const TPicture& Made)
{
    ASSERT_EQ(Lazy.Width(), Made.Width());
    ASSERT_EQ(Lazy.Height(), Made.Height());
    for (int32_t y = 0; y < Made.Height(); ++y)
        for (int32_t x = 0; x < Made.Width(); ++x)
            ASSERT_EQ(Lazy.Pixel(x, y), Made.Pixel(x, y)) << x << ", " << y;
    EXPECT_EQ(
        std::memcmp(Lazy.Bits(), Made.Bits(), sizeof(uint32_t) * Made.Width() * Made.Height()), 0);
}

struct TDrawing
{
    const char* Name;
    std::function<void(TPicture&)> Draw;
    bool OneColourAfter; // whether a picture never read stays without pixels
};

void PrintTo(const TDrawing& Drawing, std::ostream* Out)
{
    *Out << Drawing.Name;
}

class Drawing : public testing::TestWithParam<TDrawing>
{
};

TEST_P(Drawing, LooksAlikeWhetherThePixelsWereMadeFirstOrNot)
{
    TPicture lazy(7, 5, Green);
    TPicture made(7, 5, Green);
    made.Row(0); // makes the pixels

    GetParam().Draw(lazy);
    GetParam().Draw(made);

    EXPECT_EQ(lazy.OnlyColour().has_value(), GetParam().OneColourAfter);
    EXPECT_FALSE(made.OnlyColour());
    EXPECT_EQ(lazy, made);
    ExpectSamePixels(lazy.Doubled(), made.Doubled());
    ExpectSamePixels(lazy, made);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, Drawing,
    testing::Values(TDrawing{"Nothing", [](TPicture&) {}, true},
                    TDrawing{"FilledWhole", [](TPicture& p) { p.Fill(Blue); }, true},
                    TDrawing{"FilledBeyondItsEdges",
                             [](TPicture& p) {
                                 p.FillRect({-2, -2, 20, 20}, Blue);
                             },
                             true},
                    TDrawing{"FilledInPart",
                             [](TPicture& p) {
                                 p.FillRect({1, 1, 3, 4}, Blue);
                             },
                             false},
                    TDrawing{"FilledWholeAfterAPart",
                             [](TPicture& p) {
                                 p.FillRect({0, 0, 1, 1}, Blue);
                                 p.Fill(Rgb(1, 2, 3));
                             },
                             false},
                    TDrawing{"CopiedOnto",
                             [](TPicture& p) {
                                 TPicture source(3, 3, Blue);
                                 source.FillRect({1, 1, 2, 2}, Rgb(9, 8, 7));
                                 p.CopyFrom(source, source.Bounds(), 5, 3);
                             },
                             false},
                    TDrawing{"OneColourCopiedOnto",
                             [](TPicture& p) {
                                 p.CopyFrom(TPicture(2, 2, Blue), {0, 0, 2, 2}, 0, 0);
                             },
                             false},
                    TDrawing{"RowWritten", [](TPicture& p) { p.Row(4)[6] = Blue; }, false}),
    [](const testing::TestParamInfo<TDrawing>& Info) { return Info.param.Name; });

TEST(Picture, CopiesAndComparesWithoutMakingPixels)
{
    const TPicture green(612, 510, Green);
    TPicture copy = green;
    EXPECT_EQ(copy, green);
    EXPECT_NE(copy, TPicture(612, 510, Blue));
    EXPECT_NE(copy, TPicture(611, 510, Green));
    EXPECT_EQ(copy.OnlyColour(), Green);
    EXPECT_EQ(green.OnlyColour(), Green);
    copy.FillRect({0, 0, 1, 1}, Blue);
    EXPECT_NE(copy, green);
    EXPECT_EQ(green.OnlyColour(), Green);
}

// The bytes a surface reads from memory: a canvas takes red, green, blue, alpha; a DIB section
// and a QImage in Format_RGB32 a little-endian 0xAARRGGBB, that is blue, green, red, alpha.
TEST(Picture, PixelsHoldTheBytesOfTheirSurface)
{
    const uint32_t pixel = Rgb(0x11, 0x22, 0x33);
    unsigned char bytes[4];
    std::memcpy(bytes, &pixel, sizeof bytes);
#ifdef PORAMINA_RGBA_PIXELS
    const unsigned char expected[4] = {0x11, 0x22, 0x33, 0xff};
#else
    const unsigned char expected[4] = {0x33, 0x22, 0x11, 0xff};
#endif
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
}

} // namespace

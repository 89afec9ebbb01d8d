/*
 * Draws the game's icon at one requested size from faces handed in through the caller's TFaceOf.
 * Sizes 16 and 24 are single hand-set tiles, whose letters InkOf turns into colours. Sizes 32 and
 * 48 overlap two or three faces at their own pixels. Size 64 and each whole multiple of 64 overlap
 * the green and red dragons doubled, and the larger sizes enlarge that 64-pixel picture. Stacked
 * paints faces in list order, so each later face lies over the earlier ones.
 */
#include "IconArt.h"

#include <QPainter>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {
constexpr int WhiteDragon = 32;
constexpr int GreenDragon = 33;
constexpr int RedDragon = 34;

// The inks of the hand-set tiles, the tile sheet's own colours.
QRgb InkOf(char Letter)
{
    switch (Letter) {
    case 'w':
        return qRgb(255, 255, 255); // bevel
    case 'g':
        return qRgb(224, 224, 224); // top surface
    case 'e':
        return qRgb(184, 184, 184); // front edge
    case 'y':
        return qRgb(248, 208, 40);
    case 'o':
        return qRgb(232, 120, 16);
    case 'd':
        return qRgb(88, 48, 16);
    case 'k':
        return qRgb(40, 40, 40); // outline
    case 'r':
        return qRgb(212, 16, 16);
    case '.':
        return qRgba(0, 0, 0, 0);
    }
    // An unknown letter throws rather than drawing anything; '.' gives a fully transparent pixel.
    throw std::logic_error(std::string("unknown icon ink '") + Letter + "'");
}

// The red dragon on a tile too small for the sheet's face: one row a string, one letter a pixel.
constexpr std::array<std::string_view, 16> RedTile16 = {
    "..wwwwwwwwwwwk..", "..wggggrrggggk..", "..wggggrrggggk..", "..wgrrrrrrrrgk..",
    "..wgrggrrggrgk..", "..wgrggrrggrgk..", "..wgrggrrggrgk..", "..wgrrrrrrrrgk..",
    "..wggggrrggggk..", "..wggggrrggggk..", "..wggggggggggk..", "..eeeeeeeeeeek..",
    "..eeeeeeeeeeek..", "..yyyyyyyyyyyk..", "..oooooooooook..", "..dddddddddddk..",
};

constexpr std::array<std::string_view, 24> RedTile24 = {
    "........................", "....wwwwwwwwwwwwwwwk....", "....wggggggggggggggk....",
    "....wggggggrrggggggk....", "....wggggggrrggggggk....", "....wgrrrrrrrrrrrrgk....",
    "....wgrrrrrrrrrrrrgk....", "....wgrrgggrrgggrrgk....", "....wgrrgggrrgggrrgk....",
    "....wgrrgggrrgggrrgk....", "....wgrrrrrrrrrrrrgk....", "....wgrrrrrrrrrrrrgk....",
    "....wggggggrrggggggk....", "....wggggggrrggggggk....", "....wggggggrrggggggk....",
    "....wggggggggggggggk....", "....wggggggggggggggk....", "....eeeeeeeeeeeeeeek....",
    "....eeeeeeeeeeeeeeek....", "....eeeeeeeeeeeeeeek....", "....yyyyyyyyyyyyyyyk....",
    "....oooooooooooooook....", "....dddddddddddddddk....", "........................",
};

template <size_t Rows> QImage FromPattern(const std::array<std::string_view, Rows>& Pattern)
{
    // The image is square, Rows by Rows, so every row string must hold exactly Rows letters.
    QImage image(static_cast<int>(Rows), static_cast<int>(Rows), QImage::Format_ARGB32);
    for (size_t y = 0; y < Rows; ++y) {
        if (Pattern[y].size() != Rows)
            throw std::logic_error("icon pattern row of the wrong length");
        for (size_t x = 0; x < Rows; ++x)
            image.setPixel(static_cast<int>(x), static_cast<int>(y), InkOf(Pattern[y][x]));
    }
    return image;
}

QImage Doubled(const QImage& Image)
{
    // Nearest-neighbour scaling, so a 17 x 28 face becomes 34 x 56 with sharp 2 x 2 pixels.
    return Image.scaled(Image.size() * 2, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Faces laid over each other from the back to the front, each at its top left corner.
QImage Stacked(int Size, const std::vector<std::pair<QImage, QPoint>>& Faces)
{
    QImage icon(Size, Size, QImage::Format_ARGB32);
    // A new QImage's pixels are undefined, so it is filled first; the corners no face covers stay
    // see-through.
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    for (const auto& [face, at] : Faces)
        painter.drawImage(at, face);
    return icon;
}

QImage Icon64(const TFaceOf& FaceOf)
{
    // At 34 x 56, the red face at (30, 8) ends exactly at x 63, y 63, and overlaps the green one
    // by four columns.
    return Stacked(64,
                   {{Doubled(FaceOf(GreenDragon)), {0, 0}}, {Doubled(FaceOf(RedDragon)), {30, 8}}});
}
} // namespace

QImage IconAtSize(const TFaceOf& FaceOf, int Size)
{
    switch (Size) {
    case 16:
        return FromPattern(RedTile16);
    case 24:
        return FromPattern(RedTile24);
    case 32:
        // With 17 x 28 faces, the red one at (15, 4) overlaps the green one by two columns and
        // ends at x 31, y 31.
        return Stacked(32, {{FaceOf(GreenDragon), {0, 0}}, {FaceOf(RedDragon), {15, 4}}});
    case 48:
        // Each face steps 15 right and 6 down. The red one ends at x 46, y 43, leaving the last
        // column and rows 44..47 transparent.
        return Stacked(48, {{FaceOf(WhiteDragon), {0, 4}},
                            {FaceOf(GreenDragon), {15, 10}},
                            {FaceOf(RedDragon), {30, 16}}});
    }
    // 64 passes and is scaled by one; 40 or 100 throws.
    if (Size < 64 || Size % 64 != 0)
        throw std::invalid_argument("no icon drawn for " + std::to_string(Size) + " pixels");
    const QImage icon = Icon64(FaceOf);
    // FastTransformation repeats pixels: at 256, each pixel of the 64-pixel icon becomes a 4 x 4
    // block.
    return icon.scaled(Size, Size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

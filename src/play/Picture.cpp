/*
 * Keeps a picture as one colour until something needs its pixels, then makes the pixel buffer
 * through Made, which Row and Bits call even on a const picture. Drawing is clipped filling and
 * row-by-row copying between pictures, doubling makes a picture twice the size, and equality
 * compares made and unmade pictures by their pixels. DecodeBitmap8 reads an uncompressed 8-bit
 * Windows bitmap into a picture through its palette.
 */
#include "Picture.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

TPicture::TPicture(int32_t Width, int32_t Height, uint32_t Colour)
    : FWidth(Width), FHeight(Height), FColour(Colour)
{
}

std::vector<uint32_t>& TPicture::Made() const
{
    // The buffer starts filled with FColour, so rows read from an unmade picture show its single
    // colour; a picture of no pixels stays unmade.
    if (FPixels.empty())
        FPixels.assign(static_cast<size_t>(FWidth) * FHeight, FColour);
    return FPixels;
}

std::optional<uint32_t> TPicture::OnlyColour() const
{
    // Once made, the pixels are not examined, even if they are all one colour.
    if (!FPixels.empty())
        return std::nullopt;
    return FColour;
}

bool TPicture::operator==(const TPicture& Other) const
{
    if (FWidth != Other.FWidth || FHeight != Other.FHeight)
        return false;
    const auto allOf = [](const std::vector<uint32_t>& Pixels, uint32_t Colour) {
        return std::all_of(Pixels.begin(), Pixels.end(), [=](uint32_t p) { return p == Colour; });
    };
    // An unmade side stands for its colour, so a made picture whose pixels all equal it is the
    // same; a 2 x 2 picture made red pixel by pixel equals an unmade red one.
    if (FPixels.empty())
        return Other.FPixels.empty() ? FColour == Other.FColour : allOf(Other.FPixels, FColour);
    return Other.FPixels.empty() ? allOf(FPixels, Other.FColour) : FPixels == Other.FPixels;
}

void TPicture::Fill(uint32_t Colour)
{
    FillRect(Bounds(), Colour);
}

namespace {
TRect Intersection(const TRect& a, const TRect& b)
{
    return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
            std::min(a.Bottom, b.Bottom)};
}

bool IsEmpty(const TRect& r)
{
    return r.Left >= r.Right || r.Top >= r.Bottom;
}
} // namespace

void TPicture::FillRect(const TRect& Area, uint32_t Colour)
{
    const TRect inside = Intersection(Area, Bounds());
    if (IsEmpty(inside))
        return;
    // A fill of the whole of an unmade picture changes its colour and makes no pixels; a made
    // picture is written pixel by pixel.
    if (FPixels.empty() && inside == Bounds()) {
        FColour = Colour;
        return;
    }
    // One row by hand, the others copied from it: the library's copy is fast at every
    // optimisation level, a hand loop only where the compiler vectorises it.
    uint32_t* first = Row(inside.Top) + inside.Left;
    std::fill(first, first + inside.Width(), Colour);
    const size_t rowBytes = static_cast<size_t>(inside.Width()) * sizeof(uint32_t);
    for (int32_t y = inside.Top + 1; y < inside.Bottom; ++y)
        std::memcpy(Row(y) + inside.Left, first, rowBytes);
}

void TPicture::CopyFrom(const TPicture& Source, const TRect& From, int32_t AtX, int32_t AtY)
{
    // Clip to the source, moving the target point along, then to the target.
    const TRect inSource = Intersection(From, Source.Bounds());
    AtX += inSource.Left - From.Left;
    AtY += inSource.Top - From.Top;
    const TRect wanted{AtX, AtY, AtX + inSource.Width(), AtY + inSource.Height()};
    const TRect inTarget = Intersection(wanted, Bounds());
    // Returning before any Row call means nothing to copy makes neither picture's pixels.
    if (IsEmpty(inSource) || IsEmpty(inTarget))
        return;
    const int32_t sourceX = inSource.Left + (inTarget.Left - AtX);
    const int32_t sourceY = inSource.Top + (inTarget.Top - AtY);
    const size_t rowBytes = static_cast<size_t>(inTarget.Width()) * sizeof(uint32_t);
    // Source.Row makes the source's pixels too when it was one colour.
    for (int32_t row = 0; row < inTarget.Height(); ++row)
        std::memcpy(Row(inTarget.Top + row) + inTarget.Left, Source.Row(sourceY + row) + sourceX,
                    rowBytes);
}

TPicture TPicture::Doubled() const
{
    TPicture doubled(2 * FWidth, 2 * FHeight, FColour);
    // An unmade picture doubles to an unmade one of the same colour.
    if (FPixels.empty())
        return doubled;
    for (int32_t y = 0; y < FHeight; ++y) {
        // Each source pixel is written twice along the upper row, then that row is copied whole to
        // the row below.
        uint32_t* upper = doubled.Row(2 * y);
        for (int32_t x = 0; x < FWidth; ++x)
            upper[2 * x] = upper[2 * x + 1] = Pixel(x, y);
        std::memcpy(doubled.Row(2 * y + 1), upper, sizeof(uint32_t) * doubled.FWidth);
    }
    return doubled;
}

namespace {
uint32_t Le(std::string_view bytes, size_t at, size_t size)
{
    // Reads size bytes from offset at as a little-endian unsigned number, raising when they run
    // past the end of bytes.
    if (at + size > bytes.size())
        throw std::runtime_error("bitmap: file too short");
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i)
        value |= uint32_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
    return value;
}
} // namespace

TPicture DecodeBitmap8(std::string_view File)
{
    // 54 bytes is the 14-byte file header and the 40-byte info header that the fields below are
    // read from.
    if (File.size() < 54 || File[0] != 'B' || File[1] != 'M')
        throw std::runtime_error("bitmap: not a BMP file");
    const uint32_t pixelsAt = Le(File, 10, 4);
    const uint32_t headerSize = Le(File, 14, 4);
    const auto width = static_cast<int32_t>(Le(File, 18, 4));
    const auto rawHeight = static_cast<int32_t>(Le(File, 22, 4));
    const uint32_t bits = Le(File, 28, 2);
    const uint32_t compression = Le(File, 30, 4);
    uint32_t colours = Le(File, 46, 4);
    // A colour count of 0 means the full 256 an 8-bit bitmap can index.
    if (colours == 0)
        colours = 256;
    // A negative height marks rows stored top-down; a positive one stores the bottom row first.
    const bool topDown = rawHeight < 0;
    const int32_t height = topDown ? -rawHeight : rawHeight;
    if (bits != 8 || compression != 0 || colours > 256 || width <= 0 || width > 4096 ||
        height <= 0 || height > 4096)
        throw std::runtime_error("bitmap: only uncompressed 8-bit bitmaps are read");

    // Entries past the stated count stay black, so an index beyond it reads as black.
    std::vector<uint32_t> palette(256, Rgb(0, 0, 0));
    // The palette follows the 14-byte file header and the info header, whose size is read from its
    // first field.
    const size_t paletteAt = 14 + size_t{headerSize};
    for (uint32_t i = 0; i < colours; ++i) { // each entry blue, green, red, reserved
        const uint32_t entry = Le(File, paletteAt + 4 * i, 4);
        palette[i] = Rgb(static_cast<uint8_t>(entry >> 16), static_cast<uint8_t>(entry >> 8),
                         static_cast<uint8_t>(entry));
    }
    // Stored rows are padded to a multiple of 4 bytes: a width of 153 takes 156.
    const size_t stride = (static_cast<size_t>(width) + 3) / 4 * 4;
    TPicture picture(width, height);
    for (int32_t y = 0; y < height; ++y) {
        // For a bottom-up file, picture row 0 comes from the last stored row.
        const size_t rowAt = pixelsAt + stride * static_cast<size_t>(topDown ? y : height - 1 - y);
        // Only the row's pixel bytes need to be in the file, not its padding.
        if (rowAt + static_cast<size_t>(width) > File.size())
            throw std::runtime_error("bitmap: file too short");
        uint32_t* row = picture.Row(y);
        for (int32_t x = 0; x < width; ++x)
            row[x] = palette[static_cast<uint8_t>(File[rowAt + static_cast<size_t>(x)])];
    }
    return picture;
}

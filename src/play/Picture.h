#pragma once
// A picture of 32-bit pixels, 0xAARRGGBB with the alpha byte always 0xff: the byte order of a
// top-down Windows DIB section and of a QImage in Format_RGB32 alike, so either front end shows
// the buffer as it stands.

#include "Geometry.h"

#include <cstdint>
#include <string_view>
#include <vector>

constexpr uint32_t Rgb(uint8_t Red, uint8_t Green, uint8_t Blue)
{
    return 0xff000000u | uint32_t{Red} << 16 | uint32_t{Green} << 8 | Blue;
}

class TPicture
{
public:
    TPicture() = default;
    TPicture(int32_t Width, int32_t Height, uint32_t Colour = Rgb(0, 0, 0));

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // Rows follow each other without gaps, the top row first.
    const uint32_t* Bits() const { return FPixels.data(); }
    uint32_t* Row(int32_t Y) { return FPixels.data() + static_cast<size_t>(Y) * FWidth; }
    const uint32_t* Row(int32_t Y) const
    {
        return FPixels.data() + static_cast<size_t>(Y) * FWidth;
    }
    uint32_t Pixel(int32_t X, int32_t Y) const { return Row(Y)[X]; }
    TRect Bounds() const { return {0, 0, FWidth, FHeight}; }

    void Fill(uint32_t Colour);
    // Fills the part of Area that lies inside the picture.
    void FillRect(const TRect& Area, uint32_t Colour);
    // Copies From of Source with its top-left corner at (AtX, AtY); what falls outside either
    // picture is left out.
    void CopyFrom(const TPicture& Source, const TRect& From, int32_t AtX, int32_t AtY);
    // The same pixels, every one of them a block of 2 x 2.
    TPicture Doubled() const;

    bool operator==(const TPicture&) const = default;

private:
    int32_t FWidth = 0;
    int32_t FHeight = 0;
    std::vector<uint32_t> FPixels;
};

// Decodes a Windows bitmap file of 8 bits per pixel with its palette, stored bottom-up or
// top-down without compression. Throws std::runtime_error for anything else.
TPicture DecodeBitmap8(std::string_view File);

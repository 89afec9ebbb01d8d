#pragma once
// A picture of 32-bit pixels with the alpha byte always 0xff, in the byte order of the surface
// that shows it, so that each front end shows the buffer as it stands: 0xAARRGGBB, as a top-down
// Windows DIB section and a QImage in Format_RGB32 hold it; in the page's build
// (PORAMINA_RGBA_PIXELS) the bytes red, green, blue, alpha of a canvas's image data, 0xAABBGGRR.
// Pixels are made by Rgb() alone.

#include "Geometry.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

constexpr uint32_t Rgb(uint8_t Red, uint8_t Green, uint8_t Blue)
{
#ifdef PORAMINA_RGBA_PIXELS
    return 0xff000000u | uint32_t{Blue} << 16 | uint32_t{Green} << 8 | Red;
#else
    return 0xff000000u | uint32_t{Red} << 16 | uint32_t{Green} << 8 | Blue;
#endif
}

class TPicture
{
public:
    TPicture() = default;
    // Every pixel Colour. The pixels themselves are made when the picture is first drawn on or
    // its rows read: a picture of one colour, such as the empty play area, costs no memory.
    TPicture(int32_t Width, int32_t Height, uint32_t Colour = Rgb(0, 0, 0));

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    // Rows follow each other without gaps, the top row first.
    const uint32_t* Bits() const { return Made().data(); }
    uint32_t* Row(int32_t Y) { return Made().data() + static_cast<size_t>(Y) * FWidth; }
    const uint32_t* Row(int32_t Y) const { return Made().data() + static_cast<size_t>(Y) * FWidth; }
    uint32_t Pixel(int32_t X, int32_t Y) const { return FPixels.empty() ? FColour : Row(Y)[X]; }
    TRect Bounds() const { return {0, 0, FWidth, FHeight}; }
    // The colour of every pixel while the pixels have not been made (the picture is as it was
    // made, or filled whole since); nothing once they have.
    std::optional<uint32_t> OnlyColour() const;

    void Fill(uint32_t Colour);
    // Fills the part of Area that lies inside the picture.
    void FillRect(const TRect& Area, uint32_t Colour);
    // Copies From of Source with its top-left corner at (AtX, AtY); what falls outside either
    // picture is left out.
    void CopyFrom(const TPicture& Source, const TRect& From, int32_t AtX, int32_t AtY);
    // The same pixels, every one of them a block of 2 x 2.
    TPicture Doubled() const;

    // Same size and the same pixels, made or not.
    bool operator==(const TPicture& Other) const;

private:
    std::vector<uint32_t>& Made() const;

    int32_t FWidth = 0;
    int32_t FHeight = 0;
    uint32_t FColour = Rgb(0, 0, 0);       // every pixel's until they are made
    mutable std::vector<uint32_t> FPixels; // empty until made
};

// Decodes a Windows bitmap file of 8 bits per pixel with its palette, stored bottom-up or
// top-down without compression. Throws std::runtime_error for anything else.
TPicture DecodeBitmap8(std::string_view File);

#pragma once
// Where tiles are drawn in the play area, where their faces lie in the tile sheet, and which tile
// lies under a point.

#include "poramina.h"

#include <cstdint>
#include <optional>

// Right and bottom are exclusive.
struct TRect
{
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

constexpr int32_t AreaWidth = 612;
constexpr int32_t AreaHeight = 510;
constexpr int32_t FaceWidth = 17; // a face in the sheet; drawn doubled
constexpr int32_t FaceHeight = 28;
constexpr int32_t SheetColumns = 9;
constexpr int32_t StepX = 17; // one half-tile step of the grid on screen
constexpr int32_t StepY = 22;
constexpr int32_t LayerRise = 12;  // each layer up moves a tile this far up
constexpr int32_t EdgeHeight = 12; // the front edge below a drawn tile's top surface
constexpr int32_t OffsetD = -50;

// Integer division and remainder truncate toward zero, as C++ does.
inline TRect FaceRect(int32_t Kind)
{
    const int32_t col = (Kind - 1) % SheetColumns;
    const int32_t row = (Kind - 1) / SheetColumns;
    return {FaceWidth * col, FaceHeight * row, FaceWidth * col + FaceWidth,
            FaceHeight * row + FaceHeight};
}

inline TRect TileRect(int32_t X, int32_t Y, int32_t Z)
{
    const int32_t left = StepX * X;
    const int32_t top = StepY * Y + LayerRise * (GridZ - Z) + OffsetD;
    return {left, top, left + 2 * FaceWidth, top + 2 * FaceHeight};
}

const TRect FirstPreviewSlot = TileRect(31, 19, 0);
const TRect SecondPreviewSlot = TileRect(34, 19, 0);

// The tile under the pixel (X, Y): the highest layer first, and within a layer the tile anchored
// at the point's own cell before its left, upper and upper-left neighbours.
template <class TileAtFn> std::optional<TXYZ> PickTileAt(int32_t X, int32_t Y, TileAtFn&& TileAt)
{
    const int32_t u = X / StepX;
    for (int32_t n = GridZ - 1; n >= 0; --n) {
        const int32_t v = (Y + LayerRise * n - StepY) / StepY;
        for (const TXYZ& p :
             {TXYZ(u, v, n), TXYZ(u - 1, v, n), TXYZ(u, v - 1, n), TXYZ(u - 1, v - 1, n)})
            if (TileAt(p.X, p.Y, p.Z))
                return p;
    }
    return std::nullopt;
}

// Whether a tile is anchored at a grid position of a board; outside the grid there is none.
inline bool TileOfBoardAt(const TBoard& Board, int32_t X, int32_t Y, int32_t Z)
{
    return InGrid(X, Y, Z) && Board.GetCell(X, Y, Z) > 0;
}

#pragma once
// Points of the play area to press on, found the way the game itself finds a tile under the
// pointer, for the tests that drive the flow and those that drive a window over it.

#include "Game.h"
#include "Geometry.h"
#include "poramina.h"

#include <cstdint>
#include <optional>

struct TPoint
{
    int32_t X = 0, Y = 0;
};

// A point of the tile's top surface, inside the play area, that the game picks as that tile,
// the middle preferred.
inline std::optional<TPoint> PointOn(const TGame& Game, const TXYZ& Tile)
{
    if (!Game.Board())
        return std::nullopt;
    const TRect r = TileRect(Tile.X, Tile.Y, Tile.Z);
    auto picks = [&](int32_t x, int32_t y) {
        std::optional<TXYZ> hit;
        Game.PickTile(hit, x, y);
        return x >= 0 && y >= 0 && x < AreaWidth && y < AreaHeight && hit && *hit == Tile;
    };
    const int32_t midX = r.Left + r.Width() / 2;
    const int32_t midY = r.Top + (r.Height() - EdgeHeight) / 2;
    if (picks(midX, midY))
        return TPoint{midX, midY};
    for (int32_t y = r.Top; y < r.Bottom - EdgeHeight; ++y)
        for (int32_t x = r.Left; x < r.Right; ++x)
            if (picks(x, y))
                return TPoint{x, y};
    return std::nullopt;
}

// A point of the play area where the game picks no tile.
inline TPoint BlankPoint(const TGame& Game)
{
    for (int32_t y = AreaHeight - 1; y > 0 && Game.Board(); --y) {
        std::optional<TXYZ> hit;
        Game.PickTile(hit, 5, y);
        if (!hit)
            return {5, y};
    }
    return {5, AreaHeight - 1};
}

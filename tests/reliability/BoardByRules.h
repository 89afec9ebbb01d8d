#pragma once
// The board judged from its cells alone, by the rules of the game, not by asking the board; and
// where on the play area a player clicks to hit a tile, as plain pixel points.

#include "Geometry.h"
#include "poramina.h"

#include <optional>
#include <random>
#include <utility>
#include <vector>

// --- the board by the rules --------------------------------------------------------------------

inline int32_t CellAt(const TCells& Cells, const TXYZ& P)
{
    return Cells[CellIndex(P.X, P.Y, P.Z)];
}

inline bool EmptyAt(const TCells& Cells, int32_t X, int32_t Y, int32_t Z)
{
    return InGrid(X, Y, Z) && Cells[CellIndex(X, Y, Z)] == 0;
}

// Free: nothing on it, and its left or its right side open; outside the grid blocks.
inline bool FreeByRule(const TCells& Cells, const TXYZ& P)
{
    if (!InGrid(P.X, P.Y, P.Z) || CellAt(Cells, P) <= 0)
        return false;
    if (P.Z < GridZ - 1)
        for (int32_t dx = -1; dx <= 1; ++dx)
            for (int32_t dy = -1; dy <= 1; ++dy)
                if (!EmptyAt(Cells, P.X + dx, P.Y + dy, P.Z + 1))
                    return false;
    const auto sideOpen = [&](int32_t x) {
        return EmptyAt(Cells, x, P.Y - 1, P.Z) && EmptyAt(Cells, x, P.Y, P.Z) &&
               EmptyAt(Cells, x, P.Y + 1, P.Z);
    };
    return sideOpen(P.X - 2) || sideOpen(P.X + 2);
}

inline std::vector<TXYZ> TilesOf(const TCells& Cells)
{
    std::vector<TXYZ> tiles;
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (Cells[CellIndex(x, y, z)] > 0)
                    tiles.emplace_back(x, y, z);
    return tiles;
}

inline std::vector<TXYZ> FreeTilesByRule(const TCells& Cells)
{
    std::vector<TXYZ> free;
    for (const TXYZ& p : TilesOf(Cells))
        if (FreeByRule(Cells, p))
            free.push_back(p);
    return free;
}

// The free pairs of one kind, each once.
inline std::vector<std::pair<TXYZ, TXYZ>> FreePairs(const TCells& Cells)
{
    const std::vector<TXYZ> free = FreeTilesByRule(Cells);
    std::vector<std::pair<TXYZ, TXYZ>> pairs;
    for (size_t i = 0; i < free.size(); ++i)
        for (size_t j = i + 1; j < free.size(); ++j)
            if (CellAt(Cells, free[i]) == CellAt(Cells, free[j]))
                pairs.emplace_back(free[i], free[j]);
    return pairs;
}

inline int32_t NonzeroCells(const TCells& Cells)
{
    int32_t n = 0;
    for (const int32_t c : Cells)
        n += c != 0 ? 1 : 0;
    return n;
}

// --- where to click ----------------------------------------------------------------------------

// A pixel of the play area.
struct TAreaPoint
{
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TAreaPoint&) const = default;
};

// The tile whose top surface shows at a pixel of the play area, as the picture is painted: lower
// layers first, then rows and columns in order, each tile covering what was painted before. None
// when the pixel shows a front edge or the background.
inline std::optional<TXYZ> VisibleTopAt(const TCells& Cells, int32_t Px, int32_t Py)
{
    if (Px < 0 || Px >= AreaWidth || Py < 0 || Py >= AreaHeight)
        return std::nullopt;
    const int32_t column = Px / StepX;
    for (int32_t z = GridZ - 1; z >= 0; --z) {
        // Rows whose drawn tile can reach the pixel, latest painted first.
        const int32_t lowest = (Py - 22 + LayerRise * z) / StepY + 1;
        for (int32_t y = lowest; y >= lowest - 3; --y)
            for (int32_t x = column; x >= column - 1; --x) {
                if (!InGrid(x, y, z) || Cells[CellIndex(x, y, z)] <= 0)
                    continue;
                const TRect r = TileRect(x, y, z);
                if (Px < r.Left || Px >= r.Right || Py < r.Top || Py >= r.Bottom)
                    continue;
                if (Py >= r.Bottom - EdgeHeight)
                    return std::nullopt;
                return TXYZ(x, y, z);
            }
    }
    return std::nullopt;
}

// A pixel where the tile's top surface shows: a random one when a few tries find it, else the
// first in a scan. None when no part of it shows.
inline std::optional<TAreaPoint> PointOnTile(const TCells& Cells, const TXYZ& Tile,
                                             std::mt19937& Random)
{
    const TRect r = TileRect(Tile.X, Tile.Y, Tile.Z);
    std::uniform_int_distribution<int32_t> across(r.Left, r.Right - 1);
    std::uniform_int_distribution<int32_t> down(r.Top, r.Bottom - EdgeHeight - 1);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const TAreaPoint p{across(Random), down(Random)};
        if (VisibleTopAt(Cells, p.X, p.Y) == Tile)
            return p;
    }
    for (int32_t y = r.Top; y < r.Bottom - EdgeHeight; y += 2)
        for (int32_t x = r.Left; x < r.Right; x += 2)
            if (VisibleTopAt(Cells, x, y) == Tile)
                return TAreaPoint{x, y};
    return std::nullopt;
}

// A pixel of the green background, where no tile is drawn at all.
inline std::optional<TAreaPoint> PointBesideTiles(const TCells& Cells, std::mt19937& Random)
{
    std::uniform_int_distribution<int32_t> x(0, AreaWidth - 1);
    std::uniform_int_distribution<int32_t> y(0, AreaHeight - 1);
    const std::vector<TXYZ> tiles = TilesOf(Cells);
    for (int attempt = 0; attempt < 32; ++attempt) {
        const TAreaPoint p{x(Random), y(Random)};
        bool beside = true;
        for (const TXYZ& t : tiles) {
            const TRect r = TileRect(t.X, t.Y, t.Z);
            if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
                beside = false;
        }
        if (beside)
            return p;
    }
    return std::nullopt;
}

#pragma once
// Layouts for tests, built in memory or written to temporary files.

#include "Files.h"
#include "LayoutCheck.h"
#include "LayoutFile.h"
#include "poramina.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

// 144 slots on layer 0: 16 columns at X = 2, 4, ..., 32 and 9 rows at Y = 1, 3, ..., 17.
inline std::vector<TXYZ> FlatAnchors()
{
    std::vector<TXYZ> anchors;
    for (int32_t y = 1; y <= 17; y += 2)
        for (int32_t x = 2; x <= 32; x += 2)
            anchors.emplace_back(x, y, 0);
    return anchors;
}

// 72 towers of two slots on layers 0 and 1.
inline std::vector<TXYZ> TowerAnchors()
{
    std::vector<TXYZ> anchors;
    for (int32_t y = 1; y <= 13; y += 2)
        for (int32_t x = 2; x <= (y == 13 ? 17 : 32); x += 3)
            for (int32_t z = 0; z <= 1; ++z)
                anchors.emplace_back(x, y, z);
    return anchors;
}

// Rows of slots stacked like bricks at row Y: 17 slots at X = 1, 3, ..., 33 on the even layers,
// 17 at X = 2, 4, ..., 34 on the odd ones, and Top slots on the top layer Layers - 1. The grid's
// edges and the bricks above leave exactly one slot free at any time: an even row from its right
// end, an odd row from its left end, each only once the row above has gone. A top row that is
// not full keeps the slots at the end that goes last.
inline void AddBrickStack(std::vector<TXYZ>& anchors, int32_t y, int32_t layers, int32_t top)
{
    for (int32_t z = 0; z < layers; ++z) {
        const int32_t count = z + 1 == layers ? top : 17;
        for (int32_t k = 0; k < count; ++k)
            anchors.emplace_back(z % 2 == 0 ? 1 + 2 * k : 34 - 2 * k, y, z);
    }
}

// 144 slots that can be taken away one at a time, but never dealt in pairs: two brick stacks,
// one of 102 slots and one of 42, each with one free slot at a time. Every pair takes the free
// slot of each stack, so when the smaller one is gone the other is left with a single candidate.
inline std::vector<TXYZ> PairlessAnchors()
{
    std::vector<TXYZ> anchors;
    AddBrickStack(anchors, 1, 6, 17);
    AddBrickStack(anchors, 5, 3, 8);
    return anchors;
}

// A random layout of 144 slots on two to six layers that can be cleared, made of rows of slots
// side by side: mostly on a grid of whole tiles, some half a tile off, upper slots mostly
// resting on lower ones. The slots keep the overlap rule unless Touching is set; then any empty
// cell can take one and some rows are packed one column apart (the deal's checks accept such
// layouts, so the deal must cope with them). One seed, one layout.
inline TCells RandomLayout(uint32_t Seed, bool Touching = false)
{
    std::mt19937 rng(Seed);
    auto below = [&](uint32_t n) { return static_cast<int32_t>(rng() % n); };
    for (;;) {
        TCells cells{};
        auto slotNear = [&](int32_t x, int32_t y, int32_t z) { // anything in the 3 x 3 around
            for (int32_t ax = x - 1; ax <= x + 1; ++ax)
                for (int32_t ay = y - 1; ay <= y + 1; ++ay)
                    if (InGrid(ax, ay, z) && cells[CellIndex(ax, ay, z)] != 0)
                        return true;
            return false;
        };
        const int32_t layers = 2 + below(5);
        int32_t placed = 0;
        for (int tries = 0; placed < TileCount && tries < 5000; ++tries) {
            const int32_t z = below(static_cast<uint32_t>(layers));
            const bool halfOff = below(4) == 0;
            // Below the top layer the cells above a tile reach one column past it either way.
            const int32_t lastX = z == GridZ - 1 ? GridX - 1 : GridX - 2;
            const int32_t y = halfOff ? 1 + below(GridY - 2) : 1 + 2 * below(9);
            const int32_t step = Touching && below(3) == 0 ? 1 : 2;
            const int32_t length = 1 + below(10);
            for (int32_t x = halfOff ? below(static_cast<uint32_t>(lastX) + 1) : 2 + 2 * below(16),
                         k = 0;
                 k < length && x <= lastX && placed < TileCount; ++k, x += step) {
                if (Touching ? cells[CellIndex(x, y, z)] != 0 : slotNear(x, y, z))
                    break;
                if (z > 0 && below(8) != 0 && !slotNear(x, y, z - 1))
                    break; // nothing below to rest on
                cells[CellIndex(x, y, z)] = OpenSlot;
                ++placed;
            }
        }
        if (placed == TileCount && FindLayoutProblem(cells) == std::nullopt)
            return cells;
    }
}

// A board loaded with the slots of a layout, ready to be dealt.
inline void LoadSlots(TBoard& board, const std::vector<TXYZ>& anchors)
{
    board.Assign(SlotCells(anchors), static_cast<int32_t>(anchors.size()));
}

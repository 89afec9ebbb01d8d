// Where faces lie in the tile sheet, where tiles are drawn, and which tile a point picks, with
// the divisions truncating toward zero for negative values.

#include "Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

// Lets gtest print rectangles as numbers in failure messages.
std::ostream& operator<<(std::ostream& out, const TRect& r)
{
    return out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

std::ostream& operator<<(std::ostream& out, const TXYZ& p)
{
    return out << "(" << p.X << ", " << p.Y << ", " << p.Z << ")";
}

namespace {
// The cases fit a sheet of 9 columns of 17-by-28 faces, with column (kind-1)%9 and row (kind-1)/9
// in C++ truncating division. For example kind 27 gives 26%9 = 8 and 26/9 = 2, so the face starts
// at (136, 56). Kind 0 gives -1%9 = -1 and -1/9 = 0, so it starts at (-17, 0).
TEST(FaceRect, Cases)
{
    struct Case
    {
        int32_t kind;
        TRect face;
    };
    const Case cases[] = {
        {1, {0, 0, 17, 28}},       // characters one
        {9, {136, 0, 153, 28}},    // the last column
        {10, {0, 28, 17, 56}},     // circles one: the next row
        {27, {136, 56, 153, 84}},  // bamboo nine
        {28, {0, 84, 17, 112}},    // east
        {32, {68, 84, 85, 112}},   // white dragon
        {36, {136, 84, 153, 112}}, // the last flower, at the sheet's corner
        {0, {-17, 0, 0, 28}},      // no tile: wholly left of the sheet
        {-8, {0, -28, 17, 0}},     // -9 mod 9 is 0, -9 div 9 is -1
        {-9, {-17, -28, 0, 0}},    // -10 mod 9 is -1, -10 div 9 is -1
    };
    for (const Case& c : cases)
        EXPECT_EQ(FaceRect(c.kind), c.face) << "kind " << c.kind;
}

TEST(FaceRect, KindsFillTheSheetWithoutGaps)
{
    // 153 is 9 faces of 17 pixels, and 112 is 4 rows of 28; each pixel counts how many faces cover
    // it.
    std::vector<int> covered(153 * 112, 0);
    for (int32_t kind = 1; kind <= KindCount; ++kind) {
        const TRect r = FaceRect(kind);
        ASSERT_EQ(r.Width(), 17);
        ASSERT_EQ(r.Height(), 28);
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x) {
                ASSERT_TRUE(x >= 0 && x < 153 && y >= 0 && y < 112) << "kind " << kind;
                ++covered[static_cast<size_t>(y * 153 + x)];
            }
    }
    // Every pixel covered exactly once means the faces neither overlap nor leave a gap.
    EXPECT_TRUE(std::all_of(covered.begin(), covered.end(), [](int n) { return n == 1; }));
}

TEST(TileRect, Cases)
{
    struct Case
    {
        int32_t x, y, z;
        TRect rect;
    };
    // The cases fit left = 17*x and top = 22 + 22*y - 12*z, for a 34-by-56 rectangle. For example
    // (1,1,1) gives left 17 and top 22 + 22 - 12 = 32, and (0,0,5) gives top 22 - 60 = -38.
    const Case cases[] = {
        {0, 0, 0, {0, 22, 34, 78}},        {34, 18, 0, {578, 418, 612, 474}},
        {0, 0, 5, {0, -38, 34, 18}}, // above the play area, clipped there
        {1, 1, 1, {17, 32, 51, 88}}, // one layer up: 12 pixels up, not sideways
        {31, 19, 0, {527, 440, 561, 496}}, {34, 19, 0, {578, 440, 612, 496}},
        {35, 19, 5, {595, 380, 629, 436}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileRect(c.x, c.y, c.z), c.rect) << c.x << ", " << c.y << ", " << c.z;
}

TEST(TileRect, PreviewSlots)
{
    // The two preview slots are the rectangles of (31,19,0) and (34,19,0), and the second ends at
    // the area's right edge.
    EXPECT_EQ(FirstPreviewSlot, (TRect{527, 440, 561, 496}));
    EXPECT_EQ(SecondPreviewSlot, (TRect{578, 440, 612, 496}));
    EXPECT_EQ(SecondPreviewSlot.Right, AreaWidth);
}

// A tile's top face spans two columns of 17 pixels and two rows of 22, so x 17 to 33 still picks
// column 0. Division truncates toward zero: x -16 gives column 0, and y 1 gives (1-22)/22 = 0,
// which is row 0 even though the tile's rectangle starts at y 22. The bottom 12 pixels, y 66 to
// 77, are its front edge and pick nothing by themselves.
TEST(PickTileAt, Cases)
{
    struct Case
    {
        const char* what;
        std::vector<TXYZ> tiles;
        int32_t x, y;
        std::optional<TXYZ> picked;
    };
    const std::vector<TXYZ> corner = {{0, 0, 0}};
    const std::vector<TXYZ> column = {{0, 0, 0}, {0, 2, 0}};
    const std::vector<TXYZ> stack = {{2, 2, 0}, {2, 2, 1}};
    const std::vector<TXYZ> top = {{0, 0, 5}};
    const Case cases[] = {
        {"own column, x 0", corner, 1, 30, TXYZ{0, 0, 0}},
        {"own column, x 16", corner, 16, 30, TXYZ{0, 0, 0}},
        {"left neighbour's column, x 17", corner, 17, 30, TXYZ{0, 0, 0}},
        {"left neighbour's column, x 33", corner, 33, 65, TXYZ{0, 0, 0}},
        {"right of the tile, x 34", corner, 34, 30, std::nullopt},
        {"x -16 truncates to column 0", corner, -16, 30, TXYZ{0, 0, 0}},
        {"x -17 is column -1", corner, -17, 30, std::nullopt},
        {"y 1 truncates to row 0", corner, 5, 1, TXYZ{0, 0, 0}},
        {"y 21 truncates to row 0", corner, 5, 21, TXYZ{0, 0, 0}},
        {"y 0 is row -1", corner, 5, 0, std::nullopt},
        {"top surface, last row", corner, 5, 65, TXYZ{0, 0, 0}},
        {"front edge, first row", corner, 5, 66, std::nullopt},
        {"front edge, last row", corner, 5, 77, std::nullopt},
        {"front edge over the next row", column, 5, 70, TXYZ{0, 2, 0}},
        {"upper layer first", stack, 40, 70, TXYZ{2, 2, 1}},
        {"front edge of the upper layer", stack, 40, 100, TXYZ{2, 2, 0}},
        {"beside the stack", stack, 40, 125, std::nullopt},
        {"top layer at y 0", top, 5, 0, TXYZ{0, 0, 5}},
        {"top layer, last row of its top", top, 5, 5, TXYZ{0, 0, 5}},
        {"top layer, its front edge", top, 5, 6, std::nullopt},
        // The four anchors are tried in a fixed order.
        {"own cell before the upper left", {{1, 1, 0}, {2, 2, 0}}, 40, 66, TXYZ{2, 2, 0}},
        {"left before upper", {{1, 2, 0}, {2, 1, 0}}, 40, 66, TXYZ{1, 2, 0}},
        {"upper before upper left", {{1, 1, 0}, {2, 1, 0}}, 40, 66, TXYZ{2, 1, 0}},
    };
    for (const Case& c : cases) {
        // The lambda stands in for a board: it only answers whether a tile's anchor is at the
        // given cell.
        const auto picked = PickTileAt(c.x, c.y, [&](int32_t x, int32_t y, int32_t z) {
            return std::find(c.tiles.begin(), c.tiles.end(), TXYZ{x, y, z}) != c.tiles.end();
        });
        EXPECT_EQ(picked, c.picked) << c.what;
    }
}

TEST(TileOfBoardAt, Cases)
{
    // Value-initialised, so every cell starts empty.
    TCells cells{};
    cells[CellIndex(3, 4, 0)] = 5;
    cells[CellIndex(7, 4, 0)] = OpenSlot;
    cells[CellIndex(35, 19, 5)] = 36;
    TBoard board;
    board.Assign(cells, 2);
    struct Case
    {
        int32_t x, y, z;
        bool tile;
    };
    // Only real tile anchors count. An open slot, a cell beside an anchor, and each axis just
    // outside 0 to 35, 0 to 19 and 0 to 5 all give false.
    const Case cases[] = {
        {3, 4, 0, true},   {35, 19, 5, true}, {7, 4, 0, false},  {4, 4, 0, false},
        {3, 5, 0, false},  {-1, 4, 0, false}, {36, 4, 0, false}, {3, -1, 0, false},
        {3, 20, 0, false}, {3, 4, -1, false}, {3, 4, 6, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TileOfBoardAt(board, c.x, c.y, c.z), c.tile) << c.x << ", " << c.y << ", " << c.z;
}
} // namespace

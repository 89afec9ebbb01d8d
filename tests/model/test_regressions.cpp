// Faults found by the fuzz harnesses of tests/fuzz/, one test each, so that they stay fixed.

#include "LayoutCheck.h"
#include "Layouts.h"
#include "platform/Errors.h"
#include "poramina.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {
// The flat layout with the last slot of its bottom row moved one column towards its neighbour:
// (30, 17) and (31, 17) touch. Every slot can still be freed, so the deal takes the layout.
std::vector<TXYZ> TouchingAnchors()
{
    std::vector<TXYZ> anchors = FlatAnchors();
    EXPECT_EQ(anchors.back(), TXYZ(32, 17, 0));
    anchors.back() = TXYZ(31, 17, 0);
    return anchors;
}

std::vector<TXYZ> FreeTiles(const TBoard& board)
{
    return {board.FreeList()->begin(), board.FreeList()->end()};
}
} // namespace

// fuzz_layout: Clone copied the cells through SetCell, whose overlap check raised
// EAssertionFailed for tiles one column apart. The game clones the board before every pair it
// takes, so on such a layout no pair could ever be taken.
TEST(Regression, CloneKeepsTouchingTiles)
{
    const std::vector<TXYZ> anchors = TouchingAnchors();
    ASSERT_EQ(FindLayoutProblem(SlotCells(anchors)), std::nullopt);
    TBoard board;
    LoadSlots(board, anchors);
    TDealTrace trace;
    board.Deal(1, &trace);
    ASSERT_NE(board.GetCell(30, 17, 0), 0);
    ASSERT_NE(board.GetCell(31, 17, 0), 0);

    std::unique_ptr<TBoard> copy;
    ASSERT_NO_THROW(copy = board.Clone());
    EXPECT_EQ(copy->Cells(), board.Cells());
    EXPECT_EQ(copy->Count(), TileCount);
    ASSERT_NE(copy->FreeList(), nullptr);
    EXPECT_EQ(FreeTiles(*copy), FreeTiles(board));

    // The copy plays on as the board does: the deal order clears both the same way.
    for (const TDealtPair& pair : trace.Pairs) {
        const int32_t result = board.RemovePair(pair.First, pair.Second);
        EXPECT_EQ(copy->RemovePair(pair.First, pair.Second), result);
        EXPECT_NE(result, RemoveNothing);
    }
    EXPECT_EQ(copy->Count(), 0);
    EXPECT_EQ(copy->Cells(), board.Cells());
}

// The count of a copy is that of the tiles it holds, as it was before: one pair taken from a
// dealt board leaves 142.
TEST(Regression, CloneCountsTheTilesHeld)
{
    TBoard board;
    LoadSlots(board, FlatAnchors());
    TDealTrace trace;
    board.Deal(3, &trace);
    ASSERT_EQ(board.RemovePair(trace.Pairs[0].First, trace.Pairs[0].Second), RemovePlayOn);
    const auto copy = board.Clone();
    EXPECT_EQ(copy->Count(), TileCount - 2);
    EXPECT_EQ(copy->Cells(), board.Cells());
}

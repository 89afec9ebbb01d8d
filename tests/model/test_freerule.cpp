/*
 * Builds boards cell by cell, builds the free list once, and then checks the free rule and
 * RemovePair. IsFree depends on the free list, so SetCell calls must be followed by
 * UpdateFreeList. A change made after the list is built needs another UpdateFreeList call, and
 * IsFree without any list raises EAssertionFailed. The RemovePair tests follow the result code,
 * the tile count and the free list through a sequence of removals.
 */
#include "platform/Errors.h"
#include "poramina.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
// A board holding the given tiles, with its free list built.
struct Tile
{
    // Cell coordinates of the tile's anchor and the kind stored there.
    int32_t x, y, z, kind;
};

// All cells are set before the single UpdateFreeList call, so each tile's free state takes every
// other tile into account.
std::unique_ptr<TBoard> BoardWith(const std::vector<Tile>& tiles)
{
    auto board = std::make_unique<TBoard>();
    for (const Tile& t : tiles)
        board->SetCell(t.kind, t.x, t.y, t.z);
    board->UpdateFreeList();
    return board;
}
} // namespace

TEST(FreeRule, Cases)
{
    struct Case
    {
        const char* what;
        std::vector<Tile> tiles; // the first is the tile looked at
        bool free;
    } cases[] = {
        {"alone in the middle", {{10, 5, 0, 1}}, true},
        {"row 0 is never free", {{10, 0, 0, 1}}, false},
        {"row 19 is never free", {{10, 19, 0, 1}}, false},
        {"column 0 below the top layer", {{0, 5, 0, 1}}, false},
        {"column 35 below the top layer", {{35, 5, 0, 1}}, false},
        {"column 0 on layer 5, right side open", {{0, 5, 5, 1}}, true},
        {"column 0 on layer 5 in row 0", {{0, 0, 5, 1}}, false},
        {"neighbours at X-2,Y+1 and X+2,Y-1", {{10, 5, 0, 1}, {8, 6, 0, 2}, {12, 4, 0, 3}}, false},
        {"half-tile gap on the left", {{10, 5, 0, 1}, {7, 5, 0, 2}, {12, 4, 0, 3}}, true},
        {"covered by X+1,Y+1 above", {{10, 5, 0, 1}, {11, 6, 1, 2}}, false},
        {"X+2 above does not cover", {{10, 5, 0, 1}, {12, 5, 1, 2}}, true},
        {"Y+2 above does not cover", {{10, 5, 0, 1}, {10, 7, 1, 2}}, true},
        {"layer 5 ignores what lies below", {{10, 5, 5, 1}, {10, 5, 4, 2}}, true},
    };
    for (const Case& c : cases) {
        const auto board = BoardWith(c.tiles);
        const Tile& t = c.tiles.front();
        // The case name is printed with any failure so a row in the table can be found.
        EXPECT_EQ(board->IsFree(t.x, t.y, t.z), c.free) << c.what;
    }
}

TEST(FreeRule, OpenSlotsBlock)
{
    const auto owner = BoardWith({{10, 5, 0, 1}, {12, 5, 0, 2}});
    TBoard& board = *owner;
    // The open slot is added after the list was built, so the list is built again. The slot at X-2
    // blocks the left side and the tile at X+2 blocks the right.
    board.SetCell(OpenSlot, 8, 5, 0);
    board.UpdateFreeList();
    EXPECT_FALSE(board.IsFree(10, 5, 0));
}

TEST(FreeRule, IsFreeNeedsAFreeList)
{
    TBoard board;
    board.SetCell(1, 10, 5, 0);
    try {
        // No UpdateFreeList call has been made, so this must throw. The message starts with its
        // own text and the source file name.
        board.IsFree(10, 5, 0);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& error) {
        EXPECT_THAT(error.what(), testing::StartsWith("リスト作ってからどうぞ (poramina.cpp, "));
    }
}

TEST(RemovePair, Results)
{
    // Two pairs side by side on one row, all free at the ends.
    const auto owner = BoardWith({{4, 5, 0, 1}, {6, 5, 0, 2}, {8, 5, 0, 2}, {10, 5, 0, 1}});
    TBoard& board = *owner;
    const TXYZ a(4, 5, 0), b(6, 5, 0), c(8, 5, 0), d(10, 5, 0);
    // A tile paired with itself, or a pair of different kinds (1 and 2), removes nothing. The
    // count stays 4 and only the row ends a and d are free, because b and c have neighbours on
    // both sides.
    EXPECT_EQ(board.RemovePair(a, a), RemoveNothing);
    EXPECT_EQ(board.RemovePair(a, b), RemoveNothing);
    EXPECT_EQ(board.Count(), 4);
    EXPECT_EQ(board.FreeList()->Count(), 2);
    // a and d share kind 1 and are both free, so they go and the count is 2. b and c are now the
    // row ends, so play goes on, and removing them empties the board.
    EXPECT_EQ(board.RemovePair(a, d), RemovePlayOn);
    EXPECT_EQ(board.Count(), 2);
    EXPECT_EQ(board.RemovePair(b, c), RemoveBoardEmpty);
    EXPECT_EQ(board.Count(), 0);
}

TEST(RemovePair, DeadEndWhenNoFreeTilesShareAKind)
{
    const auto owner = BoardWith(
        {{4, 5, 0, 1}, {6, 5, 0, 2}, {8, 5, 0, 3}, {10, 5, 0, 1}, {4, 9, 0, 4}, {6, 9, 0, 4}});
    TBoard& board = *owner;
    EXPECT_EQ(board.RemovePair({4, 9, 0}, {6, 9, 0}), RemovePlayOn); // the row ends match
    // What is left, (6,5,0) of kind 2 and (8,5,0) of kind 3, is free but no two tiles share a
    // kind.
    EXPECT_EQ(board.RemovePair({4, 5, 0}, {10, 5, 0}), RemoveDeadEnd);
}

TEST(RemovePair, UncoveredTileJoinsTheFreeListInScanOrder)
{
    const auto owner =
        BoardWith({{10, 5, 0, 3}, {20, 5, 0, 4}, {2, 9, 0, 5}, {10, 5, 1, 1}, {20, 9, 1, 1}});
    TBoard& board = *owner;
    // The tile at the same cell on layer 1 covers it.
    ASSERT_FALSE(board.IsFree(10, 5, 0));
    EXPECT_EQ(board.RemovePair({10, 5, 1}, {20, 9, 1}), RemoveDeadEnd);
    // The order is by row and then column, not by the time a tile became free: (10,5,0), which was
    // uncovered by the removal, still comes first. Kinds 3, 4 and 5 share nothing, hence the dead
    // end.
    std::vector<TXYZ> expected{{10, 5, 0}, {20, 5, 0}, {2, 9, 0}};
    EXPECT_EQ(std::vector<TXYZ>(board.FreeList()->begin(), board.FreeList()->end()), expected);
}

TEST(RemovePair, EmptyCellIsAnAssertion)
{
    const auto owner = BoardWith({{4, 5, 0, 1}});
    TBoard& board = *owner;
    // The empty cell is tried both as the first argument and as the second.
    for (auto [a, b] : {std::pair{TXYZ(6, 5, 0), TXYZ(4, 5, 0)}, {TXYZ(4, 5, 0), TXYZ(6, 5, 0)}}) {
        EXPECT_THROW(
            {
                try {
                    board.RemovePair(a, b);
                } catch (const EAssertionFailed& error) {
                    EXPECT_THAT(error.what(),
                                testing::StartsWith("Assertion failure (poramina.cpp, "));
                    // Rethrown so that EXPECT_THROW sees the exception after its message was
                    // checked.
                    throw;
                }
            },
            EAssertionFailed);
        // The failed call leaves the one real tile on the board.
        EXPECT_EQ(board.Count(), 1);
    }
}

/*
 * Tests the board's Deal on fixed slot layouts and on the dragon layout file. A board is prepared
 * with LoadSlots, ApplyTo or Assign, and then Deal fills it for a game number. Deal can record a
 * TDealTrace of its attempts, generator draws and dealt pairs. The traces are checked against
 * exact expected values, against a replay of the generator words, and against ReplayDeal and
 * CheckDeal. Other tests require that a wrong count, slots that can never be freed, bad game
 * numbers and layouts that cannot be dealt in pairs are refused with the exact message, leaving
 * the cells, the free list and the generator as they were.
 */
#include "BuiltFiles.h"
#include "DealCheck.h"
#include "DealEngine.h"
#include "LayoutCheck.h"
#include "Layouts.h"
#include "LiteralDeal.h"
#include "MTmain.h"
#include "Matchers.h"
#include "platform/Errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>

namespace {
// Loads the anchors as open slots and deals the number, returning the trace so a test can check
// both the board and how the deal went.
TDealTrace DealSlots(const std::vector<TXYZ>& anchors, int32_t number, TBoard& board)
{
    LoadSlots(board, anchors);
    TDealTrace trace;
    board.Deal(number, &trace);
    return trace;
}

TLayout Dragon()
{
    return TLayout::FromFile(LayoutFile());
}

// Every cell that is 0 in the layout must still be 0. The other cells must hold exactly 36 kinds,
// numbered 1 to 36, with four tiles each: 144 tiles, which Count must also report.
void ExpectCompleteDeal(const TBoard& board, const TCells& layout)
{
    std::map<int32_t, int> kinds;
    for (int32_t i = 0; i < CellCount; ++i) {
        const int32_t cell = board.Cells()[static_cast<size_t>(i)];
        // A failing ASSERT here only returns from this helper; the calling test goes on with its
        // later checks.
        if (layout[static_cast<size_t>(i)] == 0)
            ASSERT_EQ(cell, 0) << "cell " << i;
        else
            ++kinds[cell];
    }
    ASSERT_EQ(kinds.size(), 36u);
    for (auto [kind, count] : kinds) {
        EXPECT_GE(kind, 1);
        EXPECT_LE(kind, 36);
        EXPECT_EQ(count, 4) << "kind " << kind;
    }
    EXPECT_EQ(board.Count(), 144);
}
} // namespace

TEST(Deal, FlatLayoutGameOne)
{
    TBoard board;
    const TDealTrace trace = DealSlots(FlatAnchors(), 1, board);
    EXPECT_EQ(trace.Attempts, 1);
    EXPECT_EQ(trace.Draws, 648);
    ASSERT_EQ(trace.Pairs.size(), 72u);
    // Each pair holds its two cells and the kind given to both; the first pair of game 1 takes
    // (32,15,0) and (32,17,0) as kind 19.
    EXPECT_EQ(trace.Pairs[0], (TDealtPair{{32, 15, 0}, {32, 17, 0}, 19}));
    EXPECT_EQ(trace.Pairs[1], (TDealtPair{{30, 15, 0}, {2, 13, 0}, 34}));
    EXPECT_EQ(trace.Pairs[2], (TDealtPair{{2, 17, 0}, {2, 9, 0}, 29}));
    EXPECT_EQ(trace.Pairs[71], (TDealtPair{{20, 3, 0}, {18, 3, 0}, 9}));
    ExpectCompleteDeal(board, SlotCells(FlatAnchors()));

    // After the deal, the free list holds, in this order, the left end x=2 and the right end x=32
    // of each odd row from 1 to 17: 18 cells in all.
    std::vector<TXYZ> rowEnds;
    for (int32_t y = 1; y <= 17; y += 2) {
        rowEnds.emplace_back(2, y, 0);
        rowEnds.emplace_back(32, y, 0);
    }
    EXPECT_EQ(std::vector<TXYZ>(board.FreeList()->begin(), board.FreeList()->end()), rowEnds);
}

TEST(Deal, FlatLayoutFifthPairRedrawsItsPairId)
{
    // Draws of the first four pairs: each one for each slot and one for the pair id, unless a
    // redraw was needed. Replaying the words shows the fifth pair's first pair id was taken.
    TBoard board;
    const TDealTrace trace = DealSlots(FlatAnchors(), 1, board);
    // Reseeding with the game number draws the same words Deal drew, in the same order, so the
    // test can follow each draw.
    sgenrand(1);
    std::array<bool, 72> taken{};
    for (int pair = 0; pair < 5; ++pair) {
        genrand_word(); // first slot
        genrand_word(); // second slot (no repeats among the first pairs of this game)
        // Pair ids run from 0 to 71, and two ids share a kind: p/2+1 maps ids 36 and 37 both to
        // kind 19.
        uint32_t p = DrawIndex(72);
        int draws = 1;
        // An id already taken is drawn again; in this game only the fifth pair meets one, so its
        // draw count is 2.
        while (taken[p]) {
            p = DrawIndex(72);
            ++draws;
        }
        taken[p] = true;
        EXPECT_EQ(static_cast<int32_t>(p / 2 + 1), trace.Pairs[static_cast<size_t>(pair)].Kind);
        EXPECT_EQ(draws, pair == 4 ? 2 : 1) << "pair " << pair + 1;
    }
}

// On the tower layout, game 12 needs a second attempt and game 16 a third, and Draws grows with
// the attempts: 648, 996 and 1272.
TEST(Deal, TowerLayoutAttemptsAndDraws)
{
    struct Case
    {
        int32_t number, attempts;
        int64_t draws;
    } cases[] = {{1, 1, 648}, {12, 2, 996}, {16, 3, 1272}};
    for (const Case& c : cases) {
        TBoard board;
        const TDealTrace trace = DealSlots(TowerAnchors(), c.number, board);
        EXPECT_EQ(trace.Attempts, c.attempts) << c.number;
        EXPECT_EQ(trace.Draws, c.draws) << c.number;
        ExpectCompleteDeal(board, SlotCells(TowerAnchors()));
        if (c.number == 12) {
            EXPECT_EQ(trace.Pairs[0], (TDealtPair{{20, 5, 1}, {8, 11, 1}, 14}));
        }
    }
}

// The deal for 4242 is the same after a deal for 77, so the result depends only on the layout and
// the number, not on generator state left by an earlier deal.
TEST(Deal, SameNumberSameBoardWhateverCameBefore)
{
    const TLayout dragon = Dragon();
    TBoard first, other, again;
    dragon.ApplyTo(first);
    first.Deal(4242);
    dragon.ApplyTo(other);
    other.Deal(77);
    dragon.ApplyTo(again);
    again.Deal(4242);
    EXPECT_EQ(first.Cells(), again.Cells());
    EXPECT_NE(first.Cells(), other.Cells());
}

// For numbers up to 1000000, each deal must fill the board, and its recorded order must replay
// through ReplayDeal; CheckDeal then runs the whole check for 1 to 300.
TEST(Deal, DealOrderClearsTheBoard)
{
    const TLayout dragon = Dragon();
    for (int32_t number : {1, 2, 3, 999, 123456, 1000000}) {
        TBoard board;
        TDealTrace trace;
        dragon.ApplyTo(board);
        board.Deal(number, &trace);
        ExpectCompleteDeal(board, dragon.Cells);
        EXPECT_TRUE(ReplayDeal(board, trace)) << number;
    }
    for (int32_t number = 1; number <= 300; ++number)
        ASSERT_TRUE(CheckDeal(dragon, number)) << number;
}

TEST(Deal, ReplayRejectsAWrongOrder)
{
    const TLayout dragon = Dragon();
    TBoard board;
    TDealTrace trace;
    dragon.ApplyTo(board);
    board.Deal(5, &trace);
    // Swapping the first and last pairs gives an order that ReplayDeal must reject.
    std::swap(trace.Pairs[0], trace.Pairs[71]);
    EXPECT_FALSE(ReplayDeal(board, trace));
}

TEST(Deal, CountMustBe144)
{
    // A count one below or one above 144 must raise EAssertionFailed, and the board, its free list
    // and the generator must be left as they were.
    for (int32_t count : {143, 145}) {
        TBoard board;
        board.Assign(SlotCells(FlatAnchors()), count);
        const TCells before = board.Cells();
        // One word is read after seeding 99, then the generator is reseeded, so the check after
        // the throw shows whether Deal drew from it before failing.
        sgenrand(99);
        const uint32_t next = genrand_word();
        sgenrand(99);
        try {
            board.Deal(1);
            ADD_FAILURE() << "no assertion for " << count;
        } catch (const EAssertionFailed& error) {
            EXPECT_THAT(error.what(),
                        FullyMatches("144個でないとだめよ \\(Deal\\.cpp, [0-9]+ 行\\)"));
        }
        EXPECT_EQ(board.Cells(), before);
        EXPECT_EQ(board.FreeList(), nullptr);
        EXPECT_EQ(genrand_word(), next) << "the generator was touched";
    }
}

TEST(Deal, RefusesWhatCouldNeverBeDealt)
{
    std::vector<TXYZ> rowZero = FlatAnchors();
    rowZero[0] = TXYZ(2, 0, 2); // a slot in row 0 can never be free
    std::vector<TXYZ> short143 = FlatAnchors();
    short143.pop_back();
    // A tile beside 144 open slots would stay on the board, or become a 145th slot.
    TCells tileBeside = SlotCells(FlatAnchors());
    tileBeside[CellIndex(0, 0, 5)] = 7;
    // 143 open slots, and two tiles that the first failed attempt turns into slots.
    TCells tilesPast144 = SlotCells(short143);
    tilesPast144[CellIndex(32, 17, 0)] = 3;
    tilesPast144[CellIndex(34, 17, 0)] = 3;

    struct Case
    {
        const char* what;
        TCells cells;
        int32_t number;
        std::string message;
    } cases[] = {
        {"a slot never free", SlotCells(rowZero), 1,
         LayoutProblemText(TLayoutProblem::SlotNeverFree)},
        {"143 open slots", SlotCells(short143), 1,
         LayoutProblemText(TLayoutProblem::WrongSlotCount)},
        {"a tile beside 144 slots", tileBeside, 1,
         LayoutProblemText(TLayoutProblem::TilesBesideSlots)},
        {"145 slots after the first attempt", tilesPast144, 1,
         LayoutProblemText(TLayoutProblem::WrongSlotCount)},
        {"number 0", SlotCells(FlatAnchors()), 0, "ゲーム番号 0 では配れません"},
        {"number -2147483648", SlotCells(FlatAnchors()), INT32_MIN,
         "ゲーム番号 -2147483648 では配れません"},
    };
    // Each board is given the count 144, so any refusal comes from the cells or the number and not
    // from the count check tested above.
    for (const Case& c : cases) {
        TBoard board;
        board.Assign(c.cells, 144);
        try {
            board.Deal(c.number);
            ADD_FAILURE() << "dealt " << c.what;
        } catch (const EDealRefused& error) {
            EXPECT_EQ(error.what(), c.message) << c.what;
        }
        EXPECT_EQ(board.Cells(), c.cells) << c.what;
    }
}

TEST(Deal, GivesUpOnALayoutThatCanNeverBeDealtInPairs)
{
    // The pairless layout passes FindLayoutProblem, so the refusal can only come from Deal running
    // out of attempts.
    const TCells pairless = SlotCells(PairlessAnchors());
    ASSERT_EQ(FindLayoutProblem(pairless), std::nullopt);
    TBoard board;
    board.Assign(pairless, TileCount);
    TDealTrace trace;
    try {
        board.Deal(1, &trace);
        FAIL() << "dealt";
    } catch (const EDealRefused& error) {
        EXPECT_EQ(error.what(), "配置ファイルの牌を 2 枚ずつ配りきれません (" +
                                    std::to_string(MaxDealAttempts) + " 回試しました)");
    }
    // Every attempt gets as far as the smaller stack goes: 42 pairs, 3 or more draws each.
    EXPECT_EQ(trace.Attempts, MaxDealAttempts);
    EXPECT_EQ(trace.Pairs.size(), 42u);
    EXPECT_GE(trace.Draws, int64_t{MaxDealAttempts} * 42 * 3);
    EXPECT_EQ(board.Cells(), pairless);
    EXPECT_EQ(board.FreeList(), nullptr);

    // The step-by-step deal makes the same attempts with the same draws: compared over the
    // first few hundred, as it spends far longer on each.
    constexpr int32_t Compared = 300;
    TBoard literal;
    literal.Assign(pairless, TileCount);
    TDealTrace literalTrace;
    // The literal deal and the engine each run number 1 for at most Compared attempts and must
    // both fail; the trace the engine writes afterwards must equal the literal trace.
    EXPECT_FALSE(TLiteralDeal(literal, &literalTrace).Run(1, Compared));
    const TSlotLayout slots(pairless);
    TDealEngine engine(slots);
    EXPECT_FALSE(engine.Run(1, Compared));
    TDealTrace engineTrace;
    engine.WriteTrace(engineTrace);
    EXPECT_EQ(engineTrace, literalTrace);
    EXPECT_EQ(engineTrace.Attempts, Compared);

    // A layout that can be dealt is dealt as before afterwards.
    TBoard flat;
    EXPECT_EQ(DealSlots(FlatAnchors(), 1, flat).Pairs[0],
              (TDealtPair{TXYZ(32, 15, 0), TXYZ(32, 17, 0), 19}));
}

TEST(DragonLayout, HoldsADealableTurtle)
{
    const TLayout dragon = Dragon();
    EXPECT_EQ(dragon.Count, 144);
    EXPECT_EQ(FindLayoutProblem(dragon.Cells), std::nullopt);
    // The overlap invariant: the slots go onto an empty board one by one without a refusal.
    TBoard board;
    int32_t slots = 0;
    // Goes through the layers from z=0 upward and places each slot of the layout on an empty
    // board, checking that no single SetCell call throws.
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (dragon.Cells[CellIndex(x, y, z)] == OpenSlot) {
                    ASSERT_NO_THROW(board.SetCell(OpenSlot, x, y, z)) << x << "," << y << "," << z;
                    ++slots;
                    // clear of the two preview slots at the bottom right of the play area
                    EXPECT_FALSE(y >= 17 && x >= 30) << x << "," << y;
                }
    EXPECT_EQ(slots, 144);
    // Beyond placement, every slot must also be freeable for the layout to be dealable.
    EXPECT_TRUE(EverySlotCanBeFreed(dragon.Cells));
}

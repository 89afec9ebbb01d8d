/*
 * Checks that the board's Deal and TDealEngine make the same deal as the step-by-step literal
 * deal. The comparison covers fixed layouts, random layouts and layouts holding unusual cell
 * values. ExpectSameAsLiteral deals one number both ways on fresh boards and compares the
 * attempts, draws, each pair, the cells, the count and the free list. Further tests check the
 * engine's log of draw bounds, TSlotSet's selection by rank, ReplayDealFast against ReplayDeal on
 * altered orders, and that CheckDealRange gives one result for any number of workers.
 */
#include "BuiltFiles.h"
#include "DealCheck.h"
#include "DealEngine.h"
#include "Layouts.h"
#include "LiteralDeal.h"
#include "platform/Errors.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {
// Formats a cell as "(x, y, z)" for failure messages.
std::string Text(const TXYZ& p)
{
    std::ostringstream out;
    out << "(" << p.X << ", " << p.Y << ", " << p.Z << ")";
    return out.str();
}

// Dereferences FreeList without checking it, so it is only called on boards that have been dealt.
std::vector<TXYZ> FreeTiles(const TBoard& board)
{
    return {board.FreeList()->begin(), board.FreeList()->end()};
}

// Deals Number on the layout through Deal and step by step; the two must agree in every detail.
// Returns the attempts the deal took.
int32_t ExpectSameAsLiteral(const TCells& layout, int32_t number, const std::string& what)
{
    TBoard engine, literal;
    engine.Assign(layout, TileCount);
    literal.Assign(layout, TileCount);
    TDealTrace fast, slow;
    engine.Deal(number, &fast);
    DealLiteral(literal, number, &slow);
    const std::string where = what + " #" + std::to_string(number);
    EXPECT_EQ(fast.Attempts, slow.Attempts) << where;
    EXPECT_EQ(fast.Draws, slow.Draws) << where;
    EXPECT_EQ(fast.Pairs.size(), slow.Pairs.size()) << where;
    // Compares only as many pairs as both traces hold, and reports only the first differing pair
    // before stopping, so each mismatch gives one message.
    for (size_t i = 0; i < std::min(fast.Pairs.size(), slow.Pairs.size()); ++i) {
        const TDealtPair& f = fast.Pairs[i];
        const TDealtPair& s = slow.Pairs[i];
        if (f != s) {
            ADD_FAILURE() << where << " pair " << i << ": " << Text(f.First) << Text(f.Second)
                          << " kind " << f.Kind << ", step by step " << Text(s.First)
                          << Text(s.Second) << " kind " << s.Kind;
            break;
        }
    }
    EXPECT_TRUE(engine.Cells() == literal.Cells()) << where;
    EXPECT_EQ(engine.Count(), literal.Count()) << where;
    EXPECT_EQ(FreeTiles(engine), FreeTiles(literal)) << where;
    // Returns the literal deal's attempts, so callers can count the numbers that needed more than
    // one attempt.
    return slow.Attempts;
}
} // namespace

TEST(DealEngine, MatchesTheLiteralDealOnFixedLayouts)
{
    struct Case
    {
        const char* what;
        TCells layout;
        int32_t first, last;
    } cases[] = {
        {"flat", SlotCells(FlatAnchors()), 1, 200},
        {"tower", SlotCells(TowerAnchors()), 1, 200}, // 12 and 16 need more than one attempt
        {"dragon", TLayout::FromFile(LayoutFile()).Cells, 1, 300},
        {"dragon", TLayout::FromFile(LayoutFile()).Cells, 999950, 1000000},
    };
    for (const Case& c : cases) {
        int32_t retried = 0;
        for (int32_t number = c.first; number <= c.last; ++number)
            retried += ExpectSameAsLiteral(c.layout, number, c.what) > 1;
        // For the tower layout, numbers 1 to 200 must include more than 10 retries, so the failed
        // attempts are actually compared.
        if (std::string(c.what) == "tower") {
            EXPECT_GT(retried, 10) << "the failed attempts went untested";
        }
    }
}

TEST(DealEngine, MatchesTheLiteralDealOnRandomLayouts)
{
    struct Case
    {
        const char* what;
        bool touching;
        uint32_t seeds;
        int32_t numbers;
    } cases[] = {
        {"random layout", false, 24, 12},
        {"random layout with touching slots", true, 8, 10},
    };
    // Some of these layouts take thousands of attempts for a number, and the step-by-step deal
    // spends a quarter of a millisecond on each; those few numbers are left out.
    constexpr int32_t MostAttempts = 100;
    for (const Case& c : cases) {
        int32_t deals = 0, retried = 0, skipped = 0;
        for (uint32_t seed = 1; seed <= c.seeds; ++seed) {
            // The same seed always gives the same layout here; with touching set, the layout may
            // hold touching slots.
            const TCells layout = RandomLayout(seed, c.touching);
            const TSlotLayout slots(layout);
            TDealEngine engine(slots);
            const std::string what = c.what + std::string(" ") + std::to_string(seed);
            for (int32_t number = 1; number <= c.numbers; ++number) {
                // The engine runs first on its own to learn the attempt count cheaply, before the
                // slower literal deal is run.
                engine.Run(number, MaxDealAttempts);
                if (engine.Attempts() > MostAttempts) {
                    ++skipped;
                    continue;
                }
                ++deals;
                retried += ExpectSameAsLiteral(layout, number, what) > 1;
            }
        }
        // At least a quarter of the compared deals must have needed a retry, and fewer than a
        // tenth may be skipped, or the comparison would cover too little.
        EXPECT_GT(retried, deals / 4) << c.what << ": too few deals needed a second attempt";
        EXPECT_LT(skipped, deals / 10) << c.what;
    }
}

// Values other than 0 and -1 are no slots for the first attempt and block nothing; a failed
// attempt makes open slots of the ones above 0, the others stay as they are.
TEST(DealEngine, DealsAroundOtherValuesAsTheLiteralDealDoes)
{
    const TCells flat = SlotCells(FlatAnchors());
    TCells around = flat;
    // Beside row ends and on top of slots, where a tile would block them.
    for (const TXYZ& p : {TXYZ(0, 1, 0), TXYZ(34, 3, 0), TXYZ(2, 1, 1), TXYZ(17, 8, 1),
                          TXYZ(35, 19, 5), TXYZ(0, 0, 0)})
        around[CellIndex(p.X, p.Y, p.Z)] = p.X == 0 ? -2 : p.Y == 8 ? INT32_MIN : -1000;

    // Four slots of the flat layout holding tiles: the first attempt deals 140 slots and fails.
    TCells fourTiles = flat;
    const int32_t tiles[] = {7, 36, 1000, INT32_MAX};
    for (int i = 0; i < 4; ++i)
        fourTiles[CellIndex(2 + 4 * i, 9, 0)] = tiles[i];

    // A dealt board saved as a layout: no open slot at all until the first attempt fails.
    TBoard dealt;
    dealt.Assign(TLayout::FromFile(LayoutFile()).Cells, TileCount);
    // The dealt board's cells, with every slot holding a kind, are then used as a layout of their
    // own.
    dealt.Deal(5);
    TCells tower = SlotCells(TowerAnchors());
    tower[CellIndex(5, 3, 1)] = 12; // the top of a tower, a tile that the deal takes over
    tower[CellIndex(7, 3, 0)] = -5; // between two towers

    const struct
    {
        const char* what;
        TCells layout;
        bool firstAttemptFails;
    } cases[] = {
        {"flat with other values around", around, false},
        {"flat with four tiles", fourTiles, true},
        {"a dealt board", dealt.Cells(), true},
        {"tower with a tile and a stray value", tower, true},
    };
    for (const auto& c : cases) {
        // Each layout must pass FindLayoutProblem first, so any mismatch comes from dealing and
        // not from a refusal.
        ASSERT_EQ(FindLayoutProblem(c.layout), std::nullopt) << c.what;
        for (int32_t number = 1; number <= 25; ++number) {
            const int32_t attempts = ExpectSameAsLiteral(c.layout, number, c.what);
            if (c.firstAttemptFails) {
                EXPECT_GE(attempts, 2) << c.what << " #" << number;
            }
        }
    }

    // The dealt board deals as its own layout does, one attempt later and with no draw more:
    // its first attempt found no slot to draw for.
    for (int32_t number = 1; number <= 25; ++number) {
        TBoard fromDealt, fromLayout;
        fromDealt.Assign(dealt.Cells(), TileCount);
        fromLayout.Assign(TLayout::FromFile(LayoutFile()).Cells, TileCount);
        TDealTrace a, b;
        fromDealt.Deal(number, &a);
        fromLayout.Deal(number, &b);
        // One more attempt but the same draws, pairs and cells: the dealt board's first attempt
        // drew nothing and changed nothing.
        EXPECT_EQ(a.Attempts, b.Attempts + 1) << number;
        EXPECT_EQ(a.Draws, b.Draws) << number;
        EXPECT_EQ(a.Pairs, b.Pairs) << number;
        EXPECT_EQ(fromDealt.Cells(), fromLayout.Cells()) << number;
    }
}

TEST(DealEngine, LayoutsTakenInTurn)
{
    // Deal keeps what it worked out for the last layout; any other cells must be looked at anew,
    // also after a layout it refused.
    const TCells dragon = TLayout::FromFile(LayoutFile()).Cells;
    std::vector<TXYZ> rowZero = FlatAnchors();
    rowZero[5] = TXYZ(12, 0, 1);
    const TCells refused = SlotCells(rowZero);
    const TCells sequence[] = {
        SlotCells(FlatAnchors()), dragon, refused,        SlotCells(FlatAnchors()), refused,
        RandomLayout(7),          dragon, RandomLayout(8)};
    // The numbers used are 41 to 48, one for each layout in the sequence.
    int32_t number = 40;
    for (const TCells& layout : sequence) {
        ++number;
        // The refused layouts are picked out by address as entries 2 and 4. Following each with
        // other layouts checks that a refusal leaves nothing behind to change the next deal.
        if (&layout == &sequence[2] || &layout == &sequence[4]) {
            TBoard board;
            board.Assign(layout, TileCount);
            EXPECT_THROW(board.Deal(number), EDealRefused);
            EXPECT_TRUE(board.Cells() == layout);
        } else {
            ExpectSameAsLiteral(layout, number, "in turn");
        }
    }
}

TEST(DealEngine, LogsTheBoundOfEveryDraw)
{
    // The benchmark's floor draws exactly these words again, so the log must hold every draw.
    TSlotLayout flat(SlotCells(FlatAnchors()));
    TDealEngine engine(flat);
    std::vector<uint8_t> bounds;
    engine.LogBounds(&bounds);
    engine.Run(1, MaxDealAttempts);
    // 648 bounds, the same count as the Draws of game 1 on the flat layout.
    ASSERT_EQ(bounds.size(), 648u);
    // 18 row ends to pick from first; the fifth pair draws its pair id twice.
    EXPECT_EQ(std::vector<uint8_t>(bounds.begin(), bounds.begin() + 3),
              (std::vector<uint8_t>{18, 18, 72}));
    // The first four pairs take three draws each, indexes 0 to 11. The fifth pair draws its slots
    // at 12 and 13 and its pair id at 14, and draws the id again at 15; index 16 is then the sixth
    // pair's first slot.
    EXPECT_EQ(bounds[14], 72);
    EXPECT_EQ(bounds[15], 72);
    EXPECT_NE(bounds[16], 72);

    TSlotLayout tower(SlotCells(TowerAnchors()));
    TDealEngine towerEngine(tower);
    for (int32_t number : {12, 16}) {
        bounds.clear();
        towerEngine.LogBounds(&bounds);
        towerEngine.Run(number, MaxDealAttempts);
        // On the reused tower engine, the log length must equal Draws for each number, including
        // the draws of failed attempts.
        EXPECT_EQ(static_cast<int64_t>(bounds.size()), towerEngine.Draws()) << number;
    }
    // After Run(12) and then Run(16), Draws is 1272, the value of a deal of 16 alone, so Draws
    // counts only the last Run.
    EXPECT_EQ(towerEngine.Draws(), 1272);
}

TEST(SlotSet, SelectFindsTheMemberOfEachRank)
{
    std::mt19937 rng(5);
    // The sets cover the empty set, the ends 0 and 143, values on both sides of 63/64 and 127/128,
    // all MaxSlots members, and random sets at five densities.
    std::vector<std::vector<int32_t>> sets = {
        {}, {0}, {143}, {63}, {64}, {63, 64}, {127, 128}, {0, 63, 64, 127, 128, 143},
    };
    std::vector<int32_t> all(MaxSlots);
    for (int32_t i = 0; i < MaxSlots; ++i)
        all[static_cast<size_t>(i)] = i;
    sets.push_back(all);
    for (uint32_t percent : {3u, 20u, 50u, 80u, 97u})
        for (int round = 0; round < 20; ++round) {
            std::vector<int32_t> members;
            // Members are added in ascending order, so the member of rank r is members[r].
            for (int32_t slot = 0; slot < MaxSlots; ++slot)
                if (rng() % 100 < percent)
                    members.push_back(slot);
            sets.push_back(members);
        }

    for (const std::vector<int32_t>& members : sets) {
        TSlotSet set;
        for (int32_t slot : members)
            set.Add(slot);
        ASSERT_EQ(set.Count(), members.size());
        for (size_t rank = 0; rank < members.size(); ++rank)
            ASSERT_EQ(set.Select(static_cast<uint32_t>(rank)), members[rank])
                << "rank " << rank << " of " << members.size();
        for (int32_t slot = 0; slot < MaxSlots; ++slot)
            ASSERT_EQ(set.Contains(slot), std::binary_search(members.begin(), members.end(), slot))
                << slot;
        // Taking members out one by one leaves the others at their new ranks.
        std::vector<int32_t> left = members;
        while (!left.empty()) {
            // Removes random members one at a time; after each removal the remaining members must
            // keep their ascending ranks.
            const size_t gone = rng() % left.size();
            set.Remove(left[gone]);
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(gone));
            ASSERT_EQ(set.Count(), left.size());
            for (size_t rank = 0; rank < left.size(); ++rank)
                ASSERT_EQ(set.Select(static_cast<uint32_t>(rank)), left[rank]);
        }
    }
}

TEST(FastReplay, AgreesWithRemovePair)
{
    using TPairs = std::vector<TDealtPair>;
    using TRng = std::mt19937;
    // Picks an index below n; n must not be 0.
    auto pick = [](TRng& rng, size_t n) { return static_cast<size_t>(rng() % n); };
    struct Variant
    {
        const char* what;
        std::function<void(TPairs&, TRng&, const TSlotLayout&)> change;
    } variants[] = {
        {"as dealt", [](TPairs&, TRng&, const TSlotLayout&) {}},
        {"two pairs swapped",
         [&](TPairs& p, TRng& rng, const TSlotLayout&) {
             std::swap(p[pick(rng, p.size())], p[pick(rng, p.size())]);
         }},
        {"neighbouring pairs swapped",
         [&](TPairs& p, TRng& rng, const TSlotLayout&) {
             const size_t i = pick(rng, p.size() - 1);
             std::swap(p[i], p[i + 1]);
         }},
        {"last pair early",
         [&](TPairs& p, TRng& rng, const TSlotLayout&) {
             const TDealtPair last = p.back();
             p.pop_back();
             p.insert(p.begin() + static_cast<std::ptrdiff_t>(pick(rng, p.size())), last);
         }},
        {"a covered tile first",
         [](TPairs& p, TRng&, const TSlotLayout& slots) {
             // Moves the first pair whose first cell is not free at the start to the front,
             // keeping the order of the rest; the order is unchanged if every such cell is free.
             const auto covered = std::find_if(p.begin(), p.end(), [&](const TDealtPair& pair) {
                 return !slots.FreeAtStart().Contains(slots.SlotAt(pair.First));
             });
             if (covered != p.end())
                 std::rotate(p.begin(), covered, covered + 1);
         }},
        {"kinds mismatched",
         [&](TPairs& p, TRng& rng, const TSlotLayout&) {
             const size_t i = pick(rng, p.size());
             size_t j = pick(rng, p.size());
             // Draws again until a pair of another kind is found, then swaps the second cells so
             // that each pair mixes two kinds.
             while (p[j].Kind == p[i].Kind)
                 j = pick(rng, p.size());
             std::swap(p[i].Second, p[j].Second);
         }},
        {"partners exchanged within a kind",
         [&](TPairs& p, TRng& rng, const TSlotLayout&) {
             const size_t i = pick(rng, p.size());
             // Swaps pair i's second cell with that of each other pair of the same kind, one pair
             // after another.
             for (size_t j = 0; j < p.size(); ++j)
                 if (j != i && p[j].Kind == p[i].Kind)
                     std::swap(p[i].Second, p[j].Second);
         }},
        {"one tile twice",
         [&](TPairs& p, TRng& rng, const TSlotLayout&) {
             TDealtPair& pair = p[pick(rng, p.size())];
             pair.Second = pair.First;
         }},
        {"a place without a tile",
         [&](TPairs& p, TRng& rng, const TSlotLayout&) {
             p[pick(rng, p.size())].First = rng() % 2 ? TXYZ(0, 0, 0) : TXYZ(GridX, 5, 0);
         }},
        {"a pair twice",
         [&](TPairs& p, TRng& rng, const TSlotLayout&) {
             const size_t i = pick(rng, p.size() - 1);
             // Copies pair i over a pair chosen at random from the ones after it.
             p[i + 1 + pick(rng, p.size() - i - 1)] = p[i];
         }},
        {"last pair missing", [](TPairs& p, TRng&, const TSlotLayout&) { p.pop_back(); }},
        {"reversed",
         [](TPairs& p, TRng&, const TSlotLayout&) { std::reverse(p.begin(), p.end()); }},
        {"shuffled",
         [](TPairs& p, TRng& rng, const TSlotLayout&) { std::shuffle(p.begin(), p.end(), rng); }},
    };

    const TCells layouts[] = {TLayout::FromFile(LayoutFile()).Cells,
                              SlotCells(FlatAnchors()),
                              SlotCells(TowerAnchors()),
                              RandomLayout(1),
                              RandomLayout(2),
                              RandomLayout(3, true)};
    TRng rng(11);
    int32_t changedButClears = 0, changedAndFails = 0;
    for (const TCells& layout : layouts) {
        const TSlotLayout slots(layout);
        for (int32_t number = 1; number <= 16; ++number) {
            TBoard board;
            board.Assign(layout, TileCount);
            TDealTrace dealt;
            board.Deal(number, &dealt);
            for (const Variant& v : variants) {
                TDealTrace trace = dealt;
                v.change(trace.Pairs, rng, slots);
                // RemovePair empties cells, so each order is replayed on a copy of the board.
                TBoard copy;
                copy.Assign(board.Cells(), board.Count());
                // Rebuilds the free list on the copy so that it starts from the same state as the
                // board that was just dealt.
                copy.UpdateFreeList();
                const bool slow = ReplayDeal(copy, trace);
                // ReplayDealFast works from the board left untouched by Deal, and its verdict must
                // equal the slow replay's verdict for every variant.
                ASSERT_EQ(ReplayDealFast(slots, board, trace), slow) << v.what << " #" << number;
                if (std::string(v.what) == "as dealt")
                    EXPECT_TRUE(slow) << number;
                else
                    ++(slow ? changedButClears : changedAndFails);
            }
        }
    }
    // Both verdicts must have come up among the changed orders for the comparison to mean much.
    EXPECT_GT(changedButClears, 20);
    EXPECT_GT(changedAndFails, 500);
}

TEST(FastReplay, WantsABoardJustDealt)
{
    const TCells layout = SlotCells(FlatAnchors());
    const TSlotLayout slots(layout);
    TBoard board;
    board.Assign(layout, TileCount);
    TDealTrace trace;
    board.Deal(3, &trace);
    // Removing one pair leaves the board no longer as Deal left it, and ReplayDealFast must then
    // throw EAssertionFailed even though the trace lost the same pair.
    board.RemovePair(trace.Pairs[0].First, trace.Pairs[0].Second);
    trace.Pairs.erase(trace.Pairs.begin());
    EXPECT_THROW(ReplayDealFast(slots, board, trace), EAssertionFailed);
}

TEST(CheckDealRange, GivesTheSameResultForAnyNumberOfWorkers)
{
    // A layout that Deal refuses fails every number.
    std::vector<TXYZ> rowZero = FlatAnchors();
    rowZero[0] = TXYZ(2, 0, 2);
    const TLayout refused{SlotCells(rowZero), TileCount};
    const TLayout dragon = TLayout::FromFile(LayoutFile());
    const std::vector<int32_t> firstTen{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct TCase
    {
        const TLayout& Layout;
        int32_t Last;
        int64_t Failed;
        std::vector<int32_t> FirstFailures;
    };
    // The dragon layout must pass all 3001 numbers. The refused layout must fail all 50 numbers,
    // and its FirstFailures must hold only 1 to 10.
    for (const TCase& c : {TCase{dragon, 3001, 0, {}}, TCase{refused, 50, 50, firstTen}}) {
        const TCheckResult alone = CheckDealRange(c.Layout, 1, c.Last, 1);
        EXPECT_EQ(alone.Checked, c.Last);
        EXPECT_EQ(alone.Failed, c.Failed);
        EXPECT_EQ(alone.FirstFailures, c.FirstFailures);
        // With 64 workers there are more workers than numbers for the refused layout, and the
        // results must still match the single-worker run field by field.
        for (int workers : {2, 7, 64}) {
            const TCheckResult shared = CheckDealRange(c.Layout, 1, c.Last, workers);
            EXPECT_EQ(shared.Checked, alone.Checked) << workers;
            EXPECT_EQ(shared.Failed, alone.Failed) << workers;
            EXPECT_EQ(shared.FirstFailures, alone.FirstFailures) << workers;
            EXPECT_EQ(shared.MostAttempts, alone.MostAttempts) << workers;
            EXPECT_EQ(shared.MostAttemptsNumber, alone.MostAttemptsNumber) << workers;
        }
    }
}

/*
 * Builds a layout's slot tables once and deals games on them. TSlotLayout numbers the nonzero
 * cells and records, for each slot, packed counters of what blocks its left side, right side and
 * top, and whose counters it holds up. TDealEngine deals in attempts, each starting from the slots
 * that are free with everything present. Placing a pair takes two candidates, gives them a kind
 * drawn from the pool and drops the counters the two held up, so slots become candidates as they
 * are uncovered. Run seeds the generator and must come before KindOf, Pairs or WriteTrace give a
 * deal.
 */
#include "DealEngine.h"

#include "MTmain.h"
#include "platform/Assert.h"

#include <string>

TSlotLayout::TSlotLayout(const TCells& Cells)
{
    // Cells without a tile keep NoSlot, and both SlotAt and the counting below rely on it.
    FSlotAt.fill(NoSlot);
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x) {
                const int32_t cell = CellIndex(x, y, z);
                if (Cells[static_cast<size_t>(cell)] == 0)
                    continue;
                ASSERT_MSG(FSlotCount < MaxSlots, "配置の位置が多すぎます");
                const auto slot = static_cast<size_t>(FSlotCount++);
                FPositions[slot] = TXYZ(x, y, z);
                FCellOf[slot] = cell;
                FSlotAt[static_cast<size_t>(cell)] = static_cast<int16_t>(slot);
            }

    // Which slots hold each counter up: a neighbour cell blocks while it is a slot that has not
    // left (for the deal: while it fails IsDealtOrEmpty), and for good outside the grid.
    for (int32_t slot = 0; slot < FSlotCount; ++slot) {
        const TXYZ& p = Position(slot);
        // A neighbour outside the grid ORs BlockedForGood into the side's byte, so three missing
        // neighbours still set it only once: the byte holds at most 64 plus 3 and never carries
        // into the next. A neighbour slot adds one to the count and lists this slot as its
        // dependent, so its leaving undoes exactly that one.
        auto count = [&](uint32_t shift, int32_t x, int32_t y, int32_t z) {
            uint32_t& blockers = FBlockersAtStart[static_cast<size_t>(slot)];
            if (!InGrid(x, y, z)) {
                blockers |= BlockedForGood << shift;
                return;
            }
            const int32_t other = FSlotAt[static_cast<size_t>(CellIndex(x, y, z))];
            if (other != NoSlot) {
                blockers += 1U << shift;
                uint8_t& length = FDependentCount[static_cast<size_t>(other)];
                FDependents[static_cast<size_t>(other)][length++] = {static_cast<uint8_t>(slot),
                                                                     static_cast<uint8_t>(shift)};
            }
        };
        for (int32_t dy = -1; dy <= 1; ++dy) {
            count(LeftShift, p.X - 2, p.Y + dy, p.Z);
            count(RightShift, p.X + 2, p.Y + dy, p.Z);
        }
        // The top layer has nothing above it, so its top byte stays 0.
        if (p.Z < GridZ - 1)
            for (int32_t dx = -1; dx <= 1; ++dx)
                for (int32_t dy = -1; dy <= 1; ++dy)
                    count(TopShift, p.X + dx, p.Y + dy, p.Z + 1);
    }

    for (int32_t slot = 0; slot < FSlotCount; ++slot)
        if (IsUnblocked(FBlockersAtStart[static_cast<size_t>(slot)])) {
            FFreeAtStart.Add(slot);
            FFreeListAtStart.Add(Position(slot));
        }
}

int32_t TSlotLayout::SlotAt(const TXYZ& Position) const
{
    if (!InGrid(Position.X, Position.Y, Position.Z))
        return NoSlot;
    return FSlotAt[static_cast<size_t>(CellIndex(Position.X, Position.Y, Position.Z))];
}

TDealEngine::TDealEngine(const TSlotLayout& Layout) : FLayout(Layout)
{
    for (int32_t slot = 0; slot < Layout.SlotCount(); ++slot)
        FWaitingAtStart[static_cast<size_t>(slot)] = !Layout.FreeAtStart().Contains(slot);
}

bool TDealEngine::Run(int32_t Number, int32_t MaxAttempts)
{
    // Seeding with Number makes the same number give the same draws, and so the same deal, every
    // time.
    sgenrand(Number);
    FNumber = Number;
    FAttempts = 0;
    FDraws = 0;
    return MakeAttempts(MaxAttempts);
}

bool TDealEngine::GoOn(const TDealEngine& Before, int32_t MaxAttempts)
{
    // There is no seeding here, so the draws go on from wherever the generator stands.
    FNumber = Before.FNumber;
    FAttempts = Before.FAttempts;
    FDraws = Before.FDraws;
    return MakeAttempts(MaxAttempts);
}

bool TDealEngine::MakeAttempts(int32_t MaxAttempts)
{
    // Every attempt starts from the full layout; the generator goes on where the last one
    // stopped.
    TPairPool left;
    while (FAttempts < MaxAttempts) {
        ++FAttempts;
        ResetPlaced();
        if (DealAttempt(left)) {
            // Each of the pairs took a distinct id from the pool, and there are as many pairs as
            // ids, so a success leaves the pool empty.
            ASSERT_MSG(left.Empty(), "あれ？" + std::to_string(FNumber));
            return true;
        }
    }
    return false;
}

TPairPool TDealEngine::InitPairPool()
{
    // Low has ids 0 to 63 set, and High is (1 << 8) - 1 = 0xff for ids 64 to 71, which makes 72
    // ids in all.
    return {~uint64_t{0}, (uint64_t{1} << (TPairPool::Size - 64)) - 1};
}

bool TDealEngine::DealAttempt(TPairPool& Left)
{
    TPairPool pool = InitPairPool();
    // Once a pair fails, every later pair of the attempt fails the same way without a draw.
    for (int pair = 0; pair < TileCount / 2; ++pair)
        if (!PlacePair(pool))
            return false;
    Left = pool;
    return true;
}

inline uint32_t TDealEngine::Draw(uint32_t n)
{
    // The bound is logged as one byte; the bounds drawn are the candidate count and the pool size.
    ++FDraws;
    if (FBoundLog)
        FBoundLog->push_back(static_cast<uint8_t>(n));
    return DrawIndex(n);
}

inline bool TDealEngine::PlacePair(TPairPool& Pool)
{
    const uint32_t n = FCandidates.Count();
    if (n < 2)
        return false;
    const uint32_t i = Draw(n);
    uint32_t j = Draw(n);
    while (j == i)
        j = Draw(n);
    // The draws come as i, then j, then p, each repeated until it fits; this order fixes which
    // deal a given number produces.
    uint32_t p = Draw(TPairPool::Size);
    while (!Pool.Has(p))
        p = Draw(TPairPool::Size);

    // Two ids share each kind: ids 0 and 1 give kind 1, id 5 gives kind 3, and ids 70 and 71 give
    // kind 36.
    const auto kind = static_cast<uint8_t>(p / 2 + 1);
    // Both picks come from the candidates as they stood before this pair.
    const int32_t first = FCandidates.Select(i);
    const int32_t second = FCandidates.Select(j);
    FKinds[static_cast<size_t>(first)] = kind;
    FKinds[static_cast<size_t>(second)] = kind;
    Pool.Take(p);
    FPairs[static_cast<size_t>(FPairCount++)] = {static_cast<uint8_t>(first),
                                                 static_cast<uint8_t>(second)};
    TakeSlot(first);
    TakeSlot(second);
    return true;
}

inline void TDealEngine::TakeSlot(int32_t Slot)
{
    FCandidates.Remove(Slot);
    // Blockers only ever leave within an attempt, so a slot that is waiting becomes a candidate
    // once its counters allow it, and stays one until it is taken.
    const TDependent* end = FLayout.DependentsEnd(Slot);
    // A dependent that is already taken or already a candidate has FWaiting 0, so now is 0 and it
    // is never added twice. The XOR clears FWaiting only for the slot being added.
    for (const TDependent* at = FLayout.DependentsBegin(Slot); at != end; ++at) {
        const TDependent d = *at;
        const uint32_t blockers = FBlockers[d.Slot] -= 1U << d.Shift;
        const uint32_t now = FWaiting[d.Slot] & uint32_t{IsUnblocked(blockers)};
        FWaiting[d.Slot] = static_cast<uint8_t>(FWaiting[d.Slot] ^ now);
        FCandidates.AddIf(d.Slot, now);
    }
}

void TDealEngine::ResetPlaced()
{
    // FKinds is not reset, because each attempt writes the kinds of the slots it takes.
    FCandidates = FLayout.FreeAtStart();
    FWaiting = FWaitingAtStart;
    FBlockers = FLayout.BlockersAtStart();
    FPairCount = 0;
}

void TDealEngine::WriteTrace(TDealTrace& Trace) const
{
    Trace.Attempts = FAttempts;
    Trace.Draws = FDraws;
    Trace.Pairs.clear();
    // After a failed Run, these are the pairs of the last, unfinished attempt.
    for (int32_t i = 0; i < FPairCount; ++i) {
        const TSlotPair& pair = FPairs[static_cast<size_t>(i)];
        Trace.Pairs.push_back(
            {FLayout.Position(pair.First), FLayout.Position(pair.Second), KindOf(pair.First)});
    }
}

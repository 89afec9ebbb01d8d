#pragma once
// The deal without rescanning the grid. A layout's slots are numbered once in scan order (Z
// outermost, then Y, then X), each with the slots that block its sides or lie on it. Dealing a
// slot only changes the slots beside it and below it, so the candidates are kept in a set that
// is updated there and nowhere else, and the i-th candidate is picked from the set directly.

#include "poramina.h"

#include <array>
#include <cstdint>
#include <vector>

constexpr int32_t MaxSlots = TileCount;
constexpr int32_t NoSlot = -1;

namespace SlotSetBits {
// SelectInByte[b][r]: the position of the bit of rank r in the byte b.
constexpr std::array<std::array<uint8_t, 8>, 256> MakeSelectInByte()
{
    std::array<std::array<uint8_t, 8>, 256> table{};
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t rank = 0;
        for (uint8_t bit = 0; bit < 8; ++bit)
            if ((b >> bit) & 1U)
                table[b][rank++] = bit;
    }
    return table;
}
inline constexpr auto SelectInByte = MakeSelectInByte();

// The position of the bit of rank r in w, r below the number of bits set. The build targets
// processors without a population count instruction, so the bytes are counted side by side.
inline int32_t SelectInWord(uint64_t w, uint32_t r)
{
    constexpr uint64_t Ones = 0x0101010101010101U;
    constexpr uint64_t Highs = 0x8080808080808080U;
    uint64_t s = w - ((w >> 1) & 0x5555555555555555U);
    s = (s & 0x3333333333333333U) + ((s >> 2) & 0x3333333333333333U);
    s = (s + (s >> 4)) & 0x0f0f0f0f0f0f0f0fU;
    // Byte k of the product: the bits set in bytes 0 to k, at most 64.
    const uint64_t upTo = s * Ones;
    // The high bit of byte k is set where upTo_k <= r; no byte borrows from the next.
    const uint64_t atMost = ((r * Ones) | Highs) - upTo;
    const auto byte = static_cast<uint32_t>((((atMost & Highs) >> 7) * Ones) >> 56);
    const auto before = static_cast<uint32_t>(((upTo << 8) >> (8 * byte)) & 0xff);
    const auto bits = static_cast<uint32_t>((w >> (8 * byte)) & 0xff);
    return static_cast<int32_t>(8 * byte + SelectInByte[bits][r - before]);
}
} // namespace SlotSetBits

// A set of slot numbers with the i-th smallest member found without a scan.
class TSlotSet
{
public:
    bool Contains(int32_t Slot) const { return (FWords[Word(Slot)] >> Bit(Slot)) & 1U; }
    // A slot is only added when it is not in the set, and only removed when it is.
    void Add(int32_t Slot) { AddIf(Slot, 1); }
    // Adds the slot when Yes is 1, does nothing when it is 0: no branch to guess.
    void AddIf(int32_t Slot, uint32_t Yes)
    {
        FWords[Word(Slot)] |= uint64_t{Yes} << Bit(Slot);
        FCounts[Word(Slot)] = static_cast<uint8_t>(FCounts[Word(Slot)] + Yes);
    }
    void Remove(int32_t Slot)
    {
        FWords[Word(Slot)] &= ~(uint64_t{1} << Bit(Slot));
        --FCounts[Word(Slot)];
    }
    uint32_t Count() const { return uint32_t{FCounts[0]} + FCounts[1] + FCounts[2]; }
    // The member of rank Rank (0 for the smallest); Rank must be below Count().
    int32_t Select(uint32_t Rank) const
    {
        // Which word, without a branch to guess: the lower words fill up first.
        const uint32_t inFirst = FCounts[0];
        const uint32_t inTwo = inFirst + FCounts[1];
        const uint32_t pastFirst = Rank >= inFirst;
        const uint32_t pastSecond = Rank >= inTwo;
        const uint32_t before = pastSecond ? inTwo : pastFirst ? inFirst : 0;
        const uint32_t word = pastFirst + pastSecond;
        return static_cast<int32_t>(64 * word) +
               SlotSetBits::SelectInWord(FWords[word], Rank - before);
    }

private:
    static constexpr size_t Word(int32_t Slot) { return static_cast<size_t>(Slot) >> 6; }
    static constexpr uint32_t Bit(int32_t Slot) { return static_cast<uint32_t>(Slot) & 63U; }

    std::array<uint64_t, 3> FWords{};
    std::array<uint8_t, 3> FCounts{};
};

// How many slots block a slot's left side, its right side and its top, one byte each in that
// order. A side that reaches past the grid is blocked for good.
constexpr uint32_t BlockedForGood = 64; // more than the slots that can ever leave one side
constexpr uint32_t LeftShift = 0;
constexpr uint32_t RightShift = 8;
constexpr uint32_t TopShift = 16;

// One side open and the top clear. Worked out in arithmetic: as a chain of tests it would be a
// branch that the processor guesses wrong half the time.
constexpr bool IsUnblocked(uint32_t Blockers)
{
    const uint32_t left = (Blockers >> LeftShift) & 0xffU;
    const uint32_t right = (Blockers >> RightShift) & 0xffU;
    const uint32_t top = (Blockers >> TopShift) & 0xffU;
    return ((left * right) | top) == 0;
}

// One counter that drops when a slot leaves: the slot it belongs to and the byte it is in.
struct TDependent
{
    uint8_t Slot = 0;
    uint8_t Shift = 0;
};
constexpr int32_t MaxDependents = 15; // 3 to each side and 9 below, if slots are packed tight

using TBlockers = std::array<uint32_t, MaxSlots>;

// One layout's slots, the nonzero cells, at most 144 of them. A slot blocks as long as it holds
// an open slot (during the deal) or a tile (during play), so the same tables serve both.
class TSlotLayout
{
public:
    explicit TSlotLayout(const TCells& Cells);

    int32_t SlotCount() const { return FSlotCount; }
    const TXYZ& Position(int32_t Slot) const { return FPositions[static_cast<size_t>(Slot)]; }
    int32_t CellOf(int32_t Slot) const { return FCellOf[static_cast<size_t>(Slot)]; }
    // NoSlot for a position that is no slot, also outside the grid.
    int32_t SlotAt(const TXYZ& Position) const;

    // Every slot present: the blockers of each one, and the slots free then (in scan order).
    const TBlockers& BlockersAtStart() const { return FBlockersAtStart; }
    const TSlotSet& FreeAtStart() const { return FFreeAtStart; }
    const TXYZList& FreeListAtStart() const { return FFreeListAtStart; }

    // The counters that drop by one when Slot leaves.
    const TDependent* DependentsBegin(int32_t Slot) const
    {
        return FDependents[static_cast<size_t>(Slot)].data();
    }
    const TDependent* DependentsEnd(int32_t Slot) const
    {
        return DependentsBegin(Slot) + FDependentCount[static_cast<size_t>(Slot)];
    }

private:
    int32_t FSlotCount = 0;
    std::array<TXYZ, MaxSlots> FPositions{};
    std::array<int32_t, MaxSlots> FCellOf{};
    std::array<int16_t, CellCount> FSlotAt{};
    TBlockers FBlockersAtStart{};
    TSlotSet FFreeAtStart;
    TXYZList FFreeListAtStart;
    std::array<std::array<TDependent, MaxDependents>, MaxSlots> FDependents{};
    std::array<uint8_t, MaxSlots> FDependentCount{};
};

// Two slots dealt the same kind, in the order they were picked.
struct TSlotPair
{
    uint8_t First = 0;
    uint8_t Second = 0;
};

// The pair pool of an attempt: bit p is set while the pair id p (kind p div 2 + 1) is still to
// be dealt. Two words that stay in registers while the attempt draws.
struct TPairPool
{
    static constexpr uint32_t Size = TileCount / 2;
    uint64_t Low = 0;  // ids 0 to 63
    uint64_t High = 0; // ids 64 to 71

    bool Has(uint32_t Id) const { return ((Id < 64 ? Low : High) >> (Id & 63U)) & 1U; }
    void Take(uint32_t Id)
    {
        const uint64_t bit = uint64_t{1} << (Id & 63U);
        Low &= Id < 64 ? ~bit : ~uint64_t{0};
        High &= Id < 64 ? ~uint64_t{0} : ~bit;
    }
    bool Empty() const { return (Low | High) == 0; }
};

// The deal of one layout, game after game: the same positions, kinds, attempts and draws as the
// step-by-step deal.
class TDealEngine
{
public:
    explicit TDealEngine(const TSlotLayout& Layout);

    // Seeds the generator with Number and makes attempts until one deals every pair, or until
    // MaxAttempts attempts have failed; true when one succeeded.
    bool Run(int32_t Number, int32_t MaxAttempts);
    // Goes on where Before stopped, on this engine's layout, without seeding: Before's attempts
    // and draws count on here, MaxAttempts among them.
    bool GoOn(const TDealEngine& Before, int32_t MaxAttempts);

    int32_t Attempts() const { return FAttempts; }
    int64_t Draws() const { return FDraws; }
    // After Run: the kind of each slot, and the pairs of the successful attempt in order.
    int32_t KindOf(int32_t Slot) const { return FKinds[static_cast<size_t>(Slot)]; }
    const std::array<TSlotPair, TileCount / 2>& Pairs() const { return FPairs; }
    void WriteTrace(TDealTrace& Trace) const;

    // Appends the bound of every index drawn from now on, for measuring the generator alone.
    void LogBounds(std::vector<uint8_t>* Log) { FBoundLog = Log; }

private:
    static TPairPool InitPairPool();
    bool MakeAttempts(int32_t MaxAttempts);
    // False as soon as a pair finds fewer than two candidates; Left gets the pool of a success.
    bool DealAttempt(TPairPool& Left);
    bool PlacePair(TPairPool& Pool);
    // What CollectCandidates finds anew for every pair, kept up to date slot by slot instead.
    void TakeSlot(int32_t Slot);
    void ResetPlaced();
    uint32_t Draw(uint32_t n);

    const TSlotLayout& FLayout;
    TSlotSet FCandidates; // open slots that could be taken now
    // 1 for an open slot that is no candidate yet, 0 for the others.
    std::array<uint8_t, MaxSlots> FWaiting{};
    std::array<uint8_t, MaxSlots> FWaitingAtStart{};
    TBlockers FBlockers{};
    std::array<uint8_t, MaxSlots> FKinds{};
    std::array<TSlotPair, TileCount / 2> FPairs{};
    int32_t FPairCount = 0;
    int32_t FNumber = 0;
    int32_t FAttempts = 0;
    int64_t FDraws = 0;
    std::vector<uint8_t>* FBoundLog = nullptr;
};

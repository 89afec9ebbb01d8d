/*
 * Deals a board in attempts from one seeded sequence. Each attempt refills the pair pool and
 * places pairs one by one. For each pair it rescans the grid for open slots that are uncovered and
 * open on one side, draws two of them, and draws a pool entry for their kind. A failed attempt
 * turns every tile cell back into an open slot, and the next attempt goes on with the same
 * sequence. DealLiteral refuses bad layouts and numbers before any draw and rebuilds the free list
 * only after success.
 */
#include "LiteralDeal.h"

#include "LayoutCheck.h"
#include "MTmain.h"
#include "platform/Assert.h"

#include <algorithm>

bool TLiteralDeal::Run(int32_t Number, int32_t MaxAttempts)
{
    // Seeded once per Run, so the number fixes every attempt, not only the first.
    sgenrand(Number);
    bool dealt = false;
    for (int32_t attempt = 0; attempt < MaxAttempts && !dealt; ++attempt) {
        if (FTrace) {
            ++FTrace->Attempts;
            FTrace->Pairs.clear();
        }
        InitPairPool();
        dealt = true;
        // Once a pair fails, the cells are as before it and every later pair would fail the same
        // way without drawing, so the attempt can stop there.
        for (int pair = 0; pair < TileCount / 2 && dealt; ++pair)
            dealt = PlacePair();
        if (!dealt)
            ResetPlaced();
    }
    if (!dealt)
        return false;
    // A full deal uses every one of the TileCount / 2 pool entries.
    for (int32_t entry : FPairPool)
        ASSERT_MSG(entry == -1, "あれ？" + std::to_string(Number));
    return true;
}

void TLiteralDeal::InitPairPool()
{
    for (int32_t p = 0; p < static_cast<int32_t>(FPairPool.size()); ++p)
        FPairPool[static_cast<size_t>(p)] = p;
}

uint32_t TLiteralDeal::Draw(uint32_t n)
{
    if (FTrace)
        ++FTrace->Draws;
    return DrawIndex(n);
}

bool TLiteralDeal::IsDealtOrEmpty(int32_t X, int32_t Y, int32_t Z) const
{
    // Outside the grid counts as empty, and so does any cell that is not an open slot. Only open
    // slots not yet dealt block a neighbour.
    return InGrid(X, Y, Z) && FBoard.GetCell(X, Y, Z) != OpenSlot;
}

void TLiteralDeal::CollectCandidates(TXYZList& Candidates) const
{
    // Looks at rows y - 1 to y + 1 of one column, so a tile anchored half a step up or down also
    // blocks that side. It is called at x - 2 and x + 2 because a tile spans two columns.
    auto sideOpen = [&](int32_t x, int32_t y, int32_t z) {
        return IsDealtOrEmpty(x, y - 1, z) && IsDealtOrEmpty(x, y, z) &&
               IsDealtOrEmpty(x, y + 1, z);
    };
    auto uncovered = [&](int32_t x, int32_t y, int32_t z) {
        // Nothing lies above the top layer. Below it, any undealt slot in the 3 by 3 anchors on
        // the next layer up covers this one.
        if (z == GridZ - 1)
            return true;
        for (int32_t ax = x - 1; ax <= x + 1; ++ax)
            for (int32_t ay = y - 1; ay <= y + 1; ++ay)
                if (!IsDealtOrEmpty(ax, ay, z + 1))
                    return false;
        return true;
    };
    // Scanning in z, y, x order fixes the candidates' order, so the same draws pick the same
    // slots.
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (FBoard.GetCell(x, y, z) == OpenSlot &&
                    (sideOpen(x - 2, y, z) || sideOpen(x + 2, y, z)) && uncovered(x, y, z))
                    Candidates.Add(TXYZ(x, y, z));
}

bool TLiteralDeal::PlacePair()
{
    TXYZList candidates;
    CollectCandidates(candidates);
    const auto n = static_cast<uint32_t>(candidates.Count());
    // With fewer than two candidates the attempt fails without drawing.
    if (n < 2)
        return false;
    const uint32_t i = Draw(n);
    uint32_t j = Draw(n);
    // Redrawing always ends because n is at least 2, and every redraw uses up a word of the
    // sequence.
    while (j == i)
        j = Draw(n);
    uint32_t p = Draw(static_cast<uint32_t>(FPairPool.size()));
    // Used entries are redrawn from the whole pool, not from the entries left.
    while (FPairPool[p] == -1)
        p = Draw(static_cast<uint32_t>(FPairPool.size()));

    const int32_t kind = FPairPool[p] / 2 + 1;
    const TXYZ& first = candidates.Items(static_cast<int32_t>(i));
    const TXYZ& second = candidates.Items(static_cast<int32_t>(j));
    // Once given a kind, these cells are no longer open slots, so the next scan treats them as
    // dealt.
    FBoard.FCells[CellIndex(first.X, first.Y, first.Z)] = kind;
    FBoard.FCells[CellIndex(second.X, second.Y, second.Z)] = kind;
    FPairPool[p] = -1;
    if (FTrace)
        FTrace->Pairs.push_back({first, second, kind});
    return true;
}

void TLiteralDeal::ResetPlaced()
{
    std::replace_if(
        FBoard.FCells.begin(), FBoard.FCells.end(), [](int32_t cell) { return cell > 0; },
        OpenSlot);
}

void DealLiteral(TBoard& Board, int32_t Number, TDealTrace* Trace)
{
    ASSERT_MSG(Board.Count() == TileCount, "144個でないとだめよ");
    if (const auto problem = FindLayoutProblem(Board.Cells()))
        throw EDealRefused(LayoutProblemText(*problem));
    if (!IsDealableNumber(Number))
        throw EDealRefused(UndealableNumberText(Number));
    // Cleared so that Attempts and Draws count only this deal.
    if (Trace)
        *Trace = TDealTrace{};
    if (!TLiteralDeal(Board, Trace).Run(Number, MaxDealAttempts))
        throw EDealRefused(UnfinishedDealText());
    // Runs only after a full deal, because every refusal above throws first.
    Board.UpdateFreeList();
}

#pragma once
// The deal step by step: each pair rescans the whole grid for the slots that could be taken now.
// It plays the game backwards from the full layout, so the order of dealing is a solution.
// TBoard::Deal gives the same boards faster; this one is kept to check it against.

#include "poramina.h"

#include <array>

class TLiteralDeal
{
public:
    TLiteralDeal(TBoard& Board, TDealTrace* Trace) : FBoard(Board), FTrace(Trace) {}

    // Seeds the generator with Number and makes attempts until one deals every pair, or until
    // MaxAttempts attempts have failed; true when one succeeded.
    bool Run(int32_t Number, int32_t MaxAttempts);

private:
    void InitPairPool();
    bool PlacePair();
    void CollectCandidates(TXYZList& Candidates) const;
    void ResetPlaced();
    bool IsDealtOrEmpty(int32_t X, int32_t Y, int32_t Z) const;
    uint32_t Draw(uint32_t n);

    TBoard& FBoard;
    TDealTrace* FTrace;
    std::array<int32_t, TileCount / 2> FPairPool{};
};

// Everything TBoard::Deal does, with the checks, the bound on the attempts and the free list, but
// dealt step by step. When the bound is reached the board is left as the last attempt's reset
// left it.
void DealLiteral(TBoard& Board, int32_t Number, TDealTrace* Trace = nullptr);

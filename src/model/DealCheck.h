#pragma once
// Dealing many games and replaying each one as a player would, to prove every deal can be cleared.

#include "DealEngine.h"
#include "poramina.h"

#include <string>
#include <vector>

// A layout as read from its file, ready to be put on fresh boards.
struct TLayout
{
    TCells Cells{};
    int32_t Count = 0;

    static TLayout FromFile(const std::string& FileName);
    void ApplyTo(TBoard& Board) const { Board.Assign(Cells, Count); }
};

// Removes the dealt pairs in order through RemovePair: true when each pair is free when its turn
// comes and the results are 1 for every pair but the last and 2 for the last.
bool ReplayDeal(TBoard& Board, const TDealTrace& Trace);

// ReplayDeal's verdict for a board just dealt from the layout of Slots, worked out on the slot
// tables: a tile's neighbours are told when it leaves instead of the free list being rebuilt
// after every pair. The board is left as it is.
bool ReplayDealFast(const TSlotLayout& Slots, const TBoard& Board, const TDealTrace& Trace);

// Deals and replays one game on a fresh board; the trace, when given, gets the deal's.
bool CheckDeal(const TLayout& Layout, int32_t Number, TDealTrace* Trace = nullptr);

struct TCheckResult
{
    int64_t Checked = 0;
    int64_t Failed = 0;
    std::vector<int32_t> FirstFailures; // the first few failing numbers
    int32_t MostAttempts = 0;           // the most attempts any deal made, dealt or not
    int32_t MostAttemptsNumber = 0;     // the first number that made them
};

// Deals the numbers First to Last with Deal's engine and replays them the way ReplayDealFast
// does, in Workers shares that run side by side where the system can (Workers::RunShares). The
// result is the same for any number of workers, but for a worker that dies: it counts as one
// failure more.
TCheckResult CheckDealRange(const TLayout& Layout, int32_t First, int32_t Last, int Workers);

#pragma once
// How one layout is dealt, game after game. The first attempt deals the cells of value -1; when
// some cells of the layout hold tiles, a failed attempt turns them into open slots, and every
// later attempt deals on those slots together (LayoutCheck.h). Each of the two gets its slot
// tables and its engine.

#include "DealEngine.h"
#include "poramina.h"

#include <memory>

class TLayoutDeal
{
public:
    // For cells that FindLayoutProblem passes.
    explicit TLayoutDeal(const TCells& Cells);
    TLayoutDeal(const TLayoutDeal&) = delete;
    TLayoutDeal& operator=(const TLayoutDeal&) = delete;

    // Deals Number: true when an attempt succeeded within MaxDealAttempts.
    bool Run(int32_t Number);

    // The engine that made the last attempt of the last Run, and its slots.
    const TDealEngine& Engine() const { return *FLast; }
    const TSlotLayout& Slots() const { return FLast == FFirst.get() ? *FFirstSlots : *FLaterSlots; }

private:
    std::unique_ptr<TSlotLayout> FFirstSlots;
    std::unique_ptr<TDealEngine> FFirst;
    std::unique_ptr<TSlotLayout> FLaterSlots; // only when they differ from the first
    std::unique_ptr<TDealEngine> FLater;
    const TDealEngine* FLast = nullptr;
};

/*
 * Sets up one engine on the first attempt's slots and a second only when tile cells make the later
 * slots differ. Run tries the first engine once and then passes it to the second, and FLast
 * records which engine made the last attempt.
 */
#include "LayoutDeal.h"

#include "LayoutCheck.h"

TLayoutDeal::TLayoutDeal(const TCells& Cells)
{
    const TCells first = FirstAttemptSlots(Cells);
    const TCells later = LaterAttemptSlots(Cells);
    FFirstSlots = std::make_unique<TSlotLayout>(first);
    FFirst = std::make_unique<TDealEngine>(*FFirstSlots);
    // When the maps are equal there is no second engine, and FLast never leaves the first, so
    // Slots() never touches the empty FLaterSlots.
    if (later != first) {
        FLaterSlots = std::make_unique<TSlotLayout>(later);
        FLater = std::make_unique<TDealEngine>(*FLaterSlots);
    }
    FLast = FFirst.get();
}

bool TLayoutDeal::Run(int32_t Number)
{
    FLast = FFirst.get();
    if (!FLater)
        return FFirst->Run(Number, MaxDealAttempts);
    // A single attempt, because any failed attempt turns tile cells into slots and the first map
    // no longer applies.
    if (FFirst->Run(Number, 1))
        return true;
    FLast = FLater.get();
    return FLater->GoOn(*FFirst, MaxDealAttempts);
}

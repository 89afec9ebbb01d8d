#pragma once
// Whether a layout can be dealt at all. The deal keeps trying until an attempt succeeds, so a
// layout that can never succeed, or a number that makes the generator give zeros for ever, must
// be refused before it starts; what no check here sees is stopped by a bound on the attempts.
//
// What the deal takes as open slots: in its first attempt the cells of value -1. A failed
// attempt turns every cell above 0 into an open slot again, so from the second attempt on the
// cells that held tiles in the file are open slots too. Every other cell the deal leaves as it
// is and deals around, as if it were empty.

#include "poramina.h"

#include <optional>
#include <string>

enum class TLayoutProblem {
    WrongSlotCount,   // the open slots are not exactly 144
    TilesBesideSlots, // cells hold tiles beside 144 open slots: they would stay, or add slots
    SlotNeverFree,    // some slot can never become free
};

// The open slots of the deal's first attempt, and of its later ones: -1 there, 0 elsewhere.
TCells FirstAttemptSlots(const TCells& Cells);
TCells LaterAttemptSlots(const TCells& Cells);

// Whether some cell holds a value other than 0 and -1.
bool HoldsOtherValues(const TCells& Cells);

// The deal gives up after this many attempts. A layout that passes FindLayoutProblem may still
// be one that can never be dealt in pairs, although each slot can be taken away one at a time.
// Layouts that can be dealt need far fewer: over all million games, the turtle needs at most 6,
// the tests' flat and tower layouts 1 and 7, their random layouts at most 748, except for one
// that needs 966 on average and at most 10,603 in its first 20,000 games. Attempts behave like
// independent trials, so even that layout reaches this bound with a chance of about e^-100; a
// layout that can never be dealt reaches it in well under a second.
constexpr int32_t MaxDealAttempts = 100000;
std::string UnfinishedDealText();

// The message shown to the player for a problem.
std::string LayoutProblemText(TLayoutProblem Problem);

// Removes free slots (the nonzero cells) one at a time until none is left; true when every slot
// went. A slot freed stays free as others go, so the order of removal does not matter.
bool EverySlotCanBeFreed(const TCells& Cells);

// The layout's count field is checked by the deal itself; this looks at the cells. A layout with
// cells that hold tiles passes only when its first attempt is sure to fail (fewer than 144 cells
// of -1) and its later attempts find exactly 144 open slots.
std::optional<TLayoutProblem> FindLayoutProblem(const TCells& Cells);

// A number whose lower 31 bits are zero seeds a generator that gives only zeros.
bool IsDealableNumber(int32_t Number);
std::string UndealableNumberText(int32_t Number);

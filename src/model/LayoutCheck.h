#pragma once
// Whether a layout can be dealt at all. The deal keeps trying until an attempt succeeds, so a
// layout that can never succeed, or a number that makes the generator give zeros for ever, must
// be refused before it starts.

#include "poramina.h"

#include <optional>
#include <string>

enum class TLayoutProblem {
    WrongSlotCount, // the open slots are not exactly 144
    ForeignValue,   // a cell holds something other than an open slot or empty
    SlotNeverFree,  // some slot can never become free
};

// The message shown to the player for a problem.
std::string LayoutProblemText(TLayoutProblem Problem);

// Removes free slots one at a time until none is left; true when every slot went. A slot freed
// stays free as others go, so the order of removal does not matter.
bool EverySlotCanBeFreed(const TCells& Cells);

// The layout's count field is checked by the deal itself; this looks at the cells.
std::optional<TLayoutProblem> FindLayoutProblem(const TCells& Cells);

// A number whose lower 31 bits are zero seeds a generator that gives only zeros.
bool IsDealableNumber(int32_t Number);
std::string UndealableNumberText(int32_t Number);

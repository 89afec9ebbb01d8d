/*
 * Checks a layout's cells before the deal starts. It builds the open-slot maps that the deal sees
 * in its first and later attempts and counts their slots against TileCount. It then strips free
 * slots one at a time to see whether every slot can go. It also holds the messages for a refused
 * layout, a refused number and a deal that ran out of attempts. FindLayoutProblem is the only
 * function here that calls the others.
 */
#include "LayoutCheck.h"

#include <algorithm>
#include <vector>

std::string LayoutProblemText(TLayoutProblem Problem)
{
    switch (Problem) {
    case TLayoutProblem::WrongSlotCount:
        return "配置ファイルの空き位置がちょうど 144 個ではありません";
    case TLayoutProblem::TilesBesideSlots:
        return "配置ファイルに空き位置のほかに牌があります";
    case TLayoutProblem::SlotNeverFree:
        return "配置ファイルに取れない位置があります";
    }
    // Reached only for a value outside the enum, which gets an empty message.
    return {};
}

bool EverySlotCanBeFreed(const TCells& Cells)
{
    // Works on a copy so that clearing cells leaves the caller's layout untouched.
    TCells cells = Cells;
    std::vector<TXYZ> slots;
    for (int32_t z = 0; z < GridZ; ++z)
        for (int32_t y = 0; y < GridY; ++y)
            for (int32_t x = 0; x < GridX; ++x)
                if (cells[CellIndex(x, y, z)] != 0)
                    slots.emplace_back(x, y, z);
    // Each pass removes every slot that is free when it is reached, and the loop stops once a pass
    // removes nothing. A productive pass removes at least one slot, so there are at most as many
    // passes as slots.
    bool removed = true;
    while (removed && !slots.empty()) {
        removed = false;
        for (size_t i = 0; i < slots.size();) {
            const TXYZ s = slots[i];
            if (IsFreeCell(cells, s.X, s.Y, s.Z)) {
                cells[CellIndex(s.X, s.Y, s.Z)] = 0;
                // The last slot moves into place i and i is not advanced, so that moved slot is
                // checked in this same pass.
                slots[i] = slots.back();
                slots.pop_back();
                removed = true;
            } else {
                ++i;
            }
        }
    }
    return slots.empty();
}

std::optional<TLayoutProblem> FindLayoutProblem(const TCells& Cells)
{
    const TCells first = FirstAttemptSlots(Cells);
    const TCells later = LaterAttemptSlots(Cells);
    const auto firstSlots = std::count(first.begin(), first.end(), OpenSlot);
    const auto laterSlots = std::count(later.begin(), later.end(), OpenSlot);
    // Checked before the count so that 144 cells of -1 plus extra tile cells get this message. For
    // example, 144 slots plus 3 tiles gives first 144 and later 147. With 100 slots and 44 tiles,
    // first is 100, so this test fails and later's 144 passes the next test.
    if (laterSlots > firstSlots && firstSlots >= TileCount)
        return TLayoutProblem::TilesBesideSlots;
    if (laterSlots != TileCount)
        return TLayoutProblem::WrongSlotCount;
    // Uses the later slots because they are what any later attempt deals on; without tile cells
    // they equal the first slots.
    if (!EverySlotCanBeFreed(later))
        return TLayoutProblem::SlotNeverFree;
    return std::nullopt;
}

TCells FirstAttemptSlots(const TCells& Cells)
{
    TCells slots{};
    std::transform(Cells.begin(), Cells.end(), slots.begin(),
                   [](int32_t cell) { return cell == OpenSlot ? OpenSlot : 0; });
    return slots;
}

TCells LaterAttemptSlots(const TCells& Cells)
{
    TCells slots{};
    std::transform(Cells.begin(), Cells.end(), slots.begin(),
                   [](int32_t cell) { return cell == OpenSlot || cell > 0 ? OpenSlot : 0; });
    return slots;
}

bool HoldsOtherValues(const TCells& Cells)
{
    return std::any_of(Cells.begin(), Cells.end(),
                       [](int32_t cell) { return cell != 0 && cell != OpenSlot; });
}

bool IsDealableNumber(int32_t Number)
{
    // Keeps only the 31 bits that sgenrand uses, so INT32_MIN (0x80000000) is refused just like 0.
    return (static_cast<uint32_t>(Number) & 0x7fffffffU) != 0;
}

std::string UndealableNumberText(int32_t Number)
{
    return "ゲーム番号 " + std::to_string(Number) + " では配れません";
}

std::string UnfinishedDealText()
{
    return "配置ファイルの牌を 2 枚ずつ配りきれません (" + std::to_string(MaxDealAttempts) +
           " 回試しました)";
}

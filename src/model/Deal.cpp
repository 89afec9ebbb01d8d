#include "LayoutCheck.h"
#include "LayoutDeal.h"
#include "platform/Assert.h"

#include <optional>

namespace {
// A game loads the same layout every time, so its verdict and its slot tables are worked out
// once and kept until a board with other cells comes to be dealt. Like the generator, this is
// one state for the process, used only by the deal.
struct TDealtLayout
{
    TCells Cells{};
    std::optional<TLayoutProblem> Problem;
    bool OtherValues = false;
    std::unique_ptr<TLayoutDeal> Deal;
};

TDealtLayout& LayoutOf(const TCells& cells)
{
    static std::unique_ptr<TDealtLayout> last;
    if (last && last->Cells == cells)
        return *last;
    auto layout = std::make_unique<TDealtLayout>();
    layout->Cells = cells;
    layout->Problem = FindLayoutProblem(cells);
    layout->OtherValues = HoldsOtherValues(cells);
    if (!layout->Problem)
        layout->Deal = std::make_unique<TLayoutDeal>(cells);
    last = std::move(layout);
    return *last;
}
} // namespace

void TBoard::Deal(int32_t Number, TDealTrace* Trace)
{
    ASSERT_MSG(FCount == TileCount, "144個でないとだめよ");
    // The deal tries until an attempt succeeds, so whatever could never succeed is refused first.
    TDealtLayout& layout = LayoutOf(FCells);
    if (layout.Problem)
        throw EDealRefused(LayoutProblemText(*layout.Problem));
    if (!IsDealableNumber(Number))
        throw EDealRefused(UndealableNumberText(Number));

    TLayoutDeal& deal = *layout.Deal;
    const bool dealt = deal.Run(Number);
    if (Trace)
        deal.Engine().WriteTrace(*Trace);
    // The board is as it was: the engine deals on its own tables.
    if (!dealt)
        throw EDealRefused(UnfinishedDealText());
    const TSlotLayout& slots = deal.Slots();
    for (int32_t slot = 0; slot < slots.SlotCount(); ++slot)
        FCells[static_cast<size_t>(slots.CellOf(slot))] = deal.Engine().KindOf(slot);
    // Now every slot holds a tile and, in a plain layout, nothing else does, so the free tiles
    // are the slots that were free with every slot present: the list UpdateFreeList would build.
    // Cells that the deal dealt around count as tiles in play, so with those it is built anew.
    if (layout.OtherValues)
        UpdateFreeList();
    else if (FFreeList)
        *FFreeList = slots.FreeListAtStart();
    else
        FFreeList = std::make_unique<TXYZList>(slots.FreeListAtStart());
}

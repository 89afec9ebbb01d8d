#include "DealEngine.h"
#include "LayoutCheck.h"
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
    std::unique_ptr<TSlotLayout> Slots;
    std::unique_ptr<TDealEngine> Engine;
};

const TDealtLayout& LayoutOf(const TCells& cells)
{
    static std::unique_ptr<TDealtLayout> last;
    if (last && last->Cells == cells)
        return *last;
    auto layout = std::make_unique<TDealtLayout>();
    layout->Cells = cells;
    layout->Problem = FindLayoutProblem(cells);
    if (!layout->Problem) {
        layout->Slots = std::make_unique<TSlotLayout>(cells);
        layout->Engine = std::make_unique<TDealEngine>(*layout->Slots);
    }
    last = std::move(layout);
    return *last;
}
} // namespace

void TBoard::Deal(int32_t Number, TDealTrace* Trace)
{
    ASSERT_MSG(FCount == TileCount, "144個でないとだめよ");
    // The deal tries until an attempt succeeds, so whatever could never succeed is refused first.
    const TDealtLayout& layout = LayoutOf(FCells);
    if (layout.Problem)
        throw EDealRefused(LayoutProblemText(*layout.Problem));
    if (!IsDealableNumber(Number))
        throw EDealRefused(UndealableNumberText(Number));

    TDealEngine& engine = *layout.Engine;
    engine.Run(Number);
    const TSlotLayout& slots = *layout.Slots;
    for (int32_t slot = 0; slot < slots.SlotCount(); ++slot)
        FCells[static_cast<size_t>(slots.CellOf(slot))] = engine.KindOf(slot);
    if (Trace)
        engine.WriteTrace(*Trace);
    // Now every slot holds a tile and nothing else does, so the free tiles are the slots that
    // were free with every slot present: the list UpdateFreeList would build.
    if (FFreeList)
        *FFreeList = slots.FreeListAtStart();
    else
        FFreeList = std::make_unique<TXYZList>(slots.FreeListAtStart());
}

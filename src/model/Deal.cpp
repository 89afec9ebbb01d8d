#include "LayoutCheck.h"
#include "LiteralDeal.h"
#include "platform/Assert.h"

void TBoard::Deal(int32_t Number, TDealTrace* Trace)
{
    ASSERT_MSG(FCount == TileCount, "144個でないとだめよ");
    // The deal tries until an attempt succeeds, so whatever could never succeed is refused first.
    if (const auto problem = FindLayoutProblem(FCells))
        throw EDealRefused(LayoutProblemText(*problem));
    if (!IsDealableNumber(Number))
        throw EDealRefused(UndealableNumberText(Number));
    if (Trace)
        *Trace = TDealTrace{};
    TLiteralDeal(*this, Trace).Run(Number);
    UpdateFreeList();
}

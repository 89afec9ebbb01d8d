#include "DealCheck.h"

#include "LayoutCheck.h"
#include "LayoutDeal.h"
#include "platform/Assert.h"
#include "platform/Workers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

namespace {
constexpr size_t MaxReportedFailures = 10;

// ReplayDeal's verdict on slot numbers. PairAt(i) gives the slots of the i-th pair (NoSlot for
// a place that holds no tile) and KindOf(slot) the kind dealt there; every slot holds a tile.
//
// RemovePair's answers need not be worked out: a pair that is not the last must leave tiles
// behind, and when the next pair is two free tiles of one kind the answer was "play on";
// otherwise the next pair fails here anyway. So the replay holds when every pair is two free
// tiles of one kind and the last one empties the board.
template <typename TPairAt, typename TKindOf>
bool ReplaySlots(const TSlotLayout& slots, size_t pairCount, TPairAt pairAt, TKindOf kindOf)
{
    const int32_t slotCount = slots.SlotCount();
    // A tile is free while its counters let it be. A tile that leaves was free, with nothing on
    // it; the top counter it is given then keeps it from being free again.
    TBlockers blockers = slots.BlockersAtStart();
    auto isFree = [&](int32_t slot) { return IsUnblocked(blockers[static_cast<size_t>(slot)]); };
    auto leave = [&](int32_t slot) {
        blockers[static_cast<size_t>(slot)] += BlockedForGood << TopShift;
        const TDependent* end = slots.DependentsEnd(slot);
        for (const TDependent* at = slots.DependentsBegin(slot); at != end; ++at)
            blockers[at->Slot] -= 1U << at->Shift;
    };

    int32_t left = slotCount;
    for (size_t i = 0; i < pairCount; ++i) {
        const auto [a, b] = pairAt(i);
        if (a == NoSlot || b == NoSlot || a == b || !isFree(a) || !isFree(b) ||
            kindOf(a) != kindOf(b))
            return false;
        leave(a);
        leave(b);
        left -= 2;
    }
    return left == 0;
}

// One number, dealt as Deal deals it and replayed: whether the deal was made and holds, and how
// many attempts it took.
struct TNumberCheck
{
    bool Held = false;
    int32_t Attempts = 0;
};

// Deals each number with the engine that Deal uses and replays it on the slot tables. A layout
// with cells that the deal dealt around is dealt and replayed on a board instead: those cells
// block in play, which the slot tables do not know.
TCheckResult CheckNumbers(const TLayout& layout, int32_t first, int32_t last, int32_t step)
{
    // A layout that Deal refuses fails every number; no slot tables are made for it.
    const bool dealable = layout.Count == TileCount && !FindLayoutProblem(layout.Cells);
    const bool plain = dealable && !HoldsOtherValues(layout.Cells);
    std::unique_ptr<TLayoutDeal> deal;
    if (plain)
        deal = std::make_unique<TLayoutDeal>(layout.Cells);
    auto check = [&](int32_t number) -> TNumberCheck {
        if (!dealable || !IsDealableNumber(number))
            return {};
        if (!plain) {
            TDealTrace trace;
            const bool held = CheckDeal(layout, number, &trace);
            return {held, trace.Attempts};
        }
        bool dealt = false;
        try {
            dealt = deal->Run(number);
        } catch (const std::exception&) {
            return {};
        }
        const TDealEngine& engine = deal->Engine();
        const auto& pairs = engine.Pairs();
        const bool held =
            dealt && ReplaySlots(
                         deal->Slots(), pairs.size(),
                         [&](size_t i) {
                             return std::pair<int32_t, int32_t>(pairs[i].First, pairs[i].Second);
                         },
                         [&](int32_t slot) { return engine.KindOf(slot); });
        return {held, engine.Attempts()};
    };

    TCheckResult result;
    for (int64_t number = first; number <= last; number += step) {
        ++result.Checked;
        const TNumberCheck checked = check(static_cast<int32_t>(number));
        if (checked.Attempts > result.MostAttempts) {
            result.MostAttempts = checked.Attempts;
            result.MostAttemptsNumber = static_cast<int32_t>(number);
        }
        if (!checked.Held) {
            ++result.Failed;
            if (result.FirstFailures.size() < MaxReportedFailures)
                result.FirstFailures.push_back(static_cast<int32_t>(number));
        }
    }
    return result;
}

// The share of one worker adds up in the total. Its first failures join the others' and are put
// in order in the end by NameFirstFailures.
void AddShare(TCheckResult& total, const TCheckResult& share)
{
    total.Checked += share.Checked;
    total.Failed += share.Failed;
    // Of two games with as many attempts, the smaller number is named.
    if (share.MostAttempts > total.MostAttempts ||
        (share.MostAttempts == total.MostAttempts &&
         share.MostAttemptsNumber < total.MostAttemptsNumber)) {
        total.MostAttempts = share.MostAttempts;
        total.MostAttemptsNumber = share.MostAttemptsNumber;
    }
    total.FirstFailures.insert(total.FirstFailures.end(), share.FirstFailures.begin(),
                               share.FirstFailures.end());
}

// Each share holds its own first failures, so the first of all are among them.
void NameFirstFailures(TCheckResult& total)
{
    std::sort(total.FirstFailures.begin(), total.FirstFailures.end());
    if (total.FirstFailures.size() > MaxReportedFailures)
        total.FirstFailures.resize(MaxReportedFailures);
}

// What a share sends back from its worker: its result with the failures in a fixed array, so
// that the bytes of the record are all there is to it.
struct TShareReport
{
    int64_t Checked = 0; // -1: the share stopped on an exception
    int64_t Failed = 0;
    int32_t MostAttempts = 0;
    int32_t MostAttemptsNumber = 0;
    int32_t Failures[MaxReportedFailures] = {};
    int32_t FailureCount = 0;
};

std::string CheckShare(const TLayout& layout, int32_t first, int32_t last, int step)
{
    TShareReport report;
    try {
        const TCheckResult result = CheckNumbers(layout, first, last, step);
        report.Checked = result.Checked;
        report.Failed = result.Failed;
        report.MostAttempts = result.MostAttempts;
        report.MostAttemptsNumber = result.MostAttemptsNumber;
        for (int32_t number : result.FirstFailures)
            report.Failures[report.FailureCount++] = number;
    } catch (const std::exception&) {
        report.Checked = -1;
    }
    return std::string(reinterpret_cast<const char*>(&report), sizeof report);
}

// The share's result, or nullopt for a worker that died or stopped.
std::optional<TCheckResult> ShareResult(const std::optional<std::string>& sent)
{
    TShareReport report;
    if (!sent || sent->size() != sizeof report)
        return std::nullopt;
    std::memcpy(&report, sent->data(), sizeof report);
    if (report.Checked < 0 || report.FailureCount < 0 ||
        report.FailureCount > static_cast<int32_t>(MaxReportedFailures))
        return std::nullopt;
    TCheckResult result;
    result.Checked = report.Checked;
    result.Failed = report.Failed;
    result.MostAttempts = report.MostAttempts;
    result.MostAttemptsNumber = report.MostAttemptsNumber;
    result.FirstFailures.assign(report.Failures, report.Failures + report.FailureCount);
    return result;
}

// Worker w takes the numbers First + w, First + w + Workers, ...: neighbouring numbers cost about
// the same, so the shares end together.
TCheckResult CheckShares(const TLayout& layout, int32_t first, int32_t last, int workers)
{
    const int shares = static_cast<int>(std::min<int64_t>(workers, int64_t{last} - first + 1));
    const auto sent = Workers::RunShares(
        shares, [&](int w) { return CheckShare(layout, first + w, last, workers); });
    TCheckResult total;
    for (const auto& share : sent) {
        if (const auto result = ShareResult(share))
            AddShare(total, *result);
        else
            total.Failed += 1; // a worker that died proves nothing about its numbers
    }
    NameFirstFailures(total);
    return total;
}
} // namespace

TLayout TLayout::FromFile(const std::string& FileName)
{
    TBoard board;
    board.LoadFromFile(FileName);
    return TLayout{board.Cells(), board.Count()};
}

bool ReplayDeal(TBoard& Board, const TDealTrace& Trace)
{
    for (size_t i = 0; i < Trace.Pairs.size(); ++i) {
        const TDealtPair& pair = Trace.Pairs[i];
        if (!Board.IsFree(pair.First.X, pair.First.Y, pair.First.Z) ||
            !Board.IsFree(pair.Second.X, pair.Second.Y, pair.Second.Z))
            return false;
        const int32_t expected = i + 1 == Trace.Pairs.size() ? RemoveBoardEmpty : RemovePlayOn;
        if (Board.RemovePair(pair.First, pair.Second) != expected)
            return false;
    }
    return Board.Count() == 0;
}

bool ReplayDealFast(const TSlotLayout& Slots, const TBoard& Board, const TDealTrace& Trace)
{
    ASSERT_PLAIN(Board.Count() == Slots.SlotCount());
    std::array<int32_t, MaxSlots> kinds{};
    for (int32_t slot = 0; slot < Slots.SlotCount(); ++slot) {
        kinds[static_cast<size_t>(slot)] = Board.Cells()[static_cast<size_t>(Slots.CellOf(slot))];
        ASSERT_PLAIN(kinds[static_cast<size_t>(slot)] > 0);
    }
    return ReplaySlots(
        Slots, Trace.Pairs.size(),
        [&](size_t i) {
            const TDealtPair& pair = Trace.Pairs[i];
            return std::pair(Slots.SlotAt(pair.First), Slots.SlotAt(pair.Second));
        },
        [&](int32_t slot) { return kinds[static_cast<size_t>(slot)]; });
}

bool CheckDeal(const TLayout& Layout, int32_t Number, TDealTrace* Trace)
{
    TBoard board;
    TDealTrace own;
    TDealTrace& trace = Trace ? *Trace : own;
    Layout.ApplyTo(board);
    try {
        board.Deal(Number, &trace);
    } catch (const std::exception&) {
        return false;
    }
    return trace.Pairs.size() == TileCount / 2 && ReplayDeal(board, trace);
}

TCheckResult CheckDealRange(const TLayout& Layout, int32_t First, int32_t Last, int Workers)
{
    if (Workers <= 1)
        return CheckNumbers(Layout, First, Last, 1);
    return CheckShares(Layout, First, Last, Workers);
}

// The deal of dragon.pzl over the games 1 to 10,000: the generator alone drawing the same words
// (the floor no deal can beat), Deal through the engine, the deal step by step, and the check
// that poramina-deal --check makes of each game. Then all million games on every processor: the
// check as poramina-deal --check makes it, against the generator's floor spread the same way.

#include "DealCheck.h"
#include "DealEngine.h"
#include "LayoutCheck.h"
#include "LiteralDeal.h"
#include "MTmain.h"
#include "Ratios.h"
#include "platform/Workers.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>

namespace {
constexpr int32_t Games = 10000;
constexpr int32_t AllGames = 1000000;

// The layout, and every bound each game draws an index below, in order.
struct TDealWork
{
    TLayout Layout;
    std::vector<uint8_t> Bounds;
    std::vector<size_t> GameEnd; // Bounds[GameEnd[n - 1] .. GameEnd[n]) belong to game n
};

const TDealWork& Work()
{
    static const TDealWork work = [] {
        TDealWork w;
        w.Layout = TLayout::FromFile(LAYOUT_FILE);
        if (w.Layout.Count != TileCount || FindLayoutProblem(w.Layout.Cells)) {
            std::fprintf(stderr, "poramina-bench: %s cannot be dealt\n", LAYOUT_FILE);
            std::exit(2);
        }
        const TSlotLayout slots(w.Layout.Cells);
        TDealEngine engine(slots);
        engine.LogBounds(&w.Bounds);
        w.GameEnd.push_back(0);
        for (int32_t number = 1; number <= Games; ++number) {
            engine.Run(number, MaxDealAttempts);
            w.GameEnd.push_back(w.Bounds.size());
            if (static_cast<int64_t>(w.GameEnd[number] - w.GameEnd[number - 1]) != engine.Draws()) {
                std::fprintf(stderr, "poramina-bench: game %d logged the wrong draws\n", number);
                std::exit(2);
            }
        }
        return w;
    }();
    return work;
}

void CountDeals(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * Games);
    state.counters["per_game"] = benchmark::Counter(
        Games, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BenchFloor(benchmark::State& state)
{
    const TDealWork& work = Work();
    for (auto _ : state) {
        uint32_t sum = 0;
        const uint8_t* bound = work.Bounds.data();
        for (int32_t number = 1; number <= Games; ++number) {
            sgenrand(number);
            for (const uint8_t* end = work.Bounds.data() + work.GameEnd[number]; bound != end;
                 ++bound)
                sum += IndexFromWord(genrand_word(), *bound);
        }
        benchmark::DoNotOptimize(sum);
    }
    CountDeals(state);
}

// What a game does: a board with the layout's cells, dealt.
void BenchEngine(benchmark::State& state)
{
    const TDealWork& work = Work();
    TBoard board;
    for (auto _ : state) {
        for (int32_t number = 1; number <= Games; ++number) {
            work.Layout.ApplyTo(board);
            board.Deal(number);
        }
        benchmark::DoNotOptimize(board.Cells().data());
    }
    CountDeals(state);
}

// The engine by itself, without the board around it.
void BenchEngineAlone(benchmark::State& state)
{
    const TSlotLayout slots(Work().Layout.Cells);
    TDealEngine engine(slots);
    for (auto _ : state) {
        for (int32_t number = 1; number <= Games; ++number)
            engine.Run(number, MaxDealAttempts);
        benchmark::DoNotOptimize(engine.Pairs().data());
    }
    CountDeals(state);
}

// The deal as written, step by step, and the free list after it; the layout checks that Deal
// adds are left out.
void BenchLiteral(benchmark::State& state)
{
    const TDealWork& work = Work();
    TBoard board;
    for (auto _ : state) {
        for (int32_t number = 1; number <= Games; ++number) {
            work.Layout.ApplyTo(board);
            TLiteralDeal(board, nullptr).Run(number, MaxDealAttempts);
            board.UpdateFreeList();
        }
        benchmark::DoNotOptimize(board.Cells().data());
    }
    CountDeals(state);
}

// What poramina-deal --check does for each game, in this process alone.
void BenchCheck(benchmark::State& state)
{
    const TDealWork& work = Work();
    int64_t failed = 0;
    for (auto _ : state)
        failed += CheckDealRange(work.Layout, 1, Games, 1).Failed;
    if (failed != 0)
        state.SkipWithError("a game failed its check");
    CountDeals(state);
}

// The floor for the games First, First + Step, ... up to AllGames. Game n draws as many words, with
// the same bounds, as game 1 + (n - 1) mod Games: those of a million games would not fit in
// memory, and the counts of words are spread alike.
uint32_t FloorOfShare(int32_t first, int32_t step)
{
    const TDealWork& work = Work();
    uint32_t sum = 0;
    for (int32_t number = first; number <= AllGames; number += step) {
        const size_t game = static_cast<size_t>((number - 1) % Games);
        sgenrand(number);
        const uint8_t* end = work.Bounds.data() + work.GameEnd[game + 1];
        for (const uint8_t* bound = work.Bounds.data() + work.GameEnd[game]; bound != end; ++bound)
            sum += IndexFromWord(genrand_word(), *bound);
    }
    return sum;
}

// The CPU time that the children this process has waited for have used, in seconds.
double ChildrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Besides the real time: the workers' CPU time per iteration, which depends less on what else
// the machine runs.
void CountAllGames(benchmark::State& state, double workerCpuSeconds)
{
    state.SetItemsProcessed(state.iterations() * AllGames);
    state.counters["workers"] = Workers::ProcessorCount();
    state.counters["worker_cpu_s"] =
        benchmark::Counter(workerCpuSeconds, benchmark::Counter::kAvgIterations);
}

void BenchFloorAllCores(benchmark::State& state)
{
    Work();
    const int workers = Workers::ProcessorCount();
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state) {
        const auto sums = Workers::RunShares(
            workers, [&](int w) { return std::to_string(FloorOfShare(1 + w, workers)); });
        for (const auto& sum : sums)
            if (!sum)
                state.SkipWithError("a worker of the floor died");
        benchmark::DoNotOptimize(sums.data());
    }
    CountAllGames(state, ChildrenCpuSeconds() - cpuBefore);
}

void BenchCheckAllCores(benchmark::State& state)
{
    const TLayout& layout = Work().Layout;
    int64_t failed = 0;
    const double cpuBefore = ChildrenCpuSeconds();
    for (auto _ : state)
        failed += CheckDealRange(layout, 1, AllGames, Workers::ProcessorCount()).Failed;
    if (failed != 0)
        state.SkipWithError("a game failed its check");
    CountAllGames(state, ChildrenCpuSeconds() - cpuBefore);
}

void Register()
{
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Deal/Floor", BenchFloor)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Deal/Engine", BenchEngine)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Deal/EngineAlone", BenchEngineAlone)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Deal/Literal", BenchLiteral)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("Check/DealAndReplay", BenchCheck)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("AllCores/Floor", BenchFloorAllCores)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    RegisterBenchmark("AllCores/Check", BenchCheckAllCores)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

const bool Registered =
    (Register(), AddRatioTarget({"deal: engine / floor", "Deal/Engine", "Deal/Floor", 4, true}),
     AddRatioTarget({"deal: literal / engine", "Deal/Literal", "Deal/Engine", 30, false}),
     AddRatioTarget(
         {"check / floor, all cores", "AllCores/Check", "AllCores/Floor", 4, true, true}));
} // namespace

// poramina-bench: Google Benchmark's table, then the ratios that the targets are stated in.

#include "Ratios.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace {
std::vector<TRatioTarget>& Targets()
{
    static std::vector<TRatioTarget> targets;
    return targets;
}

// The console table as usual, noting each benchmark's CPU and real time per iteration on the way.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal, as Google Benchmark's own console reporter does by default.
    TRatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& Runs) override
    {
        ConsoleReporter::ReportRuns(Runs);
        for (const Run& run : Runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            TTotal& total = FTotals[run.run_name.function_name];
            total.CpuSeconds += run.cpu_accumulated_time;
            total.RealSeconds += run.real_accumulated_time;
            total.Iterations += static_cast<double>(run.iterations);
        }
    }

    // Seconds of CPU time, or of real time, per iteration, or a negative number for a benchmark
    // that did not run.
    double PerIteration(const std::string& Name, bool WallClock) const
    {
        const auto found = FTotals.find(Name);
        if (found == FTotals.end())
            return -1;
        const TTotal& total = found->second;
        return (WallClock ? total.RealSeconds : total.CpuSeconds) / total.Iterations;
    }

private:
    struct TTotal
    {
        double CpuSeconds = 0;
        double RealSeconds = 0;
        double Iterations = 0;
    };
    std::map<std::string, TTotal> FTotals;
};

// Prints one line per target; false when a measured ratio misses its target.
bool PrintRatios(const TRatioReporter& reporter)
{
    bool allMet = true;
    std::printf("\nRatios of CPU time per iteration (real time where marked), measured in this "
                "run:\n");
    for (const TRatioTarget& t : Targets()) {
        const double numerator = reporter.PerIteration(t.Numerator, t.WallClock);
        const double denominator = reporter.PerIteration(t.Denominator, t.WallClock);
        if (numerator < 0 || denominator <= 0) {
            std::printf("  %-28s not measured (%s and %s must both run)\n", t.What.c_str(),
                        t.Numerator.c_str(), t.Denominator.c_str());
            continue;
        }
        const double ratio = numerator / denominator;
        const bool met = t.AtMost ? ratio <= t.Bound : ratio >= t.Bound;
        allMet = allMet && met;
        std::printf("  %-28s %8.2f   target %s %g   %s%s\n", t.What.c_str(), ratio,
                    t.AtMost ? "at most" : "at least", t.Bound, met ? "met" : "MISSED",
                    t.WallClock ? "   (real time)" : "");
    }
    return allMet;
}
} // namespace

bool AddRatioTarget(const TRatioTarget& Target)
{
    Targets().push_back(Target);
    return true;
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return PrintRatios(reporter) ? 0 : 1;
}

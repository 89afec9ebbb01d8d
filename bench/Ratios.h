#pragma once
// Targets that relate two benchmarks of the same run: one's time per iteration must be at most
// (or at least) so many times the other's. Every benchmark file registers its own; poramina-bench
// prints the ratios after the table and fails when one that was measured misses its target.

#include <string>

struct TRatioTarget
{
    std::string What;      // how the summary names the ratio, such as "engine / floor"
    std::string Numerator; // benchmark names as registered
    std::string Denominator;
    double Bound = 1;
    bool AtMost = true;     // false: the ratio must be at least Bound
    bool WallClock = false; // the real time of both: work that runs in other processes
};

// Returns true, so that a file can register at namespace scope.
bool AddRatioTarget(const TRatioTarget& Target);

/*
 * Keeps one shared 64-bit Mersenne Twister that Randomize reseeds from the clock and Random draws
 * from.
 */
#include "platform/Random.h"

#include <chrono>
#include <random>

namespace {
std::mt19937_64& Engine()
{
    static std::mt19937_64 engine;
    return engine;
}
} // namespace

void Randomize()
{
    Engine().seed(static_cast<uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count()));
}

int32_t Random(int32_t Range)
{
    return std::uniform_int_distribution<int32_t>(0, Range - 1)(Engine());
}

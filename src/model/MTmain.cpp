/*
 * Keeps one MT19937 state in file-scope variables. sgenrand fills the state, Refill regenerates
 * all N words at once, and genrand_word tempers one word per call, refilling when the words run
 * out. Drawing before any seeding first seeds with DefaultSeed.
 */
#include "MTmain.h"

namespace {
constexpr int N = 624;
constexpr int M = 397;
constexpr uint32_t MatrixA = 0x9908b0dfU;
constexpr uint32_t UpperMask = 0x80000000U;
constexpr uint32_t LowerMask = 0x7fffffffU;
constexpr int32_t DefaultSeed = 4357;

uint32_t mt[N];
// N means every word is used up, and N + 1 means the state was never seeded.
int mti = N + 1; // N + 1: never seeded

inline uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far)
{
    // Joins the top bit of one word with the lower 31 bits of the next, then mixes in the word M
    // places on.
    const uint32_t y = (upper & UpperMask) | (lower & LowerMask);
    return far ^ (y >> 1) ^ ((y & 1U) ? MatrixA : 0U);
}

void Refill()
{
    if (mti == N + 1)
        sgenrand(DefaultSeed);
    int k = 0;
    for (; k < N - M; ++k)
        mt[k] = Twist(mt[k], mt[k + 1], mt[k + M]);
    // Here k + M passes the end, so the index wraps back by N.
    for (; k < N - 1; ++k)
        mt[k] = Twist(mt[k], mt[k + 1], mt[k + M - N]);
    mt[N - 1] = Twist(mt[N - 1], mt[0], mt[M - 1]);
    mti = 0;
}
} // namespace

extern "C" void sgenrand(int32_t seed)
{
    mt[0] = static_cast<uint32_t>(seed) & LowerMask;
    for (int i = 1; i < N; ++i)
        mt[i] = 69069U * mt[i - 1];
    mti = N;
}

uint32_t genrand_word()
{
    if (mti >= N)
        Refill();
    uint32_t y = mt[mti++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680U;
    y ^= (y << 15) & 0xefc60000U;
    y ^= y >> 18;
    return y;
}

extern "C" double genrand()
{
    // Dividing by 2^32 is exact in a double, so the largest word still gives a result below 1.
    return static_cast<double>(genrand_word()) * (1.0 / 4294967296.0);
}

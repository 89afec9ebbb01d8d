#pragma once
// The Mersenne Twister MT19937 with the multiplicative seeding by 69069. Every deal draws from it,
// so its exact sequence is what makes a game number reproducible. One state for the whole process.

#include <cstdint>

// Both functions are exported by name from every program that deals.
#ifdef _WIN32
#define MT_EXPORT __declspec(dllexport)
#else
#define MT_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {
// Restarts the sequence from a seed; the top bit of the seed is ignored.
MT_EXPORT void sgenrand(int32_t seed);
// The next output as a double in [0, 1): exactly y / 2^32 for the tempered word y.
MT_EXPORT double genrand();
}

// The next tempered 32-bit word; genrand() is this word divided by 2^32.
uint32_t genrand_word();

// An index below n drawn from the next word: floor(genrand() * n), computed exactly in integers.
inline uint32_t IndexFromWord(uint32_t word, uint32_t n)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(word) * n) >> 32);
}

inline uint32_t DrawIndex(uint32_t n)
{
    return IndexFromWord(genrand_word(), n);
}

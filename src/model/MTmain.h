#pragma once
// The Mersenne Twister MT19937 with the multiplicative seeding by 69069. Every deal draws from it,
// so its exact sequence is what makes a game number reproducible. One state for the whole process.

#include <cstdint>

extern "C" {
// Restarts the sequence from a seed; the top bit of the seed is ignored.
__attribute__((visibility("default"))) void sgenrand(int32_t seed);
// The next output as a double in [0, 1): exactly y / 2^32 for the tempered word y.
__attribute__((visibility("default"))) double genrand();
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

#pragma once
// The run-time pseudo-random generator for random game numbers, apart from the deal's generator.

#include <cstdint>

// Seeds from the high-resolution clock.
void Randomize();
// A uniform draw from 0 to Range - 1.
int32_t Random(int32_t Range);

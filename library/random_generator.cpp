/*
 * Both kinds of draw advance the same state word: from 0 it becomes 1, then 22695478, so Next(10)
 * gives 1, then 8.
 */
#include "library/random_generator.h"

uint64 LcgRandomGenerator::Next64() {
    state = state * kMultiplier + kIncrement;  // wraps modulo 2^64
    return state;
}

uint32 LcgRandomGenerator::Next(uint32 n) {
    uint64 value = Next64();
    if (n == 0) return 0;
    return static_cast<uint32>(value % n);
}

int LcgRandomGenerator::GetState(void** out) {
    if (out) *out = &state;
    return static_cast<int>(sizeof state);
}

// Pseudo-random numbers behind an abstract interface.
//
// LcgRandomGenerator is a 64-bit linear congruential generator: each draw
// steps state = state * 22695477 + 1 (mod 2^64) and returns the new state, or
// the new state modulo a bound. It starts from state 0, so an unseeded
// generator gives the same sequence on every run; callers seed it by writing
// the state through GetState. No locking: each generator is used by one thread.
#ifndef ZARKEL_LIBRARY_RANDOM_GENERATOR_H
#define ZARKEL_LIBRARY_RANDOM_GENERATOR_H

#include "library/types.h"

class RandomGenerator {
public:
    virtual ~RandomGenerator() {}
    virtual void Initialize() = 0;
    virtual void Release() = 0;
    // One step; returns the new 64-bit value.
    virtual uint64 Next64() = 0;
    // One step; returns a value in 0..n-1 (0 for n = 0).
    virtual uint32 Next(uint32 n) = 0;
    // Stores the address of the generator's state through `state`; returns
    // the state's size in bytes.
    virtual int GetState(void** state) = 0;
};

class LcgRandomGenerator : public RandomGenerator {
public:
    static constexpr uint64 kMultiplier = 22695477;
    static constexpr uint64 kIncrement = 1;

    LcgRandomGenerator() : state(0) {}

    // Nothing to set up or release: the state is kept as it is.
    void Initialize() override {}
    void Release() override {}
    uint64 Next64() override;
    // The new state modulo n as a 64-bit remainder. n = 0 still steps the
    // state and gives 0 rather than dividing by zero.
    uint32 Next(uint32 n) override;
    // The 8-byte state, little-endian (low 32 bits first); returns 8.
    int GetState(void** out) override;

private:
    uint64 state;
};

#endif

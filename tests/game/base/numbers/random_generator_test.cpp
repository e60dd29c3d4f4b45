#include <gtest/gtest.h>

#include <cstring>

#include "library/random_generator.h"

namespace {

// States of the generator from state 0: s(k+1) = s(k) * 22695477 + 1 mod 2^64.
const uint64 kStates[] = {1ull, 22695478ull, 515084698953007ull, 13303939481748276412ull};

TEST(LcgRandomGenerator, Next64FollowsTheSequenceFromStateZero) {
    LcgRandomGenerator g;
    g.Initialize();  // changes nothing: an unseeded generator always starts at 0
    for (uint64 expected : kStates) EXPECT_EQ(g.Next64(), expected);
}

TEST(LcgRandomGenerator, NextReturnsTheNewStateModuloTheBound) {
    const struct {
        uint32 n;
        uint32 expected[4];
    } cases[] = {
        {10, {1, 8, 7, 2}},
        {2, {1, 0, 1, 0}},  // the low bit alternates
        {1, {0, 0, 0, 0}},
        {0, {0, 0, 0, 0}},  // no division by zero
        {1000003, {1, 695412, 703548, 566265}},
        {4294967295u, {1, 22695478, 2156165542u, 1669831477u}},  // 64-bit remainder
    };
    for (const auto& c : cases) {
        LcgRandomGenerator g;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.Next(c.n), c.expected[k]) << "n=" << c.n << " draw " << k;
    }
}

TEST(LcgRandomGenerator, EveryDrawAdvancesTheSharedState) {
    // Whatever the bound, each draw is one step: the next Next64 shows it.
    for (uint32 n : {0u, 1u, 7u}) {
        LcgRandomGenerator g;
        g.Next(n);
        g.Next(n);
        EXPECT_EQ(g.Next64(), kStates[2]) << "n=" << n;
        EXPECT_EQ(g.Next(10), 2u);
    }
}

TEST(LcgRandomGenerator, GetStateExposesTheLittleEndianState) {
    LcgRandomGenerator g;
    void* address = nullptr;
    EXPECT_EQ(g.GetState(&address), 8);
    ASSERT_NE(address, nullptr);
    uint32 low = 0xDEADBEEF, high = 0x12345678;
    memcpy(address, &low, 4);
    memcpy(static_cast<char*>(address) + 4, &high, 4);
    g.Initialize();  // seeding survives Initialize
    // (0x12345678 * 2^32 + 0xDEADBEEF) * 22695477 + 1 mod 2^64
    EXPECT_EQ(g.Next64(), 10847959510231505276ull);
    void* again = nullptr;
    g.GetState(&again);
    EXPECT_EQ(again, address);
}

TEST(LcgRandomGenerator, UsableThroughTheInterface) {
    RandomGenerator* g = new LcgRandomGenerator;
    g->Initialize();
    EXPECT_EQ(g->Next(10), 1u);
    EXPECT_EQ(g->Next64(), kStates[1]);
    g->Release();
    delete g;
}

}  // namespace

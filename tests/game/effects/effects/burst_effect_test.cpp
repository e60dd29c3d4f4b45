// Bursts: the order and bounds of the random draws that shape each particle,
// the motion under gravity and wind, the shown frames and the colours, and
// the MultiBurst's share of particles among its groups.
#include <memory>

#include "game/effects/effect_burst.h"
#include "game/effects/effect_manager.h"
#include "game/effects/effects/effect_tables.h"

namespace {

class BurstEffectTest : public BattleFixture {
protected:
    std::unique_ptr<BurstEffect> MakeBurst(const KindTable& table, const EffectParams& p) {
        resources.Add("e-data/burst", KindTableWriter(table));
        burstFactory = std::make_unique<BurstEffectFactory>("e-data/burst");
        return std::unique_ptr<BurstEffect>(static_cast<BurstEffect*>(burstFactory->Create(&p)));
    }
    std::unique_ptr<MultiBurstEffect> MakeMulti(int lifetime, const std::vector<KindTable>& groups,
                                                const EffectParams& p) {
        resources.Add("e-data/multi", MultiBurstWriter(lifetime, groups));
        multiFactory = std::make_unique<MultiBurstEffectFactory>("e-data/multi");
        return std::unique_ptr<MultiBurstEffect>(static_cast<MultiBurstEffect*>(multiFactory->Create(&p)));
    }

    // Two frames of 4 x 6 and 6 x 4; p0 colour, p1 step, p2 jitter, p4 count, p5 lifetime.
    static KindTable Table(std::vector<int> sequence, int64_t jitter, int64_t count, int64_t lifetime) {
        return KindTable{
            {{4, 6, 0, 0}, {6, 4, 0, 0}}, std::move(sequence), {0xFF000000, 0x01000000, jitter, 0, count, lifetime}};
    }

    std::unique_ptr<BurstEffectFactory> burstFactory;
    std::unique_ptr<MultiBurstEffectFactory> multiFactory;
};

TEST_F(BurstEffectTest, ShapesEachParticleFromItsDrawsInOrder) {
    EffectParams p{};
    p.x = 100;
    p.y = 50;
    p.vx = 3200;  // speed s = 3200 / 32 = 100, direction 0 (right)
    p.count = 1;
    // Spread 0 (flies left), m = 10 is below s / 4 and drawn again: 50, start
    // step 0 is drawn again: 3, jitter -5 gives 2: size -2.
    global.Script({0, 10, 50, 0, 3, 2});
    auto burst = MakeBurst(Table({1, 0, 1, 1}, -5, 9, 40), p);
    EXPECT_EQ(global.bounds, (std::vector<uint32>{180, 100, 100, 4, 4, 5}));
    ASSERT_EQ(burst->group.particles.size(), 1u);
    const BurstParticle& q = burst->group.particles[0];
    EXPECT_EQ(q.x, 100);
    EXPECT_EQ(q.y, 50);
    EXPECT_EQ(q.vx, -3200);  // cos 180 x 50 / 256 / 4
    EXPECT_EQ(q.vy, 0);
    EXPECT_EQ(q.step, 3);
    EXPECT_EQ(q.shown, 0);
    EXPECT_EQ(q.grow, -2);
    EXPECT_EQ(burst->lifetime, 40);
}

TEST_F(BurstEffectTest, SpreadAboveNinetyTurnsTheOtherWay) {
    // r = 135 becomes 90 - 135 = -45: direction 0 + 180 - 45 = 135 (up-left).
    EffectParams p{};
    p.vx = 3200;
    p.count = 1;
    global.Script({135, 64});
    KindTable one{{{4, 4, 0, 0}}, {0}, {0xFF000000, 0, 0, 0, 0, 5}};
    auto burst = MakeBurst(one, p);
    const BurstParticle& q = burst->group.particles[0];
    // m = 64: cos 135 = -46340, -sin 135 = -46340.
    EXPECT_EQ(q.vx, -46340LL * 64 / 256 / 4);
    EXPECT_EQ(q.vy, -46340LL * 64 / 256 / 4);
}

TEST_F(BurstEffectTest, MovesUnderGravityAndWindAndStepsItsFrames) {
    engine->wind = 10;
    EffectParams p{};
    p.x = 100;
    p.y = 50;
    p.vx = 3200;
    p.count = 1;
    global.Script({0, 50, 3});
    auto burst = MakeBurst(Table({1, 0, 1, 1}, 0, 0, 40), p);
    struct Step {
        int x, y, vx, vy, step, shown;
    };
    // Sequence of 4 over 2 frames: each of entries 0 and 1 shows for 2 frames.
    const Step steps[] = {
        {88, 50, -3195, 128, 0, 1}, {76, 51, -3190, 256, 1, 1}, {64, 52, -3185, 384, 2, 0},
        {52, 54, -3180, 512, 3, 0}, {40, 56, -3175, 640, 0, 1},
    };
    for (const Step& s : steps) {
        burst->Update();
        const BurstParticle& q = burst->group.particles[0];
        EXPECT_EQ(q.x, s.x);
        EXPECT_EQ(q.y, s.y);
        EXPECT_EQ(q.vx, s.vx);
        EXPECT_EQ(q.vy, s.vy);
        EXPECT_EQ(q.step, s.step);
        EXPECT_EQ(q.shown, s.shown);
    }
    // Colour less the step per shown frame index; the sprite is centred.
    engine->cameraX = 40;
    burst->Draw(&screen);
    ASSERT_EQ(screen.sprites.size(), 1u);
    EXPECT_EQ(screen.sprites[0].colour, 0xFE000000u);
    EXPECT_EQ(screen.sprites[0].image, burstFactory->Table().frames[1].image);
    EXPECT_EQ(screen.sprites[0].destination.x, 0);
    EXPECT_EQ(screen.sprites[0].destination.y, 56);
}

TEST_F(BurstEffectTest, CountAndLifetimeComeFromTheTableUnlessGiven) {
    struct Case {
        int count, value;
        size_t particles;
        int lifetime;
    };
    const Case cases[] = {{0, 0, 3, 7}, {5, 0, 5, 7}, {0, 12, 3, 12}, {-2, -1, 3, 7}};
    for (const Case& c : cases) {
        EffectParams p{};
        p.count = c.count;
        p.value = c.value;
        auto burst = MakeBurst(Table({0, 1}, 0, 3, 7), p);
        EXPECT_EQ(burst->group.particles.size(), c.particles) << c.count;
        EXPECT_EQ(burst->lifetime, c.lifetime) << c.value;
        for (int i = 0; i < c.lifetime; ++i) {
            EXPECT_TRUE(burst->IsAlive());
            burst->Update();
        }
        EXPECT_FALSE(burst->IsAlive());
    }
}

TEST_F(BurstEffectTest, ASlowBurstTakesSpeedThirtyWithoutDrawing) {
    // s = 0 becomes 1; s / 4 = 0: m = 30 and no draw for it. One sequence
    // entry: every particle starts at step 0 without a draw.
    EffectParams p{};
    p.count = 2;
    global.Script({0, 0});
    KindTable one{{{4, 4, 0, 0}}, {0}, {0xFF000000, 0, 0, 0, 0, 10}};
    auto burst = MakeBurst(one, p);
    EXPECT_EQ(global.bounds, (std::vector<uint32>{180, 180}));
    for (const BurstParticle& q : burst->group.particles) {
        EXPECT_EQ(q.step, 0);
        // Direction of (0, 0) is 90: the burst flies down at 270.
        EXPECT_EQ(q.vx, 0);
        EXPECT_EQ(q.vy, 65536 * 30 / 256 / 4);
    }
}

TEST_F(BurstEffectTest, MultiBurstSharesItsParticlesWithTheBattleGenerator) {
    EffectParams p{};
    p.count = 9;
    KindTable a{{{4, 4, 0, 0}}, {0}, {0xFF000000, 0x02000000, 0, 0}};
    KindTable b{{{4, 4, 0, 0}, {2, 2, 0, 0}}, {0, 1}, {0xFFFF0000, 0x04000000, 3, 0}};
    auto multi = MakeMulti(20, {a, b}, p);
    // The global generator was asked for shapes only: its first draw is a spread.
    ASSERT_FALSE(global.bounds.empty());
    EXPECT_EQ(global.bounds[0], 180u);
    // The battle generator from state 0: 1, 22695478, ... taken modulo 2.
    LcgRandomGenerator replay;
    size_t expected[2] = {0, 0};
    for (int i = 0; i < 9; ++i) ++expected[replay.Next(2)];
    ASSERT_EQ(multi->groups.size(), 2u);
    EXPECT_EQ(multi->groups[0].particles.size(), expected[0]);
    EXPECT_EQ(multi->groups[1].particles.size(), expected[1]);
    EXPECT_EQ(battle.Next64(), replay.Next64());  // exactly nine draws on the battle's
    EXPECT_EQ(multi->lifetime, 20);
    // Group b's jitter 3 asks Next(3) for each of its particles.
    size_t jitterDraws = 0;
    for (uint32 bound : global.bounds) jitterDraws += bound == 3;
    EXPECT_EQ(jitterDraws, expected[1]);
}

TEST_F(BurstEffectTest, MultiBurstParticleDrawsAndColourByAge) {
    EffectParams p{};
    p.count = 1;
    p.value = 5;  // lifetime 5 instead of the table's 20
    KindTable a{{{4, 4, 0, 0}, {2, 2, 0, 0}}, {0, 1, 1}, {0xFF000000, 0x10000000, -4, 0}};
    // s = 40 (the least); spread 10; m: 5 below 10 is drawn again, 12; start
    // step 0 drawn again, 2; jitter -4 gives 3.
    global.Script({10, 5, 12, 0, 2, 3});
    auto multi = MakeMulti(20, {a}, p);
    EXPECT_EQ(global.bounds, (std::vector<uint32>{180, 40, 40, 3, 3, 4}));
    const BurstParticle& q = multi->groups[0].particles[0];
    // (0, 0) points at 90: 90 + 180 + 10 = 280.
    EXPECT_EQ(q.vx, static_cast<int>(11380LL * 12 / 256 / 4));  // cos 280
    EXPECT_EQ(q.vy, static_cast<int>(64540LL * 12 / 256 / 4));  // -sin 280
    EXPECT_EQ(q.grow, -3);
    EXPECT_EQ(multi->lifetime, 5);
    multi->Update();
    multi->Update();
    multi->Draw(&screen);
    ASSERT_EQ(screen.sprites.size(), 1u);
    EXPECT_EQ(screen.sprites[0].colour, 0xDF000000u);  // two frames old
    EXPECT_EQ(screen.sprites[0].image, multiFactory->Groups()[0].frames[q.shown].image);
    EXPECT_EQ(screen.sprites[0].destination.width, (q.shown == 0 ? 4 : 2) - 3);
}

TEST_F(BurstEffectTest, MultiBurstWithoutParticlesLivesItsLifetime) {
    EffectParams p{};
    KindTable a{{{4, 4, 0, 0}}, {0}, {0xFF000000, 0, 0, 0}};
    auto multi = MakeMulti(3, {a}, p);
    EXPECT_TRUE(global.bounds.empty());
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(multi->IsAlive());
        multi->Update();
        multi->Draw(&screen);
    }
    EXPECT_FALSE(multi->IsAlive());
    EXPECT_TRUE(screen.sprites.empty());
}

TEST_F(BurstEffectTest, RefusesTablesItCannotUse) {
    struct Case {
        const char* what;
        KindTable table;
    };
    std::vector<Case> bursts = {
        {"five parameters", KindTable{{{4, 4, 0, 0}}, {0}, {0, 0, 0, 0, 1}}},
        {"sequence shorter than the frames", Table({0}, 0, 1, 5)},
        {"no frames", KindTable{{}, {}, {0, 0, 0, 0, 1, 5}}},
        {"a negative particle count", Table({0, 1}, 0, -1, 5)},
        {"a sequence entry beyond the frames", Table({0, 2}, 0, 1, 5)},
    };
    for (const Case& c : bursts) {
        resources.Add("e-data/bad", KindTableWriter(c.table));
        BurstEffectFactory bad("e-data/bad");
        EffectParams p{};
        try {
            delete bad.Create(&p);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (e-data/bad)") << c.what;
        }
    }
    std::vector<std::pair<const char*, DataWriter>> multis = {
        {"no groups", MultiBurstWriter(5, {})},
        {"a group with three parameters", MultiBurstWriter(5, {KindTable{{{4, 4, 0, 0}}, {0}, {0, 0, 0}}})},
        {"a group with an empty sequence", MultiBurstWriter(5, {KindTable{{{4, 4, 0, 0}}, {}, {0, 0, 0, 0}}})},
    };
    for (const auto& c : multis) {
        resources.Add("e-data/bad", c.second);
        MultiBurstEffectFactory bad("e-data/bad");
        EffectParams p{};
        try {
            delete bad.Create(&p);
            ADD_FAILURE() << c.first << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (e-data/bad)") << c.first;
        }
    }
    EXPECT_EQ(resources.acquired, 0);
}

}  // namespace

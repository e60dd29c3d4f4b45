// Number popups: counting up to the value, the rise and growth phases, the
// glyph layout, and the tables the kind refuses.
#include <memory>

#include "game/effects/effect_manager.h"
#include "game/effects/effect_number.h"
#include "game/effects/effects/effect_tables.h"

namespace {

// Drives number popups through their life, from a nine-entry parameter table to recorded draw
// calls. Make turns the parameters into a table resource, builds a factory over it and spawns one
// effect. The tests then step that effect with Update and read its text, position, growth and
// colour, or draw it on the fixture's screen. A later Make replaces the factory, so an effect is
// finished with before the next one is made. The last test skips Make and hands broken tables to
// factories of its own.
class NumberEffectTest : public BattleFixture {
protected:
    // p0 colour, p1 colour step, p2 spacing, p3 growth step, p4 rise interval,
    // p5 rise speed, p6 count-up frames, p7 count-up on, p8 lifetime.
    std::unique_ptr<NumberEffect> Make(std::vector<int64_t> params, int value, int x = 100, int y = 200) {
        resources.Add("e-data/number", KindTableWriter(NumberTable(std::move(params))));
        factory = std::make_unique<NumberEffectFactory>("e-data/number");
        EffectParams p{};
        p.x = x;
        p.y = y;
        p.value = value;
        return std::unique_ptr<NumberEffect>(static_cast<NumberEffect*>(factory->Create(&p)));
    }

    // Kept beyond Make so that a test can look up glyph images in the table the effect draws from.
    std::unique_ptr<NumberEffectFactory> factory;
};

struct CountCase {
    int value, countUpFrames, countUpOn;
    const char* atSpawn;
    const char* afterCountUp;
};

TEST_F(NumberEffectTest, CountsUpToTheValueUnlessTheStartWouldCrossZero) {
    // With the count-up on, the text starts countUpFrames short of the value: 57 - 10 = 47. For 5
    // the start would be -5, across zero, so the full value shows at once; 10 - 10 = 0 only
    // touches zero and still counts.
    const CountCase cases[] = {
        {57, 10, 1, "47", "57"},
        {-57, 10, 1, "-47", "-57"},
        {5, 10, 1, "5", "5"},
        {-5, 10, 1, "-5", "-5"},
        {57, 10, 0, "57", "57"},
        {57, 0, 1, "57", "57"},
        {10, 10, 1, "0", "10"},
        // A zero would count away from itself to -20: it shows 0 throughout.
        {0, 10, 1, "0", "0"},
    };
    for (const CountCase& c : cases) {
        auto effect = Make({0xFF000000, 0, 0, 0, 0, 0, c.countUpFrames, c.countUpOn, 100}, c.value);
        EXPECT_STREQ(effect->Text(), c.atSpawn) << c.value;
        for (int i = 0; i < c.countUpFrames; ++i) effect->Update();
        EXPECT_STREQ(effect->Text(), c.afterCountUp) << c.value;
        // Twenty more updates stay inside the lifetime of 100 and show that the count stops at the
        // value.
        for (int i = 0; i < 20; ++i) effect->Update();
        EXPECT_STREQ(effect->Text(), c.afterCountUp) << c.value << " after the count-up";
    }
}

struct FloatStep {
    int anchorY, growth;
    uint32_t colour;
};

TEST_F(NumberEffectTest, RisesSteadilyAndGrowsEverySixthOfTheFloatingTime) {
    // Lifetime 16, count-up 4 (off): growth every (16 - 4) / 6 = 2 frames.
    auto effect = Make({0xFF102030, 0x10000000, 0, 1, 0, -2, 4, 0, 16}, 7, 100, 200);
    EXPECT_EQ(effect->anchorY, 190);  // frame 0 is 10 high
    for (int i = 0; i < 4; ++i) effect->Update();
    EXPECT_EQ(effect->anchorY, 190);  // nothing moves while counting
    // Each floating update moves the anchor up 2 and takes 0x10000000 from the colour, so alpha
    // drops by 0x10 and the other channels stay. Growth rises on the first, third and fifth
    // update.
    const FloatStep steps[] = {
        {188, 1, 0xEF102030}, {186, 1, 0xDF102030}, {184, 2, 0xCF102030}, {182, 2, 0xBF102030}, {180, 3, 0xAF102030},
    };
    for (const FloatStep& s : steps) {
        effect->Update();
        EXPECT_EQ(effect->anchorY, s.anchorY);
        EXPECT_EQ(effect->growth, s.growth);
        EXPECT_EQ(static_cast<uint32_t>(effect->p[0]), s.colour);
        EXPECT_EQ(effect->drawY, s.anchorY - s.growth);
    }
    // Nine updates are done and these 7 make 16, so the 4 count-up frames use up lifetime even
    // with the count-up off. The 12 floating updates move the anchor 24 in all, from 190 to 166.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(effect->IsAlive());
        effect->Update();
    }
    EXPECT_FALSE(effect->IsAlive());  // after 16 updates
    effect->Update();
    EXPECT_EQ(effect->anchorY, 166);  // a dead number no longer moves
}

TEST_F(NumberEffectTest, AcceleratesEveryRiseInterval) {
    // Interval 3, speed -1, no count-up: the rise speed grows at ticks 0, 3, 6.
    auto effect = Make({0xFF000000, 0, 0, 2, 3, -1, 0, 0, 50}, 1, 0, 100);
    // The start is 100 - 10 = 90. The speed is -1 for three updates, then -2, then -3: 90 - 3 - 6
    // - 3 = 78. Growth gains 2 on the same ticks, so a non-zero interval sets its pace too.
    const int anchors[] = {89, 88, 87, 85, 83, 81, 78};
    const int growths[] = {2, 2, 2, 4, 4, 4, 6};
    for (int i = 0; i < 7; ++i) {
        effect->Update();
        EXPECT_EQ(effect->anchorY, anchors[i]) << i;
        EXPECT_EQ(effect->growth, growths[i]) << i;
    }
}

TEST_F(NumberEffectTest, DrawsGlyphsCentredOnTheAnchor) {
    engine->cameraX = 10;
    engine->cameraY = 20;
    engine->viewX = 5;
    engine->viewY = 7;
    auto effect = Make({0xC0FFFFFF, 0, 2, 0, 0, 0, 0, 0, 60}, -12, 100, 200);
    ASSERT_STREQ(effect->Text(), "-12");
    effect->Draw(&screen);
    ASSERT_EQ(screen.sprites.size(), 3u);
    // Frame 0 is 8 wide: draw x = 100 - (8 + 2) * 3 / 2 = 85; y = 200 - 10.
    const int frames[] = {11, 1, 2};
    int pen = 85;
    for (int i = 0; i < 3; ++i) {
        const SpriteCall& s = screen.sprites[i];
        Image* glyph = factory->Table().frames[frames[i]].image;
        EXPECT_EQ(s.image, glyph) << i;
        int w = glyph->GetWidth();
        EXPECT_EQ(s.source.x, 0);
        EXPECT_EQ(s.source.width, w);
        EXPECT_EQ(s.source.height, 10);
        EXPECT_EQ(s.destination.x, pen + 5 - 10) << i;
        EXPECT_EQ(s.destination.y, 190 + 7 - 20) << i;
        // The spacing stretches the glyph itself, so the next one starts where this one ends.
        EXPECT_EQ(s.destination.width, w + 2);
        EXPECT_EQ(s.destination.height, 12);
        EXPECT_EQ(s.pivot.x, (w + 2) / 2);
        EXPECT_EQ(s.pivot.y, 6);
        EXPECT_EQ(s.degrees, 0);
        EXPECT_EQ(s.flags, 0u);
        EXPECT_EQ(s.colour, 0xC0FFFFFFu);
        pen += w + 2;
    }
    EXPECT_EQ(screen.acquires, 1);
    EXPECT_EQ(screen.unacquires, 1);
}

TEST_F(NumberEffectTest, DrawsNothingWhenTheContextIsTaken) {
    auto effect = Make({0xFF000000, 0, 0, 0, 0, 0, 0, 0, 60}, 3);
    screen.acquired = true;
    effect->Draw(&screen);
    EXPECT_TRUE(screen.sprites.empty());
    // Draw did not take the context, so it must not release it for the holder.
    EXPECT_EQ(screen.unacquires, 0);
}

TEST_F(NumberEffectTest, RefusesTablesItCannotUse) {
    struct Case {
        const char* what;
        KindTable table;
    };
    // The second table leaves (15 - 10) / 6 = 0 frames between growths. The last two set the rise
    // interval to 1, which keeps that rule out of play; sequence entry 1 is out of range with a
    // single frame.
    std::vector<Case> cases = {
        {"eight parameters", NumberTable({0, 0, 0, 0, 0, 0, 0, 0})},
        {"steady rise with no growth interval", NumberTable({0, 0, 0, 1, 0, 1, 10, 1, 15})},
        {"no frames", KindTable{{}, {}, {0, 0, 0, 0, 1, 0, 0, 0, 10}}},
        {"a sequence entry beyond the frames", KindTable{{{8, 10, 0, 0}}, {1}, {0, 0, 0, 0, 1, 0, 0, 0, 10}}},
    };
    for (const Case& c : cases) {
        resources.Add("e-data/bad", KindTableWriter(c.table));
        NumberEffectFactory bad("e-data/bad");
        EffectParams p{};
        try {
            delete bad.Create(&p);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (e-data/bad)") << c.what;
        }
        // A refused table must leave the factory unloaded and no resource held.
        EXPECT_FALSE(bad.IsLoaded());
        EXPECT_EQ(resources.acquired, 0) << c.what;
    }
}

}  // namespace

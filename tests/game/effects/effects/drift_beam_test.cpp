// Drift, trail and beam: motion over frames, what each draws, their
// lifetimes and the tables they refuse.
#include <memory>

#include "game/effects/effect_beam.h"
#include "game/effects/effect_drift.h"
#include "game/effects/effect_manager.h"
#include "game/effects/effects/effect_tables.h"

namespace {

// Builds single effects from small tables written in memory and steps them by hand, without a
// manager. Make stores a table, lets a factory read it and returns the effect in its concrete
// type, so that tests can look at positions and frames directly. Tests then alternate Update,
// which moves and ages the effect, with Draw, whose sprites pile up in the recording screen until
// Reset. The last tests feed in tables that must be refused or whose values overflow.
class DriftBeamTest : public BattleFixture {
protected:
    // Kind must be the class that Factory creates, because the cast is unchecked. The factory goes
    // into the fixture's list since it holds the table the effect works from and so has to outlive
    // it. Reusing one resource name is fine: Create has read the table before the next call
    // replaces it.
    template <typename Factory, typename Kind>
    std::unique_ptr<Kind> Make(const KindTable& table, int x, int y) {
        resources.Add("e-data/kind", KindTableWriter(table));
        auto factory = std::make_unique<Factory>("e-data/kind");
        EffectParams p{};
        p.x = x;
        p.y = y;
        std::unique_ptr<Kind> effect(static_cast<Kind*>(factory->Create(&p)));
        factories.push_back(std::move(factory));
        return effect;
    }

    std::vector<std::unique_ptr<EffectFactory>> factories;
};

struct Position {
    int x, y;
};

TEST_F(DriftBeamTest, DriftFollowsTheWindAndRisesOrFalls) {
    engine->wind = 10;
    struct Case {
        int windOn, accel, upwards;
        Position after[3];
    };
    // vx grows by wind / 2 = 5 a frame when the wind is on; vy by accel x 128,
    // negated upwards. Each step moves by the velocity / 256, toward zero.
    const Case cases[] = {
        {0, 0, 0, {{50, 60}, {50, 60}, {50, 60}}},
        {0, 2, 0, {{50, 61}, {50, 63}, {50, 66}}},
        {0, 2, 1, {{50, 59}, {50, 57}, {50, 54}}},
        {1, 0, 0, {{50, 60}, {50, 60}, {50, 60}}},
    };
    // In the second row vy is 256, 512, 768 after the three updates, so y moves by 1, 2 and 3: 61,
    // 63, 66. With the wind on, vx reaches just 15, and 15 / 256 is 0, so x stays put while vx
    // still shows the growth.
    for (const Case& c : cases) {
        KindTable t{{{4, 4, 0, 0}}, {0, 0, 0, 0}, {0xFF000000, 0, 0, 0, c.windOn, c.accel, c.upwards}};
        auto drift = Make<DriftEffectFactory, DriftEffect>(t, 50, 60);
        for (const Position& at : c.after) {
            drift->Update();
            EXPECT_EQ(drift->x, at.x) << c.windOn << c.accel << c.upwards;
            EXPECT_EQ(drift->y, at.y) << c.windOn << c.accel << c.upwards;
        }
        EXPECT_EQ(drift->vx, c.windOn ? 15 : 0);
    }
    // A strong wind shows: 64 a frame, a pixel after four frames.
    engine->wind = 128;
    KindTable t{{{4, 4, 0, 0}}, {0, 0, 0, 0, 0}, {0xFF000000, 0, 0, 0, 1, 0, 0}};
    auto drift = Make<DriftEffectFactory, DriftEffect>(t, 0, 0);
    // vx runs 64, 128, 192, 256, 320; divided by 256 that gives steps of 0, 0, 0, 1, 1.
    const int xs[] = {0, 0, 0, 1, 2};
    for (int x : xs) {
        drift->Update();
        EXPECT_EQ(drift->x, x);
    }
}

// The size and colour follow the tick, the image follows the sequence. At tick 1 the entry is
// frame 0, 4 x 4, grown by 1 + 2 to 7 x 7, in colour 0xDF000000. Drawing comes before each update
// so that tick 0 is seen too.
TEST_F(DriftBeamTest, DriftShowsOneSequenceEntryPerFrameAndLivesThatLong) {
    KindTable t{{{4, 4, 0, 0}, {6, 2, 0, 0}}, {1, 0, 1}, {0xFF000000, 0x20000000, 1, 2, 0, 0, 0}};
    auto drift = Make<DriftEffectFactory, DriftEffect>(t, 50, 60);
    const EffectTable& table = static_cast<DriftEffectFactory*>(factories.back().get())->Table();
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(drift->IsAlive());
        screen.Reset();
        drift->Draw(&screen);
        ASSERT_EQ(screen.sprites.size(), 1u);
        const SpriteCall& s = screen.sprites[0];
        Image* image = table.frames[t.sequence[tick]].image;
        int grow = 1 + 2 * tick;
        EXPECT_EQ(s.image, image);
        EXPECT_EQ(s.colour, 0xFF000000u - 0x20000000u * tick);
        EXPECT_EQ(s.destination.width, image->GetWidth() + grow);
        EXPECT_EQ(s.destination.height, image->GetHeight() + grow);
        drift->Update();
    }
    EXPECT_FALSE(drift->IsAlive());
    screen.Reset();
    drift->Draw(&screen);
    EXPECT_TRUE(screen.sprites.empty());
    // Holds for the draw of the dead drift as well: whatever it acquires it must give back.
    EXPECT_EQ(screen.acquires, screen.unacquires);
}

TEST_F(DriftBeamTest, TrailKeepsTheLastFifteenPointsAndDrawsAllButTheNewest) {
    // Vertical acceleration 2: vy += 256 a frame, so after k updates y = k (k + 1) / 2.
    KindTable t{{{4, 4, 0, 0}, {2, 2, 0, 0}}, {0, 1, 1, 0}, {0xFF000000, 0x08000000, 1, 1, 2, 100}};
    auto trail = Make<TrailEffectFactory, TrailEffect>(t, 10, 0);
    const EffectTable& table = static_cast<TrailEffectFactory*>(factories.back().get())->Table();
    trail->Draw(&screen);
    EXPECT_TRUE(screen.sprites.empty());  // no point yet
    trail->Update();
    screen.Reset();
    trail->Draw(&screen);
    EXPECT_TRUE(screen.sprites.empty());  // only the newest
    // Twenty updates in all. The points of updates 6 to 20 remain, and the newest is left out, so
    // updates 19 down to 6 are drawn, at y = 190 down to 21.
    for (int i = 1; i < 20; ++i) trail->Update();
    EXPECT_EQ(trail->PointCount(), 15);
    screen.Reset();
    trail->Draw(&screen);
    ASSERT_EQ(screen.sprites.size(), 14u);
    for (int n = 0; n < 14; ++n) {
        const SpriteCall& s = screen.sprites[n];
        int k = 19 - n;         // the point of the k-th update, newest first
        int i = n < 3 ? n : 3;  // the sequence position stops at its last entry
        Image* image = table.frames[t.sequence[i]].image;
        // Growth stops with the sequence position, at 1 + 3 = 4, while the fade below goes on with
        // each older point.
        int grow = 1 + i;
        EXPECT_EQ(s.image, image) << n;
        EXPECT_EQ(s.colour, 0xFF000000u - 0x08000000u * n) << n;
        EXPECT_EQ(s.destination.x, 10) << n;
        EXPECT_EQ(s.destination.y, k * (k + 1) / 2) << n;
        EXPECT_EQ(s.destination.width, image->GetWidth() + grow) << n;
    }
    EXPECT_EQ(screen.acquires, screen.unacquires);
}

TEST_F(DriftBeamTest, TrailDiesAfterItsLifetime) {
    KindTable t{{{4, 4, 0, 0}}, {0}, {0xFF000000, 0, 0, 0, 0, 4}};
    auto trail = Make<TrailEffectFactory, TrailEffect>(t, 0, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(trail->IsAlive());
        trail->Update();
    }
    EXPECT_FALSE(trail->IsAlive());
    trail->Update();
    EXPECT_EQ(trail->PointCount(), 4);  // a dead trail takes no more points
}

// The frame is 4 wide and parameter 2 adds 2, hence the width of 6. The start is 100 - 2 x 5 = 90,
// and the fourth step, which would reach 130, is held at the target 125. The last parameter is the
// lifetime: five updates here and five at the end make 10.
TEST_F(DriftBeamTest, BeamFallsFromAboveTheViewToItsTarget) {
    engine->cameraY = 100;
    engine->viewY = 0;
    // dy 5: the beam starts 10 above the camera and its head falls 10 a frame.
    KindTable t{{{4, 6, 0, 5}}, {0}, {0xC0FFFFFF, 0, 2, 0, 0, 0, 10}};
    auto beam = Make<BeamEffectFactory, BeamEffect>(t, 40, 125);
    EXPECT_EQ(beam->GetLayer(), 0);
    EXPECT_EQ(beam->startY, 90);
    EXPECT_EQ(beam->targetY, 125);
    beam->Draw(&screen);
    EXPECT_TRUE(screen.sprites.empty());  // the head has not left the start
    const int heads[] = {100, 110, 120, 125, 125};
    for (int head : heads) {
        beam->Update();
        EXPECT_EQ(beam->headY, head);
    }
    screen.Reset();
    beam->Draw(&screen);
    // Pieces end at 100, 110, 120 and 125 (cut to the head), drawn 5 above.
    const int ys[] = {95, 105, 115, 120};
    ASSERT_EQ(screen.sprites.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const SpriteCall& s = screen.sprites[i];
        EXPECT_EQ(s.destination.x, 40);
        EXPECT_EQ(s.destination.y, ys[i] - 100) << i;  // screen: less the camera
        EXPECT_EQ(s.destination.width, 6);
        EXPECT_EQ(s.colour, 0xC0FFFFFFu);
    }
    for (int i = 0; i < 5; ++i) beam->Update();
    EXPECT_FALSE(beam->IsAlive());
}

// Draw is not a mere reader here: it picks the frame whose dy sets the speed of the next update.
// The head moves by twice dy, so 4 with frame 0 and 12 with frame 1, which takes it from 4 to 16.
// Leaving out a draw would change the path.
TEST_F(DriftBeamTest, BeamMovesByTheFrameItsLastDrawChose) {
    // Two frames of dy 2 and 6, sequence {1, 0}: the draw after the first
    // update picks sequence[step mod 2] = sequence[1] = frame 0.
    KindTable t{{{4, 4, 0, 2}, {4, 4, 0, 6}}, {1, 0}, {0xFF000000, 0, 0, 0, 0, 0, 20}};
    auto beam = Make<BeamEffectFactory, BeamEffect>(t, 0, 500);
    EXPECT_EQ(beam->startY, -4);
    beam->Update();  // frame 0: +4
    EXPECT_EQ(beam->headY, 0);
    beam->Draw(&screen);
    EXPECT_EQ(beam->frame, 0);
    beam->Update();
    EXPECT_EQ(beam->headY, 4);
    screen.Reset();
    beam->Draw(&screen);  // step 0 now: sequence[0] = frame 1
    EXPECT_EQ(beam->frame, 1);
    beam->Update();
    EXPECT_EQ(beam->headY, 16);
}

// The start is 290 and the target 100, so the first update already puts the head on the target.
// With the head above the start there is no stretch to fill with pieces.
TEST_F(DriftBeamTest, BeamWithATargetAboveItsStartDrawsNothing) {
    engine->cameraY = 300;
    KindTable t{{{4, 4, 0, 5}}, {0}, {0xFF000000, 0, 0, 0, 0, 0, 10}};
    auto beam = Make<BeamEffectFactory, BeamEffect>(t, 0, 100);
    for (int i = 0; i < 5; ++i) {
        beam->Update();
        EXPECT_EQ(beam->headY, 100);
        beam->Draw(&screen);
    }
    EXPECT_TRUE(screen.sprites.empty());
}

TEST_F(DriftBeamTest, RefusesTablesTheKindsCannotUse) {
    struct Case {
        const char* what;
        int kind;
        KindTable table;
    };
    // Beam and drift need seven parameters, trail six. The second frame of the first row shows
    // that each frame's dy is checked, not just the first: with dy 0 the head would stand still.
    // In the drift row, entry 1 is out of range because one frame has index 0 alone.
    const Case cases[] = {
        {"beam frame with dy 0", kEffectBeam, {{{4, 4, 0, 5}, {4, 4, 0, 0}}, {0, 1}, {0, 0, 0, 0, 0, 0, 5}}},
        {"beam frame with a negative dy", kEffectBeam, {{{4, 4, 0, -1}}, {0}, {0, 0, 0, 0, 0, 0, 5}}},
        {"beam without frames", kEffectBeam, {{}, {}, {0, 0, 0, 0, 0, 0, 5}}},
        {"beam with six parameters", kEffectBeam, {{{4, 4, 0, 5}}, {0}, {0, 0, 0, 0, 0, 0}}},
        {"trail without a sequence", kEffectTrail, {{{4, 4, 0, 0}}, {}, {0, 0, 0, 0, 0, 5}}},
        {"trail with five parameters", kEffectTrail, {{{4, 4, 0, 0}}, {0}, {0, 0, 0, 0, 0}}},
        {"drift entry beyond the frames", kEffectDrift, {{{4, 4, 0, 0}}, {0, 1}, {0, 0, 0, 0, 0, 0, 0}}},
        {"drift with six parameters", kEffectDrift, {{{4, 4, 0, 0}}, {0}, {0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        resources.Add("e-data/bad", KindTableWriter(c.table));
        // Making the factory reads nothing, so it stays outside the try block; the table is read
        // and refused in Create.
        std::unique_ptr<EffectFactory> factory(EffectManager::CreateFactory(c.kind, "e-data/bad"));
        EffectParams p{};
        try {
            delete factory->Create(&p);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (e-data/bad)") << c.what;
        }
    }
    // The refused tables must have been released, although loading ended in an exception.
    EXPECT_EQ(resources.acquired, 0);
}

// Table values are any s32: sizes and speeds built from them wrap round
// instead of overflowing (the sanitizer build shows an overflow).
TEST_F(DriftBeamTest, ExtremeTableValuesWrapRound) {
    const int64_t big = 0x7FFFFFFF;
    KindTable drift{{{4, 4, 0, 0}}, {0, 0, 0, 0}, {0xFF000000, 0, big, big, 0, big, 0}};
    auto d = Make<DriftEffectFactory, DriftEffect>(drift, 0, 0);
    KindTable trail{{{4, 4, 0, 0}}, {0, 0}, {0xFF000000, 0, big, big, big, 40}};
    auto t = Make<TrailEffectFactory, TrailEffect>(trail, 0, 0);
    for (int i = 0; i < 4; ++i) {
        d->Update();
        t->Update();
        d->Draw(&screen);
        t->Draw(&screen);
    }
    // The drift draws in the first three rounds and is dead in the fourth, its sequence of four
    // entries used up. The trail draws one point fewer than it holds, so 0, 1, 2, 3.
    EXPECT_EQ(screen.sprites.size(), 3u + 0u + 1u + 2u + 3u);
    // The drift at tick 2: 4 + p2 + 2 p3.
    EXPECT_EQ(screen.sprites[1].destination.width, static_cast<int32>(4u + 3u * 0x7FFFFFFFu));
}

TEST_F(DriftBeamTest, RefusesATableThatEndsBeforeItsCounts) {
    DataWriter w(DataForm::Binary);
    w.U16(40000);  // frames announced, none given
    resources.Add("e-data/short", w);
    DriftEffectFactory factory("e-data/short");
    EffectParams p{};
    try {
        delete factory.Create(&p);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Invalid data (e-data/short)");
    }
    EXPECT_EQ(resources.acquired, 0);
    // The count must be refused before the first image is made.
    EXPECT_EQ(images.creates, 0);
}

}  // namespace

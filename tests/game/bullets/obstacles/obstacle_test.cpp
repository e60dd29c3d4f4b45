// Obstacles: the catalogue and its refusals, the manager's capacity and
// compaction, and each kind's life over turn steps and frames: kind 0 gone at
// once, kind 1 clusters (placement, fades, drift, ability in reach), kind 2
// fragments (flight, landing, touching), kind 3 pushers; drawing; the demo
// catalogue.
#include "game/bullets/obstacle.h"

#include <set>
#include <sstream>
#include <string>

#include "game/base/fix_math.h"
#include "game/bullets/pillars/world_fixture.h"

namespace {

// One animation block as the kind files store it. The parameters go by position: target colour,
// colour step and size come first. Position 4 is the sprite count for kind 1 and the fragment
// count for kind 2. Kinds 2 and 3 keep their turns in position 6.
struct AnimationSpec {
    int frames;
    int width, height;
    std::vector<int> sequence;
    std::vector<int64_t> params;
};

// Writes the frames with two signed numbers after each, then the sequence and the parameters, each
// behind its own count. Those counts come from the vectors, so a test damages a file by passing
// shorter or odd vectors.
void WriteAnimation(DataWriter& w, const AnimationSpec& a) {
    w.U16(static_cast<uint16_t>(a.frames));
    DataPicture p = SolidPicture(a.width, a.height);
    for (int i = 0; i < a.frames; ++i) {
        w.Image(&p, "obstacle_frame");
        w.S16(-3);
        w.S16(4);
    }
    w.U16(static_cast<uint16_t>(a.sequence.size()));
    for (int s : a.sequence) w.U16(static_cast<uint16_t>(s));
    w.U16(static_cast<uint16_t>(a.params.size()));
    for (size_t i = 0; i < a.params.size(); ++i) {
        // The colour and its step need all 32 bits unsigned, as 0xFFFFFFFF does in the refusal
        // test. The others are signed, which lets a fragment count of -1 be written.
        if (i < 2) {
            w.U32(static_cast<uint32_t>(a.params[i]));
        } else {
            w.S32(static_cast<int32_t>(a.params[i]));
        }
    }
}

// Only kind 1 has a header: the animation count and four settings shared by all its animations,
// which follow in order.
DataWriter Kind1File(const std::vector<AnimationSpec>& animations, int spread, int drift, int turns, int ability) {
    DataWriter w(DataForm::Binary);
    w.U16(static_cast<uint16_t>(animations.size()));
    w.U16(static_cast<uint16_t>(spread));
    w.U16(static_cast<uint16_t>(drift));
    w.U16(static_cast<uint16_t>(turns));
    w.U16(static_cast<uint16_t>(ability));
    for (const AnimationSpec& a : animations) WriteAnimation(w, a);
    return w;
}

// Kinds 2 and 3 are a single animation without a header, so their turns and other settings travel
// in its parameters.
DataWriter SingleFile(const AnimationSpec& a) {
    DataWriter w(DataForm::Binary);
    WriteAnimation(w, a);
    return w;
}

// Colour 0x40FFFFFF reached from 0x00FFFFFF in 4 steps of 0x10000000.
constexpr int64_t kTarget = 0x40FFFFFF;
constexpr int64_t kStep = 0x10000000;

// Size 4 makes the 16 by 12 frame draw as 20 by 16. The default reach of 40 covers an avatar 20
// pixels away but not one 120 away.
AnimationSpec Kind3Spec(int turns, int reach = 40) {
    return {2, 16, 12, {0, 0, 1, 1}, {kTarget, kStep, 4, 0, 0, reach, turns}};
}

// The 10 pixel frame plus size 2 gives the 12 pixel square used for both touching and drawing.
AnimationSpec Kind2Spec(int fragments, int turns, int ability = WorldFixture::kAbilityMana) {
    return {1, 10, 10, {0}, {kTarget, kStep, 2, 0, fragments, 0, turns, ability}};
}

// Tests add the kind files, write the catalogue, call Load and then Create, in that order: Load
// reads the catalogue, and a kind file is read when its first obstacle is made.
class ObstacleTest : public WorldFixture {
protected:
    // A catalogue of the given rows (kind, file).
    void Catalogue(const std::vector<std::pair<int, std::string>>& rows) {
        DataWriter w(DataForm::Text);
        w.U16(static_cast<uint16_t>(rows.size()));
        for (const auto& row : rows) {
            w.U16(static_cast<uint16_t>(row.first));
            w.String(row.second);
        }
        resources.Add("e-data/obstacle", w);
    }

    // Frames until the obstacle is no longer busy (at most `limit`).
    static int FramesWhileBusy(Obstacle* o, int limit = 200) {
        // The update comes before the question, so the result includes the frame that ended the
        // busy state and is at least 1. An obstacle still busy at the limit gives -1. Updating the
        // obstacle directly also bypasses the manager's removal.
        for (int n = 1; n <= limit; ++n) {
            o->Update();
            if (!o->IsBusy()) return n;
        }
        return -1;
    }

    // The test framework builds a new fixture for each test, so each one starts with its own empty
    // manager.
    ObstacleManager manager;
};

TEST_F(ObstacleTest, CatalogueMakesOneFactoryPerRow) {
    Catalogue({{0, "-"}, {1, "a"}, {2, "b"}, {3, "c"}});
    manager.Load();
    ASSERT_EQ(manager.factoryCount, 4);
    // The cast gives null for any other factory type, so these checks prove that a row's position
    // is its id and its first number picks the kind.
    EXPECT_NE(dynamic_cast<ObstacleKind0Factory*>(manager.factories[0]), nullptr);
    auto* k1 = dynamic_cast<ObstacleKind1Factory*>(manager.factories[1]);
    ASSERT_NE(k1, nullptr);
    EXPECT_STREQ(k1->name.Text(), "a");
    EXPECT_NE(dynamic_cast<ObstacleKind2Factory*>(manager.factories[2]), nullptr);
    EXPECT_NE(dynamic_cast<ObstacleKind3Factory*>(manager.factories[3]), nullptr);
    EXPECT_EQ(resources.opens.size(), 1u);  // kind files wait for their first obstacle
    EXPECT_EQ(resources.acquired, 0);
}

TEST_F(ObstacleTest, CatalogueRefusals) {
    struct Case {
        std::vector<std::pair<int, std::string>> rows;
        const char* message;
        int line;  // 0: any
    };
    // One row more than the 64 accepted at the end of this test, so the two together fix the limit
    // exactly.
    std::vector<std::pair<int, std::string>> tooMany(65, {0, "-"});
    Case cases[] = {
        {{{0, "-"}, {4, "x"}}, "Unknow obstacle factory id", 1200},
        {tooMany, "Invalid data (e-data/obstacle)", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Catalogue(c.rows);
        // A new manager for each case keeps a partly loaded catalogue from reaching the next one.
        ObstacleManager m;
        try {
            m.Load();
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), c.message);
            EXPECT_STREQ(e.File(), "obstacle");
            if (c.line) {
                EXPECT_EQ(e.Line(), c.line);
            }
        }
        // A refused catalogue must leave no resource held.
        EXPECT_EQ(resources.acquired, 0);
    }
    // 64 rows are fine.
    Catalogue(std::vector<std::pair<int, std::string>>(64, {0, "-"}));
    manager.Load();
    EXPECT_EQ(manager.factoryCount, 64);
}

TEST_F(ObstacleTest, IgnoresCreationAtCapacityAndUnknownIds) {
    resources.Add("k3", SingleFile(Kind3Spec(5)));
    Catalogue({{3, "k3"}});
    manager.Load();
    // The x position records the creation order, which is how the last slot is recognised below.
    for (int i = 0; i < ObstacleManager::Capacity(); ++i) manager.Create(0, i, 10);
    EXPECT_EQ(manager.Count(), 64);
    // One creation too many is dropped without an error. Had it replaced the last obstacle, slot
    // 63 would show x = 999 instead of 63.
    manager.Create(0, 999, 10);
    EXPECT_EQ(manager.Count(), 64);
    EXPECT_EQ(static_cast<ObstacleKind3*>(manager.obstacles[63])->x, 63);
    manager.Clear();
    manager.Load();
    // With a single row the only valid id is 0, so these two try the nearest ids on either side.
    manager.Create(1, 0, 0);
    manager.Create(-1, 0, 0);
    EXPECT_EQ(manager.Count(), 0);
    // The 64 obstacles share one reading of the file through their factory. The second Load adds
    // none, because no obstacle of that row was made after it.
    EXPECT_EQ(resources.opens["k3.bin"], 1);
}

TEST_F(ObstacleTest, KindZeroIsNeverBusyAndGoneAfterTheNextUpdate) {
    Catalogue({{0, "ignored"}});
    manager.Load();
    manager.Create(0, 10, 10);
    EXPECT_EQ(manager.Count(), 1);
    EXPECT_FALSE(manager.AnyBusy());
    // Kind 0 needs no turn step to end. The manager removes it in the first update.
    manager.Update();
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(ObstacleTest, CompactionKeepsTheSurvivorsInOrder) {
    resources.Add("long", SingleFile(Kind3Spec(5)));
    Catalogue({{3, "long"}, {0, "-"}});
    manager.Load();
    manager.Create(0, 1, 0);
    // The short-lived obstacle sits between two lasting ones, so its removal leaves a gap that the
    // third must close by moving from slot 2 to slot 1.
    manager.Create(1, 2, 0);
    manager.Create(0, 3, 0);
    manager.Update();
    ASSERT_EQ(manager.Count(), 2);
    EXPECT_EQ(static_cast<ObstacleKind3*>(manager.obstacles[0])->x, 1);
    EXPECT_EQ(static_cast<ObstacleKind3*>(manager.obstacles[1])->x, 3);
}

// --- kind 3 ----------------------------------------------------------------------

class PusherTest : public ObstacleTest {
protected:
    void SetUp() override {
        ObstacleTest::SetUp();
        // The surface is row 200, so avatars placed at 199 stand on it and return to standing
        // after a push.
        SetGround([](int) { return 200; });
    }
    // The pusher's file has to be in place before Create, which reads it. The obstacle stays owned
    // by the manager, so the pointer is of no use once an update has removed it.
    Obstacle* Make(int turns) {
        resources.Add("pusher", SingleFile(Kind3Spec(turns)));
        Catalogue({{3, "pusher"}});
        manager.Load();
        manager.Create(0, 200, 199);
        return manager.obstacles[0];
    }
};

TEST_F(PusherTest, LifeOverThreeTurns) {
    Obstacle* o = Make(3);
    // The pusher is at x = 200 with reach 40: this avatar is 20 away, the next one 120.
    Avatar* near = AddAvatar(220, 199);
    Avatar* far = AddAvatar(320, 199);
    auto* k3 = static_cast<ObstacleKind3*>(o);
    // Fade in: 4 steps, then the test fails in the fifth frame.
    EXPECT_EQ(FramesWhileBusy(o), 5);
    EXPECT_EQ(k3->colour, 0x40FFFFFFu);
    EXPECT_EQ(near->GetCurrentState(), kAvatarStand);

    // First turn step: pushes at the next frame, then idle at once.
    manager.TurnStep();
    // The turn step only makes the obstacle busy. The push itself happens in the update, so a
    // caller must keep updating while anything is busy.
    EXPECT_TRUE(manager.AnyBusy());
    manager.Update();
    EXPECT_FALSE(manager.AnyBusy());
    EXPECT_EQ(near->GetCurrentState(), kAvatarPushed);
    EXPECT_EQ(far->GetCurrentState(), kAvatarStand);
    // Lets the push run out, so that a pushed state seen after the next turn step can only come
    // from a new push. The frame limit keeps a stuck avatar from hanging the test.
    for (int f = 0; f < 200 && near->GetCurrentState() != kAvatarStand; ++f) near->Update();

    // Second: pushes again and fades out (turns left 1).
    manager.TurnStep();
    manager.Update();
    EXPECT_EQ(near->GetCurrentState(), kAvatarPushed);
    // The push and the first fade step share this frame: 0x40 less 0x10 is 0x30.
    EXPECT_EQ(k3->colour, 0x30FFFFFFu);
    EXPECT_EQ(FramesWhileBusy(o), 4);  // 0x20, 0x10, 0x00, then the test fails
    EXPECT_EQ(k3->colour, 0x00FFFFFFu);
    // Being fully faded does not remove the obstacle. It stays in the list, clear and idle, until
    // the turn step that uses up its last turn.
    EXPECT_EQ(manager.Count(), 1);

    // Third: gone at the next update, nobody pushed.
    for (int f = 0; f < 200 && near->GetCurrentState() != kAvatarStand; ++f) near->Update();
    manager.TurnStep();
    manager.Update();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(near->GetCurrentState(), kAvatarStand);
}

TEST_F(PusherTest, OneTurnFadesInAndDiesAtTheFirstStepWithoutPushing) {
    Obstacle* o = Make(1);
    // Only 10 pixels away, well within reach, so the missing push is due to the turn count and not
    // to distance.
    Avatar* near = AddAvatar(210, 199);
    EXPECT_EQ(FramesWhileBusy(o), 5);
    manager.TurnStep();
    // The single turn is used up by this step, and running out of turns comes before pushing.
    manager.Update();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(near->GetCurrentState(), kAvatarStand);
}

TEST_F(PusherTest, DrawsItsFrameGrownAndCentred) {
    engine->viewX = 5;
    engine->viewY = 7;
    engine->cameraX = 100;
    engine->cameraY = 50;
    Obstacle* o = Make(3);
    o->Update();  // colour 0x10FFFFFF, sequence position 1: frame 0
    manager.Draw(&screen);
    ASSERT_EQ(screen.sprites.size(), 1u);
    const SpriteCall& s = screen.sprites[0];
    EXPECT_EQ(s.colour, 0x10FFFFFFu);
    EXPECT_EQ(s.source.width, 16);
    EXPECT_EQ(s.source.height, 12);
    // World position less camera plus view offset: 105 across and, on the next line, 156 down.
    EXPECT_EQ(s.destination.x, 5 + 200 - 100);
    EXPECT_EQ(s.destination.y, 7 + 199 - 50);
    // Size 4 is added to the whole width and height, not to each side. The pivot is half the grown
    // size, which keeps the picture centred on the obstacle's point.
    EXPECT_EQ(s.destination.width, 20);
    EXPECT_EQ(s.destination.height, 16);
    EXPECT_EQ(s.pivot.x, 10);
    EXPECT_EQ(s.pivot.y, 8);
    EXPECT_EQ(s.degrees, 0);

    screen.Reset();
    // Visibility goes by the ungrown 16 pixel frame, 8 to each side of x = 200. A right edge that
    // only meets the view's left edge counts as outside, and one column of overlap is enough to
    // draw.
    engine->cameraX = 208;  // view 208.. ; the frame spans 192 .. 208
    manager.Draw(&screen);
    EXPECT_TRUE(screen.sprites.empty());
    engine->cameraX = 207;
    manager.Draw(&screen);
    EXPECT_EQ(screen.sprites.size(), 1u);
    // Each acquire of the screen has its release, also in the draw that left the sprite out.
    EXPECT_EQ(screen.acquires, screen.unacquires);
}

TEST_F(ObstacleTest, SequenceSteppingSpreadsTheSequenceOverTheFrames) {
    // F = 2, L = 5: L / F = 2, frame = sequence[(position / 2) % 2].
    resources.Add("seq", SingleFile({2, 8, 8, {1, 0, 0, 1, 1}, {kTarget, kStep, 0, 0, 0, 0, 9}}));
    Catalogue({{3, "seq"}});
    manager.Load();
    manager.Create(0, 0, 0);
    auto* k3 = static_cast<ObstacleKind3*>(manager.obstacles[0]);
    std::vector<int> frames;
    for (int f = 0; f < 6; ++f) {
        manager.Update();
        // Read after the update, so the first frame recorded belongs to position 1 and not to 0.
        frames.push_back(k3->frame);
    }
    // positions 1 2 3 4 0 1 -> indices 0 1 1 0 0 0 -> frames 1 0 0 1 1 1
    EXPECT_EQ(frames, (std::vector<int>{1, 0, 0, 1, 1, 1}));
}

TEST_F(ObstacleTest, RefusesDamagedKindFiles) {
    // Each file breaks one rule and is otherwise well formed. In "entry beyond the frames", for
    // example, two frames allow the indices 0 and 1, and the sequence names 2.
    struct Case {
        const char* what;
        int kind;
        DataWriter file;
    } cases[] = {
        {"no frames", 3, SingleFile({0, 8, 8, {}, {kTarget, kStep, 0, 0, 0, 0, 1}})},
        {"sequence shorter than the frames", 3, SingleFile({2, 8, 8, {0}, {kTarget, kStep, 0, 0, 0, 0, 1}})},
        {"entry beyond the frames", 3, SingleFile({2, 8, 8, {0, 2}, {kTarget, kStep, 0, 0, 0, 0, 1}})},
        {"too few parameters", 3, SingleFile({1, 8, 8, {0}, {kTarget, kStep, 0, 0, 0, 0}})},
        {"no colour step", 3, SingleFile({1, 8, 8, {0}, {kTarget, 0, 0, 0, 0, 0, 1}})},
        {"fade past white", 3, SingleFile({1, 8, 8, {0}, {0xFFFFFFFF, kStep, 0, 0, 0, 0, 1}})},
        {"too few kind 2 parameters", 2, SingleFile({1, 8, 8, {0}, {kTarget, kStep, 0, 0, 3, 0, 1}})},
        {"negative fragment count", 2, SingleFile(Kind2Spec(-1, 2))},
        {"fragment count beyond the limit", 2, SingleFile(Kind2Spec(100000, 2))},
        {"no animation", 1, Kind1File({}, 0, 0, 3, 0)},
        {"drift with a spread below 4", 1, Kind1File({{1, 8, 8, {0}, {kTarget, kStep, 0, 0, 1}}}, 3, 1, 3, 0)},
        {"spread without a sprite count", 1, Kind1File({{1, 8, 8, {0}, {kTarget, kStep, 0, 0}}}, 8, 0, 3, 0)},
        {"no sprites", 1, Kind1File({{1, 8, 8, {0}, {kTarget, kStep, 0, 0, 0}}}, 8, 0, 3, 0)},
        {"second animation damaged", 1,
         Kind1File({{1, 8, 8, {0}, {kTarget, kStep, 0}}, {1, 8, 8, {3}, {kTarget, kStep, 0}}}, 0, 0, 3, 0)},
        {"count beyond the file", 1,
         [] {
             DataWriter w(DataForm::Binary);
             // The header announces 60000 animations and the file ends right after it, so the
             // count has to be checked against the data that is really there.
             for (int v : {60000, 0, 0, 3, 0}) w.U16(static_cast<uint16_t>(v));
             return w;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resources.files.clear();
        resources.Add("bad", c.file);
        Catalogue({{c.kind, "bad"}});
        ObstacleManager m;
        // Load stays outside the try block because it does not read the kind file. The damage must
        // show up in Create.
        m.Load();
        try {
            m.Create(0, 10, 10);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Invalid data (bad)");
        }
        // A failed creation leaves no half-made obstacle in the list and no image held, even when
        // the first of two animations was good.
        EXPECT_EQ(m.Count(), 0);
        EXPECT_EQ(resources.acquired, 0);
    }
}

// --- kind 2 ----------------------------------------------------------------------

class FragmentTest : public ObstacleTest {
protected:
    // Returns the newest obstacle. The cast holds because the catalogue has a single row of kind
    // 2.
    ObstacleKind2* Make(int fragments, int turns, int x = 200, int y = 199) {
        resources.Add("frag", SingleFile(Kind2Spec(fragments, turns)));
        Catalogue({{2, "frag"}});
        manager.Load();
        manager.Create(0, x, y);
        return static_cast<ObstacleKind2*>(manager.obstacles[manager.Count() - 1]);
    }
};

TEST_F(FragmentTest, FragmentsStartAboveThePointAtRandomUpwardAngles) {
    scripted.script = {0, 90, 179};
    ObstacleKind2* o = Make(3, 3);
    // One draw below 180 for each fragment gives whole degrees from 0 to 179, so none starts
    // downwards.
    EXPECT_EQ(scripted.bounds, (std::vector<uint32>{180, 180, 180}));
    int angles[] = {0, 90, 179};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o->fragments[i].x, 200);
        // Fragments start 24 rows above the creation point: 199 - 24 = 175.
        EXPECT_EQ(o->fragments[i].y, 175);
        EXPECT_EQ(o->fragments[i].vx, FixMath::Cos(angles[i]));
        // Rows grow downwards, so an upward speed is negative. At 90 degrees it is -65536, which
        // stands for one whole unit.
        EXPECT_EQ(o->fragments[i].vy, FixMath::NegSin(angles[i]));
        EXPECT_EQ(o->fragments[i].flying, 1);
    }
    EXPECT_TRUE(o->IsBusy());
}

TEST_F(FragmentTest, FlightFallsUnderGravityAndStopsAtTheWorldsEdge) {
    // No terrain: only the world's edges stop the fragments.
    scripted.script = {90, 0};
    // The start is row 100 - 24 = 76, and x = 395 leaves fewer than 8 columns to the world's right
    // edge.
    ObstacleKind2* o = Make(2, 3, 395, 100);
    o->Update();
    // Straight up: vy -65536 + 4096 = -61440 -> 7 pixels (toward zero).
    EXPECT_EQ(o->fragments[0].y, 76 - 7);
    // The new speed moves the fragment in the same frame: 8 * -61440 / 65536 = -7.5, cut to -7.
    EXPECT_EQ(o->fragments[0].vy, -61440);
    // Right: 8 pixels would pass the world's width of 400: it stops there.
    EXPECT_EQ(o->fragments[1].x, 395);
    // The step that would cross the edge is dropped whole, so x keeps its old value and the
    // fragment counts as landed.
    EXPECT_EQ(o->fragments[1].flying, 0);
    EXPECT_EQ(o->landedCount, 1);
    EXPECT_TRUE(o->IsBusy());
    // The turn step waits for every fragment to land.
    manager.TurnStep();
    // A turn step during flight costs no turn, so the obstacle's life is counted from the landing.
    EXPECT_EQ(o->turnsLeft, 3);
    int frames = FramesWhileBusy(o, 500);
    EXPECT_GT(frames, 0);
    EXPECT_EQ(o->landedCount, 2);
    EXPECT_LE(o->fragments[0].y, 300);  // stopped before leaving the world's bottom
    // A falling fragment also drops its last step whole, so it can stop short of the bottom by up
    // to one frame's fall. The 40 rows allow for that.
    EXPECT_GT(o->fragments[0].y, 300 - 40);
    EXPECT_EQ(o->colour, 0x00FFFFFFu);
}

TEST_F(FragmentTest, FragmentsLandOnTheGround) {
    SetGround([](int) { return 200; });
    // None of these angles is straight up, so each fragment leaves x = 200 before it lands.
    scripted.script = {45, 135, 60};
    ObstacleKind2* o = Make(3, 3);
    int frames = FramesWhileBusy(o, 500);
    ASSERT_GT(frames, 0);
    EXPECT_EQ(o->landedCount, 3);
    o->Update();  // settles every fragment on the surface row
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(o->fragments[i].flying, 0);
        EXPECT_EQ(o->fragments[i].y, 199);
    }
    EXPECT_NE(o->fragments[0].x, 200);
    EXPECT_NE(o->fragments[1].x, 200);
}

TEST_F(FragmentTest, AvatarTouchingTwoFragmentsGetsTheAbilityOncePerTurnStep) {
    ObstacleKind2* o = Make(2, 4);
    // Land both fragments by hand, 4 pixels apart; frames 10 + size 2 = 12.
    for (int i = 0; i < 2; ++i) {
        o->fragments[i] = ObstacleFragment{100 + 4 * i, 100, 0, 0, 0, 0, 2, 0};
    }
    // The turn step compares the landed count with the number of fragments, so it has to agree
    // with the fragments set by hand or the step would be ignored.
    o->landedCount = 2;
    o->busy = 0;
    // The row tested is 24 above the avatar's y, and the column is its x. The fragments cover
    // columns 94 to 106 and 98 to 110: x = 103 lies in both, x = 95 only in the first.
    Avatar* both = AddAvatar(103, 124);   // body at 100
    Avatar* edge = AddAvatar(94, 124);    // left = 94: not strictly inside
    Avatar* inside = AddAvatar(95, 129);  // body 105 < 94 + 12 = 106
    Avatar* below = AddAvatar(103, 130);  // body 106: not inside
    // The obstacle's ability (kAbilityMana) gives one mana per application.
    Avatar* all[] = {both, edge, inside, below};
    // Starting from zero makes each avatar's mana equal to the number of times the ability was
    // applied.
    for (Avatar* a : all) a->mana = 0;
    auto mana = [&] {
        std::vector<int> m;
        for (Avatar* a : all) m.push_back(a->mana);
        return m;
    };
    manager.TurnStep();
    EXPECT_EQ(o->turnsLeft, 3);
    // The ability is applied here and not in the turn step, which only prepares it.
    manager.Update();
    EXPECT_EQ(mana(), (std::vector<int>{1, 0, 1, 0})) << "once each, though `both` touches two fragments";
    EXPECT_FALSE(o->IsBusy());  // turns left is neither the first nor 1
    manager.Update();
    EXPECT_EQ(mana(), (std::vector<int>{1, 0, 1, 0})) << "once per turn step";
    manager.TurnStep();  // turns left 2
    manager.Update();
    EXPECT_EQ(mana(), (std::vector<int>{2, 0, 2, 0}));
    manager.TurnStep();  // turns left 1: fades out
    manager.Update();
    EXPECT_EQ(mana(), (std::vector<int>{3, 0, 3, 0}));
    // Landing left the colour clear, so the fade out ends in its first frame.
    EXPECT_FALSE(o->IsBusy());
    manager.TurnStep();
    // The last turn is used up, so the obstacle goes without applying its ability again.
    manager.Update();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(mana(), (std::vector<int>{3, 0, 3, 0}));
}

TEST_F(FragmentTest, DrawsEveryFragmentTranslucent) {
    ObstacleKind2* o = Make(2, 3);
    // Different columns show that the sprites are drawn in fragment order.
    o->fragments[0].x = 50;
    o->fragments[1].x = 150;
    manager.Draw(&screen);
    ASSERT_EQ(screen.sprites.size(), 2u);
    for (const SpriteCall& s : screen.sprites) {
        // The alpha is fixed at 0xBB and does not follow the obstacle's own fade colour.
        EXPECT_EQ(s.colour, 0xBBFFFFFFu);
        EXPECT_EQ(s.destination.width, 12);
    }
    EXPECT_EQ(screen.sprites[1].destination.x, 150);
}

// --- kind 1 ----------------------------------------------------------------------

class ClusterTest : public ObstacleTest {
protected:
    ObstacleKind1* Make(const DataWriter& file, int x = 200, int y = 150) {
        resources.Add("cluster", file);
        Catalogue({{1, "cluster"}});
        manager.Load();
        manager.Create(0, x, y);
        return static_cast<ObstacleKind1*>(manager.obstacles[manager.Count() - 1]);
    }
};

TEST_F(ClusterTest, NoSpreadPutsOneSpritePerAnimationAtTheSpawnPoint) {
    ObstacleKind1* o = Make(Kind1File(
        {{1, 8, 8, {0}, {kTarget, kStep, 3, 0, 5}}, {2, 6, 6, {0, 1}, {kTarget, kStep, 1, 0, 7}}}, 0, 0, 3, 4));
    ASSERT_EQ(o->animationCount, 2);
    for (int i = 0; i < 2; ++i) {
        // Without a spread the sprite counts 5 and 7 in the file are ignored, as more sprites
        // would all share the same point.
        EXPECT_EQ(o->animations[i].spriteCount, 1);
        EXPECT_EQ(o->animations[i].sprites[0].x, 200);
        EXPECT_EQ(o->animations[i].sprites[0].y, 150);
    }
    EXPECT_EQ(o->animations[1].sprites[0].size, 1);
    // Placement draws nothing here. The sequence starts come from the other random source, each
    // bounded by the length of its sequence, 1 and 2.
    EXPECT_TRUE(scripted.bounds.empty());
    EXPECT_EQ(global.bounds, (std::vector<uint32>{1, 2}));  // sequence starts
}

TEST_F(ClusterTest, SpreadPlacesSpritesAroundThePointOddOnesMirrored) {
    // The draws are taken in pairs, x before y. The middle sprite subtracts its pair: 200 - 5 =
    // 195 and 150 - 6 = 144.
    scripted.script = {3, 4, 5, 6, 7, 1};
    ObstacleKind1* o = Make(Kind1File({{1, 8, 8, {0}, {kTarget, kStep, 0, 0, 3}}}, 10, 0, 3, 0));
    const ObstacleKind1::Animation& a = o->animations[0];
    ASSERT_EQ(a.spriteCount, 3);
    EXPECT_EQ(scripted.bounds, (std::vector<uint32>(6, 10)));
    EXPECT_EQ(a.sprites[0].x, 203);
    EXPECT_EQ(a.sprites[0].y, 154);
    EXPECT_EQ(a.sprites[1].x, 195);
    EXPECT_EQ(a.sprites[1].y, 144);
    EXPECT_EQ(a.sprites[2].x, 207);
    EXPECT_EQ(a.sprites[2].y, 151);
}

TEST_F(ClusterTest, SpritesWithoutDriftSitOnTheGround) {
    SetGround([](int x) { return x < 200 ? 180 : 300; });  // no ground right of 200
    engine->cameraY = 20;
    // Both sprites draw the offset 5, and mirroring puts the second at 195, so there is one on
    // each side of the ground's end.
    scripted.script = {5, 0, 5, 0};
    ObstacleKind1* o = Make(Kind1File({{1, 8, 8, {0}, {kTarget, kStep, 0, 0, 2}}}, 10, 0, 3, 0));
    // Creation leaves the sprites near the spawn row. The first update is what sets them down.
    o->Update();
    EXPECT_EQ(o->animations[0].sprites[0].x, 205);
    EXPECT_EQ(o->animations[0].sprites[0].y, 20 + 150);  // no ground: the bottom of the view
    EXPECT_EQ(o->animations[0].sprites[1].x, 195);
    // The free row just above the surface at 180.
    EXPECT_EQ(o->animations[0].sprites[1].y, 179);
}

TEST_F(ClusterTest, LifeOverTurnsWithDriftAndAbility) {
    // Spread 24: the drift counter is drawn until it is at least 6.
    scripted.script = {0, 0, 0, 0};  // placement of the two sprites
    // The drift counter must reach a quarter of the spread, 24 / 4 = 6.
    ObstacleKind1* o = Make(Kind1File({{1, 8, 8, {0}, {kTarget, kStep, 4, 0, 2}}}, 24, 1, 3, kAbilityMana));
    Avatar* inReach = AddAvatar(205, 150);
    Avatar* away = AddAvatar(350, 150);
    inReach->mana = away->mana = 0;  // kAbilityMana gives one per application
    engine->wind = 100;  // 600 / 256 = 2 pixels per frame

    EXPECT_EQ(FramesWhileBusy(o), 5);  // fade in
    EXPECT_EQ(inReach->mana, 0);
    EXPECT_EQ(engine->cameraTargetX, -1);  // fading: the camera is left alone

    // The turn step itself draws the counter, so the script must be set before it: 2 and 5 are too
    // small and drawn again, 8 is taken.
    scripted.script = {2, 5, 8};
    manager.TurnStep();
    EXPECT_EQ(o->driftCounter, 8);
    EXPECT_EQ(o->turnsLeft, 2);
    manager.Update();
    // Reach (8 + 4) / 2 = 6 around the spawn point, once per sprite.
    EXPECT_EQ(inReach->mana, 2);
    EXPECT_EQ(away->mana, 0);
    EXPECT_EQ(o->animations[0].sprites[0].x, 202);
    EXPECT_EQ(o->driftCounter, 7);
    EXPECT_NE(engine->cameraTargetX, -1);  // centred on the first sprite
    // One update has already taken the counter from 8 to 7, and the remaining seven frames each
    // move the sprites 2 pixels.
    EXPECT_EQ(FramesWhileBusy(o), 7);
    EXPECT_EQ(o->animations[0].sprites[0].x, 202 + 2 * 7);
    EXPECT_EQ(inReach->mana, 2);

    manager.TurnStep();  // turns left 1: applies and fades out
    manager.Update();
    // The sprites have drifted to x = 216, 11 columns from the avatar, yet it is reached again:
    // the reach is measured from the spawn point.
    EXPECT_EQ(inReach->mana, 4);
    EXPECT_EQ(o->animations[0].colour, 0x30FFFFFFu);
    // The fade goes through 0x20, 0x10 and 0x00, and the fourth frame finds it finished.
    EXPECT_EQ(FramesWhileBusy(o), 4);
    manager.TurnStep();
    manager.Update();
    EXPECT_EQ(manager.Count(), 0);
    EXPECT_EQ(inReach->mana, 4);
}

TEST_F(ClusterTest, DrawsEachAnimationInItsOwnColour) {
    ObstacleKind1* o = Make(Kind1File(
        {{1, 8, 8, {0}, {kTarget, kStep, 0, 0, 1}}, {1, 8, 8, {0}, {0x20FFFFFF, 0x08000000, 0, 0, 1}}}, 0, 0, 3, 0));
    // One update takes one step of each animation's own size, so the two fades run independently.
    o->Update();
    manager.Draw(&screen);
    ASSERT_EQ(screen.sprites.size(), 2u);
    EXPECT_EQ(screen.sprites[0].colour, 0x10FFFFFFu);
    EXPECT_EQ(screen.sprites[1].colour, 0x08FFFFFFu);
}

// --- the demo catalogue --------------------------------------------------------

TEST_F(ObstacleTest, DemoCatalogueHasEveryKindAndEachRunsToItsEnd) {
    ArchiveResourceManager archive((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
    archive.Open();
    // Kind files and images are now read from the demo archive instead of the fixture's prepared
    // files.
    g_resourceManager = &archive;
    SetGround([](int) { return 250; });
    // An avatar on the creation point gives pushes and abilities something to act on.
    AddAvatar(150, 249);
    ObstacleManager m;
    m.Load();
    std::set<int> kinds;
    for (int id = 0; id < m.factoryCount; ++id) {
        SCOPED_TRACE(id);
        if (dynamic_cast<ObstacleKind0Factory*>(m.factories[id])) kinds.insert(0);
        if (dynamic_cast<ObstacleKind1Factory*>(m.factories[id])) kinds.insert(1);
        if (dynamic_cast<ObstacleKind2Factory*>(m.factories[id])) kinds.insert(2);
        if (dynamic_cast<ObstacleKind3Factory*>(m.factories[id])) kinds.insert(3);
        m.Create(id, 150, 249);
        int steps = 0;
        // Both loops are capped, so an obstacle that stays busy or never runs out of turns fails
        // the checks instead of hanging the test.
        while (m.Count() > 0 && steps < 20) {
            for (int f = 0; f < 400 && m.AnyBusy(); ++f) m.Update();
            EXPECT_FALSE(m.AnyBusy());
            screen.Reset();
            m.Draw(&screen);
            m.TurnStep();
            // Removal happens in an update, so the turn step needs this one before the count is
            // tested again.
            m.Update();
            ++steps;
        }
        EXPECT_EQ(m.Count(), 0);
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
    for (const std::string& load : images.loads) {
        std::istringstream words(load);
        std::string kind, name;
        words >> kind >> name;
        bool stored = false;
        // A load record names the image without its extension, so a file with any of the three is
        // enough.
        for (const char* ext : {".psd", ".tga", ".bmp"}) stored |= archive.Exists((name + ext).c_str());
        EXPECT_TRUE(stored) << name;
    }
    for (const auto& image : images.images) EXPECT_EQ(image->group, 6);
    // The manager is cleared while the archive its factories were read from is still open.
    m.Clear();
    archive.Close();
}

}  // namespace

// The mark, teleport, ability, fan and inert processor kinds: what a hit does
// to the avatars, the bullets and the effects, and how their factories read
// (and refuse) their data files.
#include <cstdlib>

#include "game/base/fix_math.h"
#include "game/bullets/bullet_processors_other.h"
#include "game/bullets/processors/processor_fixture.h"

namespace {

// Processor rows (and definitions) of the fixture below.
enum Row {
    // Numbering starts at 1 because row 0 is the null processor. The fixture's Load gives row r
    // the file "proc" + r and makes definition r its parent, so one number names the processor,
    // its file and the bullet that carries it.
    kMark = 1,
    kTeleport,
    kSwap,
    kAbility,
    kAbilityBlast,
    kFan3,
    kFan1,
    kFan0,
    kInert5,
    kInert8,
    kInert9,
    kInert10,
};

// Each entry is a processor kind and the 16-bit values of its file. The entries must stay in the
// order of the enum above, since position alone ties them together. List counts stand directly
// before their ids.
const std::vector<std::pair<int, std::vector<int>>> kRows = {
    {4, {2, 0, 1}},                              // mark: effects 0, 1
    {6, {0, 0, 0xFFEC, 1, 1, 5, 0xFFE2, 1, 1}},  // teleport: departure (0, -20), arrival (5, -30)
    {6, {1, 3, 0, 1, 1, 0, 0, 1, 1}},            // swap: departure (3, 0), arrival (0, 0)
    {7, {40, 30, 0, 2, 3, 7, 1, 0}},             // abilities 3, 7 in (40, 30), no blast
    {7, {40, 30, 1, 1, 3, 0}},                   // ability 3 with a blast
    {11, {3, 0, 0, 0, 1, 0}},                    // fan of three
    {11, {1, 0, 0}},                             // fan of one
    {11, {0, 2, 0, 0}},                          // fan of none, two effects
    {5, {1, 2, 3, 4, 5, 1, 9}},
    {8, {1, 2, 3, 4, 1, 9, 2, 8, 7}},
    {9, {1, 2, 3, 4, 0}},
    {10, {6, 1, 2}},
};

class OtherProcessorTest : public ProcessorFixture {
protected:
    void SetUp() override {
        ProcessorFixture::SetUp();
        Load(kRows);
    }
};

TEST_F(OtherProcessorTest, CatalogueMakesEveryKindsFactory) {
    // Swap, the blasting ability and the smaller fans are left out because they repeat a kind that
    // is checked here with other file values.
    EXPECT_NE(dynamic_cast<MarkProcessorFactory*>(manager.processorFactories[kMark]), nullptr);
    EXPECT_NE(dynamic_cast<TeleportProcessorFactory*>(manager.processorFactories[kTeleport]), nullptr);
    EXPECT_NE(dynamic_cast<AbilityProcessorFactory*>(manager.processorFactories[kAbility]), nullptr);
    EXPECT_NE(dynamic_cast<FanProcessorFactory*>(manager.processorFactories[kFan3]), nullptr);
    EXPECT_NE(dynamic_cast<InertProcessorFactory5*>(manager.processorFactories[kInert5]), nullptr);
    EXPECT_NE(dynamic_cast<InertProcessorFactory8*>(manager.processorFactories[kInert8]), nullptr);
    EXPECT_NE(dynamic_cast<InertProcessorFactory9*>(manager.processorFactories[kInert9]), nullptr);
    EXPECT_NE(dynamic_cast<InertProcessorFactory10*>(manager.processorFactories[kInert10]), nullptr);
}

// --- mark ----------------------------------------------------------------------

TEST_F(OtherProcessorTest, MarkSetsTheOwnersMarkPointWithoutHarm) {
    Avatar* owner = AddAvatar(100, 399, 0);
    Avatar* other = AddAvatar(300, 399, 1);
    EXPECT_EQ(owner->markX, -1) << "a fresh avatar has no mark";
    const int solid = SolidCells();
    // The hit is on the other avatar, yet the mark has to land on the owner, at the hit point and
    // not at anyone's feet.
    Hit(kMark, owner, kHitAvatar, 300, 450, 512, -256);
    EXPECT_EQ(owner->markX, 300);
    EXPECT_EQ(owner->markY, 450);
    EXPECT_EQ(other->markX, -1);
    EXPECT_EQ(other->hp, 100);
    EXPECT_EQ(SolidCells(), solid) << "a mark neither damages nor carves";
    EXPECT_EQ(DriftPoints(), (std::vector<std::pair<int, int>>{{300, 450}}));
    // The file names effects 0 and 1. Row 0 is inert and has no drift point, so two effects exist
    // while DriftPoints shows one.
    EXPECT_EQ(effects.Count(), 2);

    Hit(kMark, owner, kHitTerrain, 40, 380);
    EXPECT_EQ(owner->markX, 40) << "the next mark hit overwrites the point";
    EXPECT_EQ(owner->markY, 380);
}

// --- teleport ----------------------------------------------------------------------

TEST_F(OtherProcessorTest, TeleportSetsTheOwnerBackAgainstTheShot) {
    // The owner lands 16 pixels from the hit at angle b, which points back along the shot. At 135
    // degrees that is 16 * 0.707 = 11.3, cut to 11, left and up, so both offsets are negative.
    struct Case {
        int vx, vy;  // the shot's velocity at the hit
        int dx, dy;  // where the owner lands from the hit point
    } cases[] = {
        {256, 0, -16, 0},      // flying right: b = 180
        {0, 256, 0, -16},      // falling straight down: b = 90
        {-256, 0, 16, 0},      // flying left: b = 0 (Atan2 gives 180)
        {256, 256, -11, -11},  // falling right: b = 135
    };
    for (const Case& c : cases) {
        // Starting again with one avatar and no effects keeps the owner's old place at (100, 399)
        // and leaves just this case's two drift points to compare.
        avatars.Clear();
        effects.Clear();
        effects.Load();
        Avatar* owner = AddAvatar(100, 399, 0);
        Hit(kTeleport, owner, kHitTerrain, 300, 399, c.vx, c.vy);
        EXPECT_EQ(owner->x, 300 + c.dx) << c.vx << ", " << c.vy;
        EXPECT_EQ(owner->y, 399 + c.dy) << c.vx << ", " << c.vy;
        // Departure at the old place, arrival at the hit, with their offsets.
        EXPECT_EQ(DriftPoints(), (std::vector<std::pair<int, int>>{{100, 379}, {305, 369}}));
    }
}

TEST_F(OtherProcessorTest, SwapNeedsAnAvatarHit) {
    Avatar* owner = AddAvatar(100, 399, 0);
    Avatar* ally = AddAvatar(300, 399, 0);
    // The hit is right at the ally, but its kind is terrain. The kind decides, so nobody moves and
    // no arrival effect appears.
    Hit(kSwap, owner, kHitTerrain, 300, 390, 256, 0);
    EXPECT_EQ(owner->x, 100);
    EXPECT_EQ(owner->y, 399);
    EXPECT_EQ(ally->x, 300);
    EXPECT_EQ(DriftPoints(), (std::vector<std::pair<int, int>>{{103, 399}})) << "departure effects only";
}

TEST_F(OtherProcessorTest, SwapExchangesPlacesWithATeamMateOnly) {
    Avatar* owner = AddAvatar(100, 399, 0);
    Avatar* ally = AddAvatar(300, 399, 0);
    Avatar* enemy = AddAvatar(600, 399, 1);

    // The hit kind is right but the avatar is on the other team. Only the exchange is skipped: the
    // owner lands 16 pixels short of the hit, at 600 - 16 = 584.
    Hit(kSwap, owner, kHitAvatar, 600, 390, 256, 0);
    EXPECT_EQ(enemy->x, 600) << "an enemy stays where it is";
    EXPECT_EQ(enemy->y, 399);
    EXPECT_EQ(owner->x, 584) << "the owner still jumps to the hit";
    EXPECT_EQ(owner->y, 390);

    // The first hit moved the owner, so it is put back; the ally's new place below is the owner's
    // place before the jump.
    owner->x = 100;
    owner->y = 399;
    effects.Clear();
    effects.Load();
    Hit(kSwap, owner, kHitAvatar, 300, 390, 256, 0);
    EXPECT_EQ(ally->x, 100) << "the team-mate takes the owner's place";
    EXPECT_EQ(ally->y, 399);
    EXPECT_EQ(owner->x, 284);
    EXPECT_EQ(owner->y, 390);
    EXPECT_EQ(DriftPoints(), (std::vector<std::pair<int, int>>{{103, 399}, {300, 390}}));
}

TEST_F(OtherProcessorTest, TeleportWithoutOwnerMovesNobody) {
    Avatar* a = AddAvatar(300, 399, 0);
    // An avatar stands at the hit, so a swap would have a partner, but without an owner there is
    // no place to exchange.
    Hit(kSwap, nullptr, kHitAvatar, 300, 390, 256, 0);
    Hit(kTeleport, nullptr, kHitTerrain, 300, 390, 256, 0);
    EXPECT_EQ(a->x, 300);
    EXPECT_EQ(a->y, 399);
}

// --- ability -----------------------------------------------------------------------

TEST_F(OtherProcessorTest, AbilitiesReachTheLivingInTheArea) {
    Avatar* owner = AddAvatar(100, 399, 0);
    Avatar* near = AddAvatar(320, 399, 1);
    Avatar* far = AddAvatar(500, 399, 1);
    Avatar* dead = AddAvatar(300, 399, 1);
    dead->state = kStateDead;
    // Zeroing mana lets the checks read the gain directly. The dead avatar stands exactly at the
    // hit, so only its state can keep it out; owner and far are 200 pixels away, well beyond the
    // 40 of the area.
    for (Avatar* a : {owner, near, far, dead}) a->mana = 0;
    const int solid = SolidCells();
    Hit(kAbility, owner, kHitTerrain, 300, 399);
    EXPECT_EQ(near->mana, 1 + 2) << "abilities 3 and 7, once each";
    EXPECT_EQ(far->mana, 0);
    EXPECT_EQ(dead->mana, 0);
    EXPECT_EQ(owner->mana, 0);
    EXPECT_EQ(near->hp, 100);
    EXPECT_EQ(SolidCells(), solid) << "blast flag 0: nothing carved";
    EXPECT_EQ(effects.Count(), 1);
}

TEST_F(OtherProcessorTest, AbilityWithBlastCarvesFirst) {
    Avatar* target = AddAvatar(300, 399, 1);
    target->mana = 0;
    Hit(kAbilityBlast, nullptr, kHitTerrain, 300, 399);
    // The blast of (40, 30) round (300, 399), seen from the first row of
    // ground below it.
    EXPECT_EQ(Crater(300, kGround), (std::vector<int>{40, 29}));
    EXPECT_LT(target->hp, 100) << "the blast";
    // Abilities skip the dead, so the target must survive the blast for this mana to arrive.
    EXPECT_EQ(target->mana, 1) << "then ability 3";
}

// --- fan ---------------------------------------------------------------------------

// The angles of the children made since `first`, from their velocities, and
// their start points.
struct Child {
    int angle, x, y;
};

class FanTest : public OtherProcessorTest {
protected:
    std::vector<Child> Children(int first) {
        std::vector<Child> out;
        for (int i = first; i < manager.Count(); i++) {
            const BulletMovement* m = manager.bullets[i]->movement;
            out.push_back({FixMath::Atan2(m->vx, m->vy), m->x / 256, m->y / 256});
        }
        return out;
    }
    // Checks that each child leaves at its angle with 4 pixels per frame,
    // from up to 4 pixels out of (px, baseY).
    void ExpectFan(int first, int px, int baseY, const std::vector<int>& angles) {
        // The count is checked first and ends the helper on a mismatch, so the loop cannot index
        // past the bullets.
        ASSERT_EQ(manager.Count() - first, static_cast<int>(angles.size()));
        for (size_t i = 0; i < angles.size(); i++) {
            const BulletMovement* m = manager.bullets[first + i]->movement;
            int a = angles[i];
            // Cos is scaled by 65536 and velocities by 256, so 4 pixels per frame is Cos * 4 /
            // 256. At 45 degrees this gives 724, about 2.8 pixels. The start offset below is cut
            // to whole pixels, so that child begins 2 right of and 2 above the base.
            EXPECT_EQ(m->vx, FixMath::Cos(a) * 4 / 256) << "child " << i << " at " << a;
            EXPECT_EQ(m->vy, FixMath::NegSin(a) * 4 / 256) << "child " << i << " at " << a;
            EXPECT_EQ(m->x / 256, px + FixMath::Cos(a) * 4 / 65536) << "child " << i;
            EXPECT_EQ(m->y / 256, baseY + FixMath::NegSin(a) * 4 / 65536) << "child " << i;
        }
    }
};

TEST_F(FanTest, SpreadsOverTheUpperHalfCircleOnFlatGround) {
    struct Case {
        int row;
        std::vector<int> angles;
    } cases[] = {{kFan3, {45, 90, 135}}, {kFan1, {90}}, {kFan0, {}}};
    const int solid = SolidCells();
    for (const Case& c : cases) {
        // Hit appends the parent first and the children follow it, so the first child is one past
        // the current count.
        int first = manager.Count() + 1;  // after the parent
        Hit(c.row, nullptr, kHitTerrain, 300, 398);
        ExpectFan(first, 300, 399, c.angles);  // from the surface row
    }
    EXPECT_EQ(SolidCells(), solid) << "a fan neither blasts nor carves";
    EXPECT_EQ(effects.Count(), 1 + 0 + 2) << "the childless fan still spawns its effects";
}

TEST_F(FanTest, InTheAirOpensFromTheHitPoint) {
    int first = manager.Count() + 1;
    // With no ground at the hit there is no surface row to start from and no slope to add, so the
    // angles are those of flat ground.
    Hit(kFan3, nullptr, kHitNone, 300, 200);
    ExpectFan(first, 300, 200, {45, 90, 135});
}

TEST_F(FanTest, FollowsTheSlope) {
    // Ground rising to the right.
    MakeTerrain([](int x, int y) { return y >= 400 - (x - 300) * 577 / 1000; });
    int surface = 0;
    ASSERT_EQ(engine->terrain->FindSurface(300, 399, &surface), 2);
    // The slope is taken from the terrain itself, so this test checks that the fan adds it to each
    // angle, not how it is measured. It must be above 0, or the result would look the same as on
    // flat ground.
    int a0 = engine->terrain->GetSlopeAngle(300, surface);
    ASSERT_GT(a0, 0);
    int first = manager.Count() + 1;
    Hit(kFan3, nullptr, kHitTerrain, 300, surface + 1);
    ExpectFan(first, 300, surface, {a0 + 45, a0 + 90, a0 + 135});
}

TEST_F(FanTest, ChildrenBeyondTheLiveLimitAreDropped) {
    while (manager.Count() < 30) manager.CreateBullet(nullptr, 0, 10, 10, 0, 0);
    // The limit is 32, so one place is left. It goes to the first child, at 45 degrees and index
    // 31; the other two are dropped and the parent stays.
    Hit(kFan3, nullptr, kHitTerrain, 300, 398);  // the parent is the 31st
    EXPECT_EQ(manager.Count(), 32);
    ExpectFan(31, 300, 399, {45});
}

// --- inert kinds -------------------------------------------------------------------

TEST_F(OtherProcessorTest, InertKindsReadTheirFileOnceAndDoNothing) {
    Avatar* a = AddAvatar(300, 399, 0);
    const int solid = SolidCells();
    for (int row : {kInert5, kInert8, kInert9, kInert10}) {
        std::string file = "proc" + std::to_string(row) + ".txt";
        Hit(row, a, kHitAvatar, 300, 390);
        // The second hit makes another processor from the same factory, which must not open the
        // file again.
        Hit(row, a, kHitAvatar, 300, 390);
        EXPECT_EQ(archive.opens[file], 1) << file;
    }
    EXPECT_EQ(a->hp, 100) << "no blast";
    EXPECT_EQ(SolidCells(), solid);
    EXPECT_EQ(effects.Count(), 0);
    EXPECT_EQ(a->x, 300);
    EXPECT_EQ(a->markX, -1);
    auto* f5 = static_cast<InertProcessorFactory*>(manager.processorFactories[kInert5]);
    // Kind 5 has five plain values before its list, so index 4 is the last of them and the next
    // value is the list count.
    EXPECT_EQ(f5->values[4], 5);
    ASSERT_EQ(f5->lists[0].count, 1);
    EXPECT_EQ(f5->lists[0].ids[0], 9);
    auto* f8 = static_cast<InertProcessorFactory*>(manager.processorFactories[kInert8]);
    // Kind 8 has two lists after four values; the second begins where the first, a single 9, ends.
    ASSERT_EQ(f8->lists[1].count, 2);
    EXPECT_EQ(f8->lists[1].ids[1], 7);
}

TEST_F(OtherProcessorTest, FactoriesShareOneReadWithTheirInstances) {
    Hit(kTeleport, nullptr, kHitTerrain, 300, 390);
    Bullet* b = Hit(kTeleport, nullptr, kHitTerrain, 300, 390);
    EXPECT_EQ(archive.opens["proc2.txt"], 1);
    auto* f = static_cast<TeleportProcessorFactory*>(manager.processorFactories[kTeleport]);
    auto* p = static_cast<TeleportProcessor*>(b->processor);
    // The processor uses the factory's own id list instead of a copy, so the factory has to
    // outlive the processors it made.
    EXPECT_EQ(p->departureIds, f->departure.ids);
    // The file holds 0xFFEC, which is 65516 unsigned and -20 as a signed 16-bit value.
    EXPECT_EQ(p->departureDy, -20) << "offsets are signed";
    EXPECT_EQ(p->arrivalDy, -30);
}

// --- refused files -----------------------------------------------------------------
// A list count beyond what the file holds is refused before anything is
// allocated (values past the end otherwise read as 0).

class RefusedFileTest : public ProcessorFixture {};

TEST_F(RefusedFileTest, ListsLongerThanTheFileAreRefusedAndReadAgainLater) {
    // Each row claims more ids than follow it. Where the second list is the broken one, the first
    // is valid, so both counts need their own check.
    const std::vector<std::pair<int, std::vector<int>>> rows = {
        {4, {100, 0, 1}},                // mark: effect list
        {6, {0, 0, 0, 50, 1}},           // teleport: departure list
        {6, {0, 0, 0, 0, 4, 4, 50, 1}},  // teleport: arrival list
        {7, {40, 30, 0, 50, 1}},         // ability: ability ids
        {7, {40, 30, 0, 1, 3, 50}},      // ability: effect list
        {11, {60, 0, 0, 1}},             // fan: children
        {11, {2, 0, 0, 60, 1}},          // fan: effect list
        {5, {1, 2, 3, 4, 5, 60}},        // inert 5
        {8, {1, 2, 3, 4, 0, 60, 1}},     // inert 8: second list
        {9, {1, 2, 3, 4, 60}},           // inert 9
        {10, {1, 60, 2}},                // inert 10
    };
    // Loading the catalogue succeeds because it does not read the processors' files; the refusal
    // comes at Create.
    Load(rows, DataForm::Binary);
    for (size_t r = 1; r <= rows.size(); r++) {
        std::string file = "proc" + std::to_string(r);
        for (int attempt = 1; attempt <= 2; attempt++) {
            try {
                manager.processorFactories[r]->Create();
                ADD_FAILURE() << file << " was taken";
            } catch (const Error& e) {
                EXPECT_STREQ(e.Message(), ("Invalid data (" + file + ")").c_str());
            }
            // The open count grows with each attempt, so a failed read must leave the factory
            // unloaded. Otherwise the second Create would hand out a processor built from partial
            // data.
            EXPECT_EQ(archive.opens[file + ".bin"], attempt) << file << ": a refused file is not kept as read";
        }
    }
    EXPECT_EQ(manager.Count(), 0);
}

}  // namespace

// The bullet manager: catalogues, capacity, the per-frame pass (sub-bullets,
// removal, lingering trails, camera) and drawing.
#include <cctype>

#include "bullet_fixture.h"
#include "game/bullets/bullet_animators.h"
#include "game/bullets/bullet_movements.h"
#include "game/bullets/bullet_particles.h"
#include "game/bullets/bullet_processors.h"

namespace {

// The values are row indices into cat.definitions, so this enum and the rows built in SetUp must
// keep the same order. kChild is also written into the spawner's value file as the definition to
// create.
enum Def { kStill = 0, kBallistic = 1, kSpawner = 2, kSprite = 3, kTrailed = 4, kChild = 5 };

// SetUp only prepares the catalogue rows in cat and the component files in the archive; nothing
// reaches the manager until a test calls Load. A test can therefore still look at the archive
// before any bullet, and with it any component, has been made.
class BulletManagerTest : public BulletFixture {
protected:
    void SetUp() override {
        BulletFixture::SetUp();
        // Rows: animator 0 none, 1 sprite; movement 0 still, 1 ballistic
        // without gravity; particle 0 none, 1 afterimage; processor 0 none,
        // 1 spawn of one child.
        cat.animators.push_back({1, "e-data/b_sprite"});
        // Appended behind the catalogue's own row 0, so this row gets id 1, the number used in the
        // movement column below.
        cat.movements.push_back({1, "e-data/b_flat"});
        cat.particles.push_back({1, "e-data/b_after"});
        cat.processors.push_back({3, "e-data/b_spawn"});
        cat.sounds = {"bullet/none"};
        // Columns are animator, movement, particle and processor id, then element, power, hits
        // allowed, fire sound and hit sound, where -1 means no sound. Element and power differ in
        // every row (1 and 10, 2 and 20, ...), so a test can tell from a live bullet which
        // definition made it.
        cat.definitions = {
            {0, 0, 0, 0, 1, 10, 1, -1, -1},  // still
            {0, 1, 0, 0, 2, 20, 1, -1, -1},  // ballistic
            {0, 0, 0, 1, 3, 30, 1, -1, -1},  // still, spawns a ballistic child
            {1, 1, 0, 0, 4, 40, 1, -1, 0},   // sprite, ballistic
            {1, 1, 1, 0, 5, 50, 1, -1, -1},  // sprite with afterimages
            {0, 1, 0, 0, 6, 60, 1, -1, -1},  // the spawner's child
        };
        // The sprite file ends with its extra values.
        DataWriter sprite = FrameFile({{16, 8}}, {0}, {}, false);
        sprite.U16(1);
        sprite.U32(7);
        archive.Add("e-data/b_sprite", sprite);
        archive.AddValues("e-data/b_flat", {0, 0});
        DataWriter after(DataForm::Text);
        // The leading 2 is the number of values that follow, so it must change with them.
        after.U16(2);
        after.U32(0xFF000000u);
        after.U32(0x20000000u);
        archive.Add("e-data/b_after", after);
        // The seventh value names the child's definition, kChild = 5. It is a plain index, so
        // moving the child's row would make the spawner create something else.
        archive.AddValues("e-data/b_spawn", {0, 0, 0, 0, 0, 1, kChild, 0});
    }
    // Clear drops the catalogue tables together with the bullets, so tests that clear in a loop
    // must call this again before they create the next bullet.
    void Load() {
        cat.WriteTo(archive.files);
        manager.Load();
        engine->bullets = &manager;
    }

    BulletCatalogues cat;
    BulletManager manager;
};

TEST_F(BulletManagerTest, FireGivesPowerOverEightPixelsPerFrame) {
    Load();
    // Velocities are in 1/256 pixel per frame: power 224 is 224 / 8 = 28 pixels, and 28 * 256 =
    // 7168. Power 4 gives half a pixel, 128. Rows grow downwards, so 90 degrees is a negative vy
    // and 270 a positive one.
    struct Case {
        int power, angle, vx, vy;
    } cases[] = {{224, 0, 7168, 0}, {8, 180, -256, 0}, {4, 90, 0, -128}, {8, 270, 0, 256}};
    for (const Case& c : cases) {
        Bullet* b = manager.Fire(nullptr, kBallistic, 10, 20, c.power, Angle(c.angle));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->movement->vx, c.vx) << c.power << " at " << c.angle;
        EXPECT_EQ(b->movement->vy, c.vy) << c.power << " at " << c.angle;
        EXPECT_EQ(b->movement->x, 10 * 256);
        EXPECT_EQ(b->movement->y, 20 * 256);
    }
}

TEST_F(BulletManagerTest, DefinitionFieldsReachTheBullet) {
    Load();
    Avatar* owner = AddAvatar(900, 400);
    Bullet* b = manager.CreateBullet(owner, kSprite, 0, 0, 0, 0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->elementState, 4);
    EXPECT_EQ(b->power, 40);
    EXPECT_EQ(b->maxHits, 1);
    EXPECT_EQ(b->fireSoundId, -1);
    EXPECT_EQ(b->hitSoundId, 0);  // slot 0: nothing loaded without a sound front end
    EXPECT_EQ(b->hits, 0);
    EXPECT_EQ(b->hitKind, 0);
    // The definition names particle row 0, yet the count is 1: the "none" particle is a real
    // object that takes the first trail place.
    EXPECT_EQ(b->trailCount, 1);
    EXPECT_EQ(b->effectCount, 0);
    HitRecord r = b->GetHitRecord();
    EXPECT_EQ(r.owner, owner);
    EXPECT_EQ(r.element, 4);
    EXPECT_EQ(r.power, 40);
    // Six definitions make 0 to 5 the valid ids, so 6 is the first one past the end.
    EXPECT_EQ(manager.CreateBullet(nullptr, 6, 0, 0, 0, 0), nullptr) << "definition outside the table";
    EXPECT_EQ(manager.CreateBullet(nullptr, -1, 0, 0, 0, 0), nullptr);
    // The two refused calls must leave no trace: only the first bullet is counted.
    EXPECT_EQ(manager.Count(), 1);
}

TEST_F(BulletManagerTest, IgnoresSpawnAtCapacity) {
    Load();
    for (int i = 0; i < BulletManager::kMaxBullets; i++) {
        // Angle 0 gives no vertical speed and the flat movement has no gravity, so every shot
        // stays on row 100 and none leaves the range by itself.
        ASSERT_NE(manager.Fire(nullptr, kBallistic, i, 100, 8, Angle(0)), nullptr) << i;
    }
    EXPECT_EQ(manager.Count(), 32);
    // Fire and CreateBullet both answer a full table with null and leave the count alone, so
    // callers have to check the result.
    EXPECT_EQ(manager.Fire(nullptr, kBallistic, 0, 100, 8, Angle(0)), nullptr);
    EXPECT_EQ(manager.CreateBullet(nullptr, kStill, 0, 0, 0, 0), nullptr);
    EXPECT_EQ(manager.Count(), 32);
    // One leaves the range; the next shot is made again.
    manager.Get(5)->movement->y = -2049 * 256;
    // Moved to row -2049, one above the upper limit, the bullet is dropped within this single pass
    // and its place is free at once.
    manager.UpdateAll();
    EXPECT_EQ(manager.Count(), 31);
    EXPECT_NE(manager.Fire(nullptr, kBallistic, 0, 100, 8, Angle(0)), nullptr);
    EXPECT_EQ(manager.Count(), 32);
}

TEST_F(BulletManagerTest, RemovesBulletsOutsideTheVerticalRange) {
    Load();
    // World height 500: alive from -2048 to 564 pixels; x is not tested.
    struct Case {
        // The lower limit is the world height plus 64: 500 + 64 = 564 is still alive, 565 is not.
        int y;
        bool alive;
    } cases[] = {{-2049, false}, {-2048, true}, {564, true}, {565, false}, {0, true}};
    for (const Case& c : cases) {
        // The zero speed matters as much as the far x. In level_flight_test.cpp a shot without
        // pull that flies outward beyond a side is expected to end, while this one stands still at
        // x = -5000 and is judged by its row alone.
        Bullet* b = manager.CreateBullet(nullptr, kBallistic, -5000, c.y, 0, 0);
        ASSERT_NE(b, nullptr);
        manager.UpdateAll();
        EXPECT_EQ(manager.Count(), c.alive ? 1 : 0) << "y = " << c.y;
        // Empties the table so that the next row again expects a count of exactly 0 or 1.
        manager.Clear();
        Load();
    }
}

TEST_F(BulletManagerTest, RemovalKeepsTheSurvivorsOrder) {
    Load();
    Bullet* b[5];
    for (int i = 0; i < 5; i++) b[i] = manager.CreateBullet(nullptr, kBallistic, i, 100, 0, 0);
    // Row 900 lies below the lower limit of 564, so bullets 1 and 3 go in the same pass. Two
    // separate gaps check that the later survivors move down by the right distance: 2 goes to slot
    // 1 and 4 to slot 2.
    b[1]->movement->y = b[3]->movement->y = 900 * 256;
    manager.UpdateAll();
    ASSERT_EQ(manager.Count(), 3);
    // Compares pointers, not contents: the bullets themselves stay where they are and only the
    // table entries move.
    EXPECT_EQ(manager.Get(0), b[0]);
    EXPECT_EQ(manager.Get(1), b[2]);
    EXPECT_EQ(manager.Get(2), b[4]);
    // The slot behind the last survivor must be null, so no stale pointer to a moved or deleted
    // bullet is left there.
    EXPECT_EQ(manager.bullets[3], nullptr);
}

TEST_F(BulletManagerTest, SubBulletsMoveInTheFrameTheyAreMade) {
    Load();
    // The velocity of 512 does not move the still parent; it is there to be inherited. The child
    // starts at x = 100 * 256 = 25600 and is at 26112 after its one step.
    manager.CreateBullet(nullptr, kSpawner, 100, 50, 512, 0);
    manager.UpdateAll();
    // The still parent hit and was removed; its child made at the hit point
    // with the parent's velocity has taken its first step.
    ASSERT_EQ(manager.Count(), 1);
    Bullet* child = manager.Get(0);
    // Element 6 occurs only in the kChild row, which proves that the remaining bullet is the child
    // and not the parent.
    EXPECT_EQ(child->elementState, 6);
    EXPECT_EQ(child->movement->x, 100 * 256 + 512);
    EXPECT_EQ(child->movement->y, 50 * 256);
}

TEST_F(BulletManagerTest, FinishedBulletLingersUntilItsTrailHasFaded) {
    Load();
    AddAvatar(150, 110);  // body rows 64..110
    // The speed is 10 pixels per frame, so the fifth step runs from 140 to 150 and ends on the
    // avatar's column. Row 100 lies within its body rows.
    manager.CreateBullet(nullptr, kTrailed, 100, 100, 10 * 256, 0);
    // Flies 100 -> 110 ... 150: the fifth step meets the avatar.
    for (int frame = 1; frame <= 5; frame++) manager.UpdateAll();
    // The bullet has used its single hit but is still in the table, because its trail has copies
    // left. The pointer may be used only while Count() is above 0.
    Bullet* b = manager.Get(0);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->IsFinished());
    EXPECT_EQ(b->hitKind, kHitAvatar);
    EXPECT_EQ(b->movement->x, 150 * 256);
    // Five entries recorded; each frame drains one and the bullet stays
    // counted while any is left.
    int frames = 0;
    // The count is tested before b is read in the body, since the manager deletes b once the trail
    // is empty. The limit of 20 turns a trail that never fades into a failed expectation instead
    // of an endless loop.
    while (manager.Count() > 0 && frames < 20) {
        screen.calls.clear();
        manager.DrawAll(&screen);
        for (const DrawCall& c : screen.calls) EXPECT_EQ(c.kind, DrawCall::Rotate);
        // Only afterimages: the sprite of a finished bullet is not drawn, and
        // the newest copy is left out.
        auto* trail = static_cast<AfterimageParticle*>(b->trailParticles[0]);
        // With n copies left, n - 1 are drawn: 5 copies give 4 calls, then 3, 2, 1 and 0. The max
        // covers an empty ring, which would otherwise give -1.
        EXPECT_EQ(static_cast<int>(screen.calls.size()), std::max(0, trail->ring.Count() - 1));
        manager.UpdateAll();
        frames++;
    }
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(manager.Count(), 0);
}

TEST_F(BulletManagerTest, CameraFollowsTheOldestLiveBullet) {
    Load();
    engine->worldWidth = 4000;
    engine->worldHeight = 3000;
    manager.CreateBullet(nullptr, kBallistic, 1000, 1200, 256, 0);
    // The younger bullet would put the target at 3000 - 400 = 2600 and 2500 - 300 = 2200, far from
    // the expected 601 and 900, so the result shows which bullet was followed.
    manager.CreateBullet(nullptr, kBallistic, 3000, 2500, 0, 0);
    manager.UpdateAll();
    // The first bullet, now at 1001: centred in the 800 x 600 view.
    EXPECT_EQ(engine->cameraTargetX, 1001 - 400);
    EXPECT_EQ(engine->cameraTargetY, 1200 - 300);
}

TEST_F(BulletManagerTest, DrawsTheSpriteTurnedAlongTheFlight) {
    Load();
    engine->cameraX = 10;
    engine->cameraY = 20;
    engine->viewX = 5;
    engine->viewY = 6;
    // A shot to the left is not turned by 180 degrees: its angle is measured from straight left
    // and the flags differ instead. Straight left therefore gives 0, and up and left gives -45
    // where up and right gives 45.
    struct Case {
        int vx, vy;
        int degrees;
        uint32 flags;
        int pivotX;
    } cases[] = {
        {256, 0, 0, 4, 8},      // right: pivot (dx, dy)
        {-256, 0, 0, 0, 8},     // left: mirrored pivot (w - dx, dy) = 8 for a centred 16-wide frame
        {256, -256, 45, 4, 8},  // up and right
        {-256, -256, -45, 0, 8},
    };
    for (const Case& c : cases) {
        manager.Clear();
        Load();
        // No UpdateAll follows, so the sprite is drawn exactly at the creation point: 5 - 10 + 100
        // = 95 across and 6 - 20 + 200 = 186 down.
        Bullet* b = manager.CreateBullet(nullptr, kSprite, 100, 200, c.vx, c.vy);
        screen.calls.clear();
        manager.DrawAll(&screen);
        // Must be an ASSERT, because the next line takes element 0 and would read past the end of
        // an empty list.
        ASSERT_EQ(screen.calls.size(), 1u);
        const DrawCall& d = screen.calls[0];
        EXPECT_EQ(d.kind, DrawCall::Rotate);
        EXPECT_EQ(d.destination.x, 5 - 10 + 100);
        EXPECT_EQ(d.destination.y, 6 - 20 + 200);
        EXPECT_EQ(d.source.width, 16);
        EXPECT_EQ(d.source.height, 8);
        EXPECT_EQ(d.pivot.x, c.pivotX);
        EXPECT_EQ(d.pivot.y, 4);
        EXPECT_EQ(d.degrees, c.degrees) << c.vx << "," << c.vy;
        EXPECT_EQ(d.flags, c.flags);
        EXPECT_EQ(d.colour, 0xFFFFFFFFu);
        EXPECT_FALSE(screen.acquired);
        (void)b;
    }
    // Outside the view (right of camera x + view width): not drawn.
    manager.Clear();
    Load();
    // The view ends at column 10 + 800 = 810. The 16-wide frame is centred on 819 and starts at
    // 811, one pixel outside.
    manager.CreateBullet(nullptr, kSprite, 10 + 800 + 9, 200, 256, 0);
    screen.calls.clear();
    manager.DrawAll(&screen);
    EXPECT_TRUE(screen.calls.empty());
}

TEST_F(BulletManagerTest, ComponentFilesAreReadOnceOnFirstUse) {
    Load();
    // Uses count instead of the index operator, which would insert an entry for the file while
    // asking about it.
    EXPECT_EQ(archive.opens.count("e-data/b_flat.txt"), 0u) << "Load reads no component file";
    manager.CreateBullet(nullptr, kBallistic, 0, 0, 0, 0);
    manager.CreateBullet(nullptr, kBallistic, 0, 0, 0, 0);
    manager.CreateBullet(nullptr, kSprite, 0, 0, 0, 0);
    manager.CreateBullet(nullptr, kSprite, 0, 0, 0, 0);
    // All four bullets use this movement file, the two sprite bullets included, and still it is
    // opened once: the factory keeps what it has read.
    EXPECT_EQ(archive.opens["e-data/b_flat.txt"], 1);
    EXPECT_EQ(archive.opens["e-data/b_sprite.bin"], 1);
    // The caller owns a particle made this way, hence the unique_ptr.
    std::unique_ptr<BulletParticle> particle(manager.CreateParticleById(1));
    EXPECT_NE(particle, nullptr);
    EXPECT_EQ(manager.CreateParticleById(2), nullptr);
}

// --- malformed catalogues ---------------------------------------------------------

struct BadCatalogue {
    const char* name;
    // Damages one thing in a catalogue that would otherwise load. A plain function pointer is
    // enough as long as the lambdas capture nothing.
    void (*spoil)(BulletCatalogues&);
    // Compared in full, so the spelling has to match the thrown text letter for letter.
    const char* message;
    int line;  // 0: not checked
};

const BadCatalogue kBadCatalogues[] = {
    {"animator kind 2",
     [](BulletCatalogues& c) {
         // No definition refers to this row. It is refused all the same, so kinds are checked
         // while the catalogue loads and not when a bullet first needs them.
         c.animators.push_back({2, "x"});
     },
     "Unknow bullet animator factory id", 54},
    {"movement kind 8",
     [](BulletCatalogues& c) {
         c.movements.push_back({8, "x"});
     },
     "Unknow bullet movement factory id", 95},
    {"particle kind 9",
     [](BulletCatalogues& c) {
         c.particles.push_back({9, "x"});
     },
     "Unknow bullet particle factory id", 139},
    {"processor kind 12",
     [](BulletCatalogues& c) {
         c.processors.push_back({12, "x"});
     },
     "Unknow bullet processor factory id", 192},
    {"257 animators",
     [](BulletCatalogues& c) {
         c.animators.assign(257, {0, "-"});
     },
     "Invalid data (e-data/bullet_animate)", 0},
    {"257 sounds", [](BulletCatalogues& c) { c.sounds.assign(257, "s"); }, "Invalid data (e-data/bullet_sound)", 0},
    {"animator id outside",
     [](BulletCatalogues& c) {
         // The animator table holds just row 0 here, so id 1 is the first outside it. The next
         // three cases do the same for the other id columns.
         c.definitions.push_back({1, 0, 0, 0, 0, 0, 1, -1, -1});
     },
     "Invalid data (e-data/bullet)", 0},
    {"movement id outside",
     [](BulletCatalogues& c) {
         c.definitions.push_back({0, 1, 0, 0, 0, 0, 1, -1, -1});
     },
     "Invalid data (e-data/bullet)", 0},
    {"particle id outside",
     [](BulletCatalogues& c) {
         c.definitions.push_back({0, 0, 1, 0, 0, 0, 1, -1, -1});
     },
     "Invalid data (e-data/bullet)", 0},
    {"processor id outside",
     [](BulletCatalogues& c) {
         c.definitions.push_back({0, 0, 0, 1, 0, 0, 1, -1, -1});
     },
     "Invalid data (e-data/bullet)", 0},
    {"sound slot 256",
     [](BulletCatalogues& c) {
         // The eighth column is the fire sound. Unlike -1, which stands for none, 256 is refused.
         c.definitions.push_back({0, 0, 0, 0, 0, 0, 1, 256, -1});
     },
     "Invalid data (e-data/bullet)", 0},
};

class BulletCatalogueTest : public BulletFixture, public ::testing::WithParamInterface<BadCatalogue> {};

TEST_P(BulletCatalogueTest, RefusesMalformedRows) {
    BulletCatalogues cat;
    // One valid row, so that the damage done by spoil is the only reason for Load to fail.
    cat.definitions = {{0, 0, 0, 0, 0, 0, 1, -1, -1}};
    GetParam().spoil(cat);
    cat.WriteTo(archive.files);
    BulletManager manager;
    // A try block instead of EXPECT_THROW, because the error's text, file and line are examined
    // too. FAIL returns from the test, so nothing after it runs when Load succeeds.
    try {
        manager.Load();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), GetParam().message);
        if (GetParam().line) {
            EXPECT_STREQ(e.File(), "bullet");
            EXPECT_EQ(e.Line(), GetParam().line);
        }
    }
    // What was made before the error is freed with the manager.
    manager.Clear();
    EXPECT_EQ(manager.animatorCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, BulletCatalogueTest, ::testing::ValuesIn(kBadCatalogues),
                         [](const ::testing::TestParamInfo<BadCatalogue>& info) {
                             std::string n;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "animator kind 2" becomes "animator_kind_2". Row names
                             // must still differ after the replacement.
                             for (const char* p = info.param.name; *p; p++) n += std::isalnum(*p) ? *p : '_';
                             return n;
                         });

TEST_F(BulletFixture, RefusesMoreDefinitionsThanTheTableHolds) {
    BulletCatalogues cat;
    cat.WriteTo(archive.files);
    DataWriter d(DataForm::Binary);
    d.U16(100);  // rows claimed, one given
    for (int v : {0, 0, 0, 0, 0, 0, 1}) d.U16(static_cast<uint16_t>(v));
    d.S16(-1);
    d.S16(-1);
    // Has to come after WriteTo, so that this table takes the place of the definitions written
    // there.
    archive.Add("e-data/bullet", d);
    BulletManager manager;
    try {
        manager.Load();
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Invalid data (e-data/bullet)");
    }
    // The count of 100 must not be left in the manager after the failure, or later code would
    // trust rows that were never filled.
    EXPECT_EQ(manager.definitionCount, 0);
}

TEST_F(BulletFixture, MissingCatalogueThrowsTheReadersError) {
    BulletManager manager;
    try {
        manager.Load();
        FAIL() << "no error";
    } catch (const Error& e) {
        // Nothing was put into the archive, so the error names the first catalogue that Load asks
        // for. Only the name is looked for, because the rest of the wording belongs to the reader.
        EXPECT_NE(std::string(e.Message()).find("e-data/bullet_animate"), std::string::npos) << e.Message();
    }
}

// --- the bullet's own lists -----------------------------------------------------------

TEST_F(BulletFixture, ParticleListsTakeTwoEach) {
    NullParticleFactory f;
    // The bullet takes over the objects passed in, and the particle becomes its first trail
    // particle. That leaves room for one more trail particle, while the effect list starts empty
    // and takes two.
    Bullet b(new NullAnimator(), new StillMovement(), f.Create(), new NullProcessor(), nullptr, 0, 0, 1, -1, -1);
    // A refused particle is not taken over, so it needs an owner here. Accepted ones are passed as
    // bare pointers and belong to the bullet afterwards.
    std::unique_ptr<BulletParticle> extra(f.Create());
    EXPECT_TRUE(b.AddTrailParticle(f.Create()));
    EXPECT_FALSE(b.AddTrailParticle(extra.get())) << "a third trail particle stays the caller's";
    EXPECT_EQ(b.trailCount, 2);
    EXPECT_TRUE(b.AddEffectParticle(f.Create()));
    EXPECT_TRUE(b.AddEffectParticle(f.Create()));
    EXPECT_FALSE(b.AddEffectParticle(extra.get()));
    EXPECT_EQ(b.effectCount, 2);
}

TEST_F(BulletFixture, ReplacedMovementIsStashedOnceAndRestoredWithTheLastPosition) {
    NullParticleFactory f;
    BallisticMovement* own = new BallisticMovement(0, 40);
    Bullet b(new NullAnimator(), own, f.Create(), new NullProcessor(), nullptr, 0, 0, 1, -1, -1);
    b.movement->x = 100 * 256;
    EXPECT_TRUE(b.IsFlying());
    BallisticMovement* first = new BallisticMovement(0, 0);
    b.ReplaceMovement(first);
    // The stash holds the bullet's own movement. The second replacement below must not overwrite
    // it with the first one, or the original would be lost.
    EXPECT_EQ(b.stashedMovement, own);
    EXPECT_FALSE(b.IsFlying()) << "a carried bullet does not record its path";
    BallisticMovement* second = new BallisticMovement(0, 0);
    b.ReplaceMovement(second);  // deletes the first replacement
    EXPECT_EQ(b.stashedMovement, own);
    second->x = 1;
    second->y = 2;
    second->vx = 3;
    second->vy = 4;
    // Position and velocity are copied from the replacement into the original, so the bullet goes
    // on from where it was carried and not from x = 100 * 256, where it was stashed.
    b.RestoreMovement();
    EXPECT_EQ(b.movement, own);
    EXPECT_EQ(b.stashedMovement, nullptr);
    EXPECT_EQ(own->x, 1);
    EXPECT_EQ(own->y, 2);
    EXPECT_EQ(own->vx, 3);
    EXPECT_EQ(own->vy, 4);
    b.RestoreMovement();  // nothing stashed: nothing to do
    EXPECT_EQ(b.movement, own);
}

}  // namespace

// The demo's shots under the computer opponents' model: the shots their
// search finds come down on their targets when flown by the demo's own
// ballistic movement, and a full charge from either end of a demo stage
// lands inside the stage.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_database.h"
#include "game/avatars/avatar_list.h"
#include "game/base/fix_math.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet.h"
#include "game/bullets/bullet_animators.h"
#include "game/bullets/bullet_movements.h"
#include "game/bullets/bullet_particles.h"
#include "game/bullets/bullet_processors.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"
#include "library/resource_manager.h"
#include "support/ground.h"
#include "tools/common/demo_stages.h"
#include "tools/common/game_layouts.h"

namespace {

constexpr int kFullCharge = 224;

struct Landing {
    bool contact = false;
    int hitKind = 0;
    int avatar = -1;  // the avatar hit, -1 none
    int x = 0, y = 0;
};

// A battle on a hand-made ground with the demo archive as the resources:
// real avatars, the real search and the demo's own ballistic movement.
class DemoFlight : public ::testing::Test {
protected:
    void SetUp() override {
        archive = std::make_unique<ArchiveResourceManager>((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
        archive->Open();
        previousResources = g_resourceManager;
        g_resourceManager = archive.get();
        previousEngine = g_engine;
        g_engine = &engine;
        engine.terrain = &terrain;
        engine.avatars = &list;
        engine.battleRandom = &random;
        engine.controllerList = &aiList;
        engine.running = 1;
        engine.wind = 0;
        ballistic.Load();
    }
    void TearDown() override {
        list.Clear();
        engine.terrain = nullptr;
        engine.avatars = nullptr;
        engine.battleRandom = nullptr;
        engine.controllerList = nullptr;
        g_engine = previousEngine;
        g_resourceManager = previousResources;
    }

    void Ground(int width, int height, const std::function<int(int)>& top) {
        FillGround(terrain, width, height, top);
        terrain.originX = terrain.originY = 0;
        engine.worldWidth = width;
        engine.worldHeight = height;
    }

    // Avatars standing on the ground at the given columns, with the demo
    // combatants' aim range, launching from the staff's launch point of the
    // demo (16 pixels in front of the feet, 45 above).
    void Place(const std::vector<std::pair<int, int>>& columnsAndTeams, const std::function<int(int)>& top) {
        const int aimRange = DemoTestInit().combatants[0].values[14];
        CombatantList setup;
        std::memset(&setup, 0, sizeof setup);
        setup.count = static_cast<int32>(columnsAndTeams.size());
        for (size_t i = 0; i < columnsAndTeams.size(); ++i) {
            CombatantSetup& s = setup.entries[i];
            s.x = columnsAndTeams[i].first;
            s.y = top(s.x) - 1;
            std::strncpy(s.profile.name, "Tester", AvatarProfile::kNameBytes - 1);
            s.profile.team = columnsAndTeams[i].second;
            s.profile.maxHp = 1000;
            s.profile.movePoints = 100;
            s.profile.climbAngle = 60;
            s.profile.aimRange = aimRange;
            for (int32& id : s.profile.skills) id = -1;
            for (int32& id : s.profile.items) id = -1;
        }
        list.Create(&setup);
        for (int i = 0; i < list.Count(); ++i) {
            list.Get(i)->launchX = AvatarDatabase::kFeetX - 16;
            list.Get(i)->launchY = AvatarDatabase::kFeetY - 45;
        }
    }

    // Flies the demo's ballistic movement from (x, y) world pixels at
    // `power` and `angle` until its first contact (or `frames` frames).
    Landing Fly(int x, int y, int power, int angle, Avatar* owner, int frames = 2000) {
        BulletMovement* m = ballistic.Create();
        m->x = x * 256;
        m->y = y * 256;
        // As BulletManager::Fire: power / 8 pixels per frame.
        m->vx = static_cast<int>(static_cast<int64>(FixMath::Cos(angle)) * power / 2048);
        m->vy = static_cast<int>(static_cast<int64>(FixMath::NegSin(angle)) * power / 2048);
        Bullet bullet(new NullAnimator(), m, nulls.Create(), new NullProcessor(), owner, 0, 0, 1, -1, -1);
        Landing landing;
        for (int f = 0; f < frames; ++f) {
            if (bullet.movement->Update(&bullet) != 0) {
                landing.contact = true;
                break;
            }
        }
        landing.hitKind = bullet.hitKind;
        landing.x = bullet.movement->x / 256;
        landing.y = bullet.movement->y / 256;
        if (landing.hitKind == 1) {
            int hx = 0, hy = 0;
            landing.avatar = list.FindHit(landing.x, landing.y - 1, landing.x, landing.y + 1, &hx, &hy);
        }
        return landing;
    }

    Engine engine;
    Terrain terrain;
    AvatarList list;
    AiList aiList;
    LcgRandomGenerator random;
    BallisticMovementFactory ballistic{"e-data/bullet_move_ballistic"};
    NullParticleFactory nulls;

private:
    std::unique_ptr<ArchiveResourceManager> archive;
    ResourceManager* previousResources = nullptr;
    Engine* previousEngine = nullptr;
};

TEST_F(DemoFlight, SearchedShotsComeDownOnTheirTarget) {
    struct Case {
        const char* name;
        int wind;
        int shooterX, shooterGround;  // the shooter stands no lower than the target
        int targetX, targetGround;
    } cases[] = {
        {"300 px right, still air", 0, 400, 500, 700, 500},
        {"300 px left, still air", 0, 1300, 500, 1000, 500},
        {"700 px right, head wind", -100, 300, 500, 1000, 500},
        {"900 px left, tail wind", -128, 1600, 450, 700, 550},
        {"600 px right down onto lower ground", 60, 300, 380, 900, 560},
        {"1200 px right, strong wind", 128, 200, 500, 1400, 520},
    };
    const int kWidth = 1800, kHeight = 800, kNear = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each stands on ground of its own height; the step lies halfway.
        auto top = [&c](int x) {
            int mid = (c.shooterX + c.targetX) / 2;
            return (x < mid) == (c.shooterX < c.targetX) ? c.shooterGround : c.targetGround;
        };
        Ground(kWidth, kHeight, top);
        engine.wind = c.wind;
        Place({{c.shooterX, 0}, {c.targetX, 1}}, top);
        AiControllerC controller;
        controller.Attach(list.Get(0));
        controller.FindShotCandidates();
        ASSERT_GT(controller.candidateCount, 0);
        // The search does not look at the ground between the two: the
        // shots fly over a level floor at the target's feet, so that where
        // they come down is the flight's own doing.
        Ground(kWidth, kHeight, [&c](int) { return c.targetGround; });
        int off = 0;
        std::string misses;
        for (int k = 0; k < controller.candidateCount; ++k) {
            const ShotCandidate& s = controller.candidates[k];
            int x = s.launchX + kWidth / 2, y = kHeight / 2 - s.launchY;
            Landing l = Fly(x, y, s.powerStep, s.angle, list.Get(0));
            ASSERT_TRUE(l.contact) << "angle " << s.angle << " power " << s.powerStep;
            bool onTarget = l.avatar == 1 || std::abs(l.x - c.targetX) <= kNear;
            if (!onTarget) {
                ++off;
                if (misses.size() < 400)
                    misses += " angle " + std::to_string(s.angle) + " power " + std::to_string(s.powerStep) +
                              " landed at " + std::to_string(l.x) + ";";
            }
        }
        EXPECT_EQ(off, 0) << "of " << controller.candidateCount << ":" << misses;
        list.Clear();
    }
}

TEST_F(DemoFlight, FullChargeFromEitherEndLandsInsideEveryStage) {
    for (const DemoStageShape& s : DemoStageShapes()) {
        auto top = [&s](int x) { return s.originY + s.surface(x); };
        Ground(s.worldWidth, s.worldHeight, top);
        const int ends[2] = {0, 7};
        for (int end : ends) {
            int x = s.StartX(end);
            // Launched from above the feet, as the avatars' launch points
            // lie, so the flight is the longest the stage sees.
            int y = s.StandingY(x) - 60;
            bool right = end == 0;
            for (int elevation = 0; elevation < 90; ++elevation) {
                int angle = right ? elevation : 180 - elevation;
                Landing l = Fly(x, y, kFullCharge, angle, nullptr);
                ASSERT_TRUE(l.contact) << "stage " << s.index << " from " << x << " at " << angle;
                EXPECT_EQ(l.hitKind, 2);
                EXPECT_GE(l.x, 0) << "stage " << s.index << " from " << x << " at " << angle;
                EXPECT_LT(l.x, s.worldWidth) << "stage " << s.index << " from " << x << " at " << angle;
            }
        }
    }
}

}  // namespace

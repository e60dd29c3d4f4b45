// The bullets' default binding to the battle: a shot meets an avatar of the
// Engine's avatar list, and its hit record reaches the list's blast.
#include <gtest/gtest.h>

#include "game/avatar.h"
#include "game/avatar_list.h"
#include "game/bullet.h"
#include "game/bullet_animators.h"
#include "game/bullet_movements.h"
#include "game/bullet_particles.h"
#include "game/bullet_processors.h"
#include "game/bullet_world.h"
#include "game/engine.h"

namespace {

TEST(BulletWorldBinding, ShotsMeetTheEnginesAvatars) {
    Engine engine;
    engine.worldWidth = 1000;
    engine.worldHeight = 500;
    AvatarList list;
    Avatar* avatar = new Avatar();
    avatar->x = 300;
    avatar->y = 200;  // feet; the body reaches 46 pixels up
    avatar->markX = 12;
    avatar->markY = 34;
    list.avatars[0] = avatar;
    list.count = 1;
    engine.avatars = &list;
    Engine* previous = g_engine;
    g_engine = &engine;

    NullParticleFactory nulls;
    auto* m = new BallisticMovement(0, 0);
    m->x = 250 * 256;
    m->y = 180 * 256;
    m->vx = 30 * 256;
    Bullet b(new NullAnimator(), m, nulls.Create(), new NullProcessor(), avatar, 3, 40, 1, -1, -1);
    EXPECT_EQ(m->Update(&b), 0);  // 250 -> 280
    EXPECT_EQ(m->Update(&b), 1);  // 280 -> 310 crosses the body at 300
    EXPECT_EQ(b.hitKind, kHitAvatar);
    EXPECT_EQ(m->x, 300 * 256);
    EXPECT_EQ(m->y, 180 * 256);

    EXPECT_EQ(g_bulletWorld->GetAvatar(0), avatar);
    EXPECT_EQ(g_bulletWorld->GetAvatar(1), nullptr);
    int x = 0, y = 0;
    g_bulletWorld->GetMarkPoint(avatar, &x, &y);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 34);
    EXPECT_FALSE(g_bulletWorld->HasController(avatar));

    engine.avatars = nullptr;
    EXPECT_EQ(g_bulletWorld->FindHit(250, 180, 310, 180, &x, &y), -1) << "no list, no avatar";
    list.avatars[0] = nullptr;
    list.count = 0;
    delete avatar;
    g_engine = previous;
}

}  // namespace

/*
 * Moves a bullet by one frame per Update call and returns 1 when its flight is over, 0 while it
 * goes on; bullet->hitKind records what was touched. The arc-flying kinds add wind and gravity to
 * the velocity, let ContactStep move them, and tell the pillars last. Positions and velocities are
 * in 1/256 pixel with y growing downwards, while avatars and terrain are asked in whole pixels, so
 * values are converted at those calls. Without a battle the helpers answer neutrally: no hit, no
 * wind, flat ground. The factories read their data file on the first Create and keep the values.
 */
#include "game/bullets/bullet_movements.h"

#include <cstdlib>

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/fix_math.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet_animators.h"
#include "game/bullets/pillar.h"
#include "game/data/data_reader.h"
#include "game/data/sound_manager_ex.h"
#include "game/world/terrain.h"

namespace {

// Division truncates towards zero, so -200 becomes 0 and not -1.
int Px(int v) { return v / 256; }

Terrain* BattleTerrain() { return g_engine ? g_engine->terrain : nullptr; }

AvatarList* BattleAvatars() { return g_engine ? g_engine->avatars : nullptr; }

// Index of the avatar whose body the segment crosses, with the crossing
// point; -1 when none (or no battle).
int AvatarHit(int x0, int y0, int x1, int y1, int* hx, int* hy) {
    AvatarList* list = BattleAvatars();
    return list ? list->FindHit(x0, y0, x1, y1, hx, hy) : -1;
}

int Wind() { return g_engine ? g_engine->wind : 0; }

// Integer division drops small values: gravity 100 adds 25 per frame, gravity 3 adds nothing. That
// is the same gravity / 4 that HasVerticalPull tests.
void ApplyWindGravity(BulletMovement* m, int windFactor, int gravity) {
    m->vx += (windFactor * Wind()) / 1024;
    m->vy += (gravity * 256) / 1024;
}

int TerrainRay(int x0, int y0, int x1, int y1, int* hx, int* hy) {
    Terrain* t = BattleTerrain();
    return t ? t->RayCast(x0, y0, x1, y1, hx, hy) : 0;
}

// Steps the movement to (nx, ny) or to the first contact on the way (avatars
// first, then the terrain) and records the hit kind; the kind hit, 0 none.
int ContactStep(Bullet* bullet, BulletMovement* m, int nx, int ny) {
    // The avatar test covers the whole segment first, so an avatar wins even over ground that lies
    // nearer on the way. A contact snaps the position to a whole pixel and leaves the velocity
    // alone.
    int x0 = Px(m->x), y0 = Px(m->y), x1 = Px(nx), y1 = Px(ny);
    int hx = 0, hy = 0;
    if (AvatarHit(x0, y0, x1, y1, &hx, &hy) >= 0) {
        m->x = hx * 256;
        m->y = hy * 256;
        bullet->hitKind = kHitAvatar;
        return kHitAvatar;
    }
    if (TerrainRay(x0, y0, x1, y1, &hx, &hy) != 0) {
        m->x = hx * 256;
        m->y = hy * 256;
        bullet->hitKind = kHitTerrain;
        return kHitTerrain;
    }
    m->x = nx;
    m->y = ny;
    return kHitNone;
}

// Tells the pillars of the step; a pillar may replace (and so delete) the
// movement, so nothing of it may be used afterwards.
void PillarReport(Bullet* bullet, int x0, int y0, BulletMovement* m) {
    if (g_engine && g_engine->pillars) g_engine->pillars->ApplyToBullet(x0, y0, Px(m->x), Px(m->y), bullet);
}

// Surface row under (or over) the point; false when the column has none.
bool SurfaceRow(int x, int y, int* row) {
    Terrain* t = BattleTerrain();
    if (t == nullptr) return false;
    int s = 0;
    // The row is written only on success, so a caller can preset a fallback, as the landing code
    // of RollingMovement does.
    if (t->FindSurface(x, y, &s) != 2) return false;
    *row = s;
    return true;
}

int Slope(int x, int y) {
    Terrain* t = BattleTerrain();
    return t ? t->GetSlopeAngle(x, y) : 0;
}

}  // namespace

// Atan2 takes the horizontal part first, here and in the calls below.
void BulletMovement::GetAngle(Angle* out) const { out->Set(FixMath::Atan2(vx, vy)); }

// --- kind 1 ---------------------------------------------------------------------

int BallisticMovement::Update(Bullet* bullet) {
    ApplyWindGravity(this, windFactor, gravity);
    int x0 = Px(x), y0 = Px(y);
    int hit = ContactStep(bullet, this, x + vx, y + vy);
    // Only ground hits are announced, at the snapped position in 1/256 pixel. This comes before
    // the pillar report because it still reads x and y of this object.
    if (hit == kHitTerrain) {
        if (bullet->owner && bullet->owner->HasController()) bullet->owner->controller->OnShotHitGround(x, y);
        if (g_engine && g_engine->controllerList) g_engine->controllerList->Broadcast(1, x, y);
    }
    PillarReport(bullet, x0, y0, this);
    return hit != kHitNone ? 1 : 0;
}

// --- kind 2 ---------------------------------------------------------------------

int RollingMovement::Update(Bullet* bullet) {
    if (!rolling) ApplyWindGravity(this, windFactor, gravity);
    // With 240 ticks the 240th update ends the flight before any step, leaving hitKind as it was.
    if (--ticksLeft <= 0) return 1;
    int x0 = Px(x), y0 = Px(y);
    int nx = x + vx, ny = y + vy;
    int x1 = Px(nx), y1 = Px(ny);
    // A rolling bullet ends as soon as it is outside the camera view; one in the air may leave the
    // view and return.
    if (rolling && g_engine) {
        const Engine* e = g_engine;
        if (x0 < e->cameraX || x0 > e->cameraX + e->viewWidth || y0 < e->cameraY || y0 > e->cameraY + e->viewHeight) {
            return 1;
        }
    }
    int hx = 0, hy = 0;
    // While rolling, this segment still uses the velocity of the previous frame, since the slope
    // sets the new one further down.
    if (AvatarHit(x0, y0, x1, y1, &hx, &hy) >= 0) {
        x = hx * 256;
        y = hy * 256;
        bullet->hitKind = kHitAvatar;
        PillarReport(bullet, x0, y0, this);
        return 1;
    }
    if (rolling) {
        int s = 0;
        // Without ground under it the bullet falls again, as at a wall.
        if (!SurfaceRow(x0, y0, &s)) {
            rolling = 0;
            return 0;
        }
        int a = Slope(x0, s);
        if (a == -90) {
            rolling = 0;
            return 0;
        }
        // Turns the slope into a direction of travel along the ground: a slope of -30 becomes 330
        // going forwards and 150 going backwards.
        if (backwards) {
            a += 180;
        } else if (a < 0) {
            a += 360;
        }
        // Flat ground reads 0 forwards and 180 backwards, and only there can the bullet stand
        // still. On a slope it keeps moving even when its speed has run out.
        if (speed <= 0 && (a == 0 || a == 180)) {
            vx = vy = 0;
        } else {
            // k is the step length in pixels: speed 120 gives 2, and speeds below 100 give 1.
            int k = speed > 50 ? speed / 50 : 1;
            vx = (FixMath::Cos(a) / 256) * k;
            vy = (FixMath::NegSin(a) / 256) * k;
            distanceY += vy;
        }
        nx = x + vx;
        ny = y + vy;
        int s2 = 0;
        // Ground more than 8 pixels (2048 / 256) below the step counts as an edge: the bullet
        // still makes this step but falls from the next frame on. Otherwise it is set onto the
        // surface.
        if (!SurfaceRow(Px(nx), Px(ny), &s2) || static_cast<int64>(s2) * 256 - ny > 2048) {
            rolling = 0;
        }
        if (rolling) ny = s2 * 256;
        // A larger y is lower, so this keeps the deepest point reached. Each frame spent there
        // moves reboundHeight a third of the way down to it (1000 towards 1300 gives 1100), so the
        // swings in a hollow shrink.
        if (lowestHeight < ny) {
            lowestHeight = ny;
        }
        // Also on the frame that has just gone lower.
        if (lowestHeight == ny) {
            reboundHeight += (lowestHeight - reboundHeight) / 3;
        }
        // Below the landing height the roll gains speed, above it the roll loses speed quickly,
        // and level with it slowly.
        if (distanceY > 0) {
            speed += 4;
        } else if (distanceY < 0) {
            speed -= 8;
        } else {
            speed -= 2;
        }
        // Climbing past the rebound height halves the speed and turns the bullet round without
        // moving it this frame.
        if (ny < reboundHeight) {
            speed /= 2;
            backwards = !backwards;
        } else {
            x = nx;
            y = ny;
        }
        PillarReport(bullet, x0, y0, this);
        return 0;
    }
    Terrain* t = BattleTerrain();
    // Reflect works on copies, so a flight that meets nothing keeps its own velocity. On a bounce
    // the position stays where it was for this frame.
    int rvx = vx, rvy = vy, ex = 0, ey = 0;
    if (t == nullptr || t->Reflect(x0, y0, x1, y1, &rvx, &rvy, &hx, &hy, &ex, &ey) == 0) {
        x = nx;
        y = ny;
    } else {
        vx = rvx / 2;
        vy = rvy / 2;
        // 1638400 is 1280 squared, so rolling starts once the halved vertical speed is at most 5
        // pixels per frame. The square is taken in 64 bits to avoid overflow.
        if (static_cast<int64>(vy) * vy <= 1638400) {
            distanceY = 0;
            speed = std::abs(vx) / 4;
            reboundHeight = lowestHeight = y;
            int s = y0;
            SurfaceRow(x0, y0, &s);
            rolling = 1;
            // Starts the roll downhill: a positive slope rises to the right, so the bullet sets
            // off backwards, to the left.
            backwards = Slope(x0, s) > 0 ? 1 : 0;
        }
    }
    PillarReport(bullet, x0, y0, this);
    return 0;
}

// --- kind 3 ---------------------------------------------------------------------

int ApexMovement::Update(Bullet* bullet) {
    // Tested before gravity is added, so the flight ends on the update after the one that turned
    // the velocity downwards, at the position reached then.
    if (vy > 0) return 1;
    ApplyWindGravity(this, windFactor, gravity);
    int x0 = Px(x), y0 = Px(y);
    int hit = ContactStep(bullet, this, x + vx, y + vy);
    PillarReport(bullet, x0, y0, this);
    return hit != kHitNone ? 1 : 0;
}

// --- kind 4 ---------------------------------------------------------------------

int DropMovement::Update(Bullet* bullet) {
    vx = 0;
    // The velocity is stored as well as used for the step, so GetAngle reports straight down.
    vy = kSpeed;
    return ContactStep(bullet, this, x, y + kSpeed) != kHitNone ? 1 : 0;
}

// --- kind 5 ---------------------------------------------------------------------

int FuseMovement::Update(Bullet* bullet) {
    ApplyWindGravity(this, windFactor, gravity);
    int x0 = Px(x), y0 = Px(y);
    int hit = ContactStep(bullet, this, x + vx, y + vy) != kHitNone ? 1 : 0;
    // Decided before the report: a pillar may replace this movement.
    if (fuse < 0) hit = 1;
    // The test above sees the value before this decrement: a fuse of 3 is tested as 3, 2, 1, 0 and
    // -1, so the bullet hits on its fifth update unless it meets something sooner.
    fuse--;
    PillarReport(bullet, x0, y0, this);
    return hit;
}

// --- kind 6 ---------------------------------------------------------------------

void HomingMovement::ChooseTarget(Bullet* bullet) {
    // Mode 0 reads the mark once, on the first update; later changes of the mark do not bend the
    // flight. An unset mark (-1) leaves the target at -1, and Update then flies freely.
    if (mode == 0) {
        if (firstStep) {
            int mx = -1, my = -1;
            if (bullet->owner) {
                mx = bullet->owner->markX;
                my = bullet->owner->markY;
            }
            if (mx != -1 && my != -1) {
                targetX = mx * 256;
                targetY = my * 256;
            }
            firstStep = 0;
        }
        return;
    }
    // Other modes look for a target only while falling, and do so again on every such update, so
    // the target can change in flight.
    if (vy <= 0) return;
    int px = Px(x), py = Px(y);
    Avatar* best = nullptr;
    int bestDistance = 0;
    int liveCount = g_engine ? g_engine->GetLiveCount() : 0;
    for (int i = 0; i < (liveCount > 1 ? liveCount : 1); i++) {
        int index = 0;
        if (i > 0) {
            int delay = 0;
            g_engine->GetTurnEntry(i, &index, &delay);
        }
        AvatarList* list = BattleAvatars();
        Avatar* a = list ? list->Get(index) : nullptr;
        if (a == nullptr) continue;
        int ax = a->x, ay = a->y;
        // Distance is the sum of the horizontal and vertical gaps, and on a tie the avatar found
        // first stays chosen.
        int d = std::abs(ax - px) + std::abs(ay - py);
        if (best == nullptr || d < bestDistance) {
            best = a;
            bestDistance = d;
            targetX = ax * 256;
            targetY = ay * 256;
        }
    }
}

void HomingMovement::StartLeg(Bullet* bullet) {
    legStartVx = vx;
    legStartVy = vy;
    legStartY = y;
    int d = FixMath::Atan2(targetX - x, targetY - y);
    // The pull towards the target is 65536 / 128 = 512 at full scale, or 2 pixels per frame gained
    // each frame.
    steerX = FixMath::Cos(d) / 128;
    steerY = FixMath::NegSin(d) / 128;
    // A target level with or above the bullet is approached from rest. For a lower one the old
    // velocity stays and Update cancels it bit by bit, using the values saved above.
    if (targetY <= y) vx = vy = 0;
    // Rehearsal from rest along the straight line: how many frames the leg
    // needs. A path that meets nothing ends with the flight's own limit.
    int px = x, py = y, pvx = 0, pvy = 0;
    legTicks = 0;
    while (legTicks < kMaxFlight) {
        pvx += steerX;
        pvy += steerY;
        int nx = px + pvx, ny = py + pvy;
        legTicks++;
        int hx, hy;
        if (AvatarHit(Px(px), Px(py), Px(nx), Px(ny), &hx, &hy) >= 0) {
            bullet->hitKind = kHitAvatar;
            break;
        }
        if (TerrainRay(Px(px), Px(py), Px(nx), Px(ny), &hx, &hy) != 0) {
            bullet->hitKind = kHitTerrain;
            break;
        }
        px = nx;
        py = ny;
    }
}

int HomingMovement::Update(Bullet* bullet) {
    // The test below compares the target with legStartY before any leg has set it, so the launch
    // height is put there first.
    if (!legStartSet) {
        legStartY = y;
        legStartSet = true;
    }
    ChooseTarget(bullet);
    // Free flight with half the wind and a fixed gravity of 128, used without a target or while
    // still rising above a lower one. Zeroing legTicks makes the next steered update begin a new
    // leg.
    if ((vy < 0 && targetY > legStartY) || (targetX == -1 && targetY == -1)) {
        vx += Wind() / 2;
        vy += 128;
        legTicks = 0;
    } else {
        if (legTicks == 0) StartLeg(bullet);
        vx += steerX;
        vy += steerY;
        // Over legTicks updates this takes away twice the starting velocity, so its drift goes out
        // and comes back. With a start of 600 and 30 ticks, 40 goes each update: the share is 0
        // after 15 and -600 after 30. StartLeg counts at least one tick, so the division has a
        // non-zero divisor.
        if (targetY > legStartY && legTicks > corrections) {
            vx -= (legStartVx / legTicks) * 2;
            vy -= (legStartVy / legTicks) * 2;
            corrections++;
        }
    }
    int x0 = Px(x), y0 = Px(y);
    int hit = ContactStep(bullet, this, x + vx, y + vy) != kHitNone ? 1 : 0;
    // Update 601 ends the flight even without contact, and skips the pillar report.
    if (++flightTicks > kMaxFlight) return 1;
    PillarReport(bullet, x0, y0, this);
    return hit;
}

// --- kind 7 ---------------------------------------------------------------------

int RideMovement::Update(Bullet* bullet) {
    ApplyWindGravity(this, windFactor, gravity);
    int nx = x + vx, ny = y + vy;
    Angle a;
    a.Set(FixMath::Atan2(vx, vy));
    int hx = 0, hy = 0;
    // Only the terrain is tested, so the ride passes through avatars. The owner is placed at the
    // new point on each update.
    if (TerrainRay(Px(x), Px(y), Px(nx), Px(ny), &hx, &hy) == 0) {
        x = nx;
        y = ny;
        if (bullet->owner) bullet->owner->StartRide(Px(nx), Px(ny), a.value);
        return 0;
    }
    // The opposite direction moves the contact point up to 2 pixels back along the path: flying at
    // angle 0, hx becomes hx - 2. The owner is put there and then settled.
    int b = a.value + 180;
    hx += (FixMath::Cos(b) * 2) / 65536;
    hy += (FixMath::NegSin(b) * 2) / 65536;
    x = hx * 256;
    y = hy * 256;
    if (bullet->owner) {
        bullet->owner->StartRide(hx, hy, a.value);
        bullet->owner->Settle();
    }
    bullet->hitKind = kHitTerrain;
    if (bullet->hitSoundId >= 0 && g_soundManager) g_soundManager->PlaySound(bullet->hitSoundId);
    return 1;
}

// --- factories ------------------------------------------------------------------

void WindGravityMovementFactory::Load() {
    if (windFactor != -1 && gravity != -1) return;
    BulletTable r(fileName.Text());
    windFactor = static_cast<int16>(r->ReadU16());
    gravity = static_cast<int16>(r->ReadU16());
}

BulletMovement* WindGravityMovementFactory::Create() {
    // The file is read for kind 4 too, although DropMovement takes neither value.
    Load();
    switch (kind) {
        case 1:
            return new BallisticMovement(windFactor, gravity);
        case 2:
            return new RollingMovement(windFactor, gravity);
        case 3:
            return new ApexMovement(windFactor, gravity);
        default:
            return new DropMovement();
    }
}

void FuseMovementFactory::Load() {
    if (fuse >= 1) return;
    BulletTable r(fileName.Text());
    windFactor = static_cast<int16>(r->ReadU16());
    gravity = static_cast<int16>(r->ReadU16());
    // Read last, so a file that fails earlier leaves the fuse below 1 and the next Create tries
    // again.
    fuse = r->ReadU16();
}

BulletMovement* FuseMovementFactory::Create() {
    Load();
    return new FuseMovement(windFactor, gravity, fuse);
}

void HomingMovementFactory::Load() {
    // The guard looks at the two values read after the mode, so a file that ends early is read
    // again on the next Create.
    if (unused1 != -1 && unused2 != -1) return;
    BulletTable r(fileName.Text());
    mode = static_cast<int16>(r->ReadU16());
    unused1 = static_cast<int16>(r->ReadU16());
    unused2 = static_cast<int16>(r->ReadU16());
}

BulletMovement* HomingMovementFactory::Create() {
    Load();
    return new HomingMovement(mode);
}

void RideMovementFactory::Load() {
    if (windFactor != -1 && gravity != -1) return;
    BulletTable r(fileName.Text());
    // Kept without sign, so a loaded value cannot equal the -1 that means not loaded. The cast in
    // Create restores the sign: 65534 becomes -2.
    windFactor = r->ReadU16();
    gravity = r->ReadU16();
}

BulletMovement* RideMovementFactory::Create() {
    Load();
    return new RideMovement(static_cast<int16>(windFactor), static_cast<int16>(gravity));
}

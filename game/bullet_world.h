// What the bullets ask of battle members that are built elsewhere: the avatar
// list and avatars, the computer opponents, pillars, obstacles and the
// processor kinds beyond spawn. The base class answers "nothing there" (no
// avatar is hit, no controller, no pillar); the game installs a binding that
// forwards to the real classes, tests install fakes. The terrain, the effects,
// the camera and the battle random generator are reached through g_engine,
// the sounds through g_soundManager.
#ifndef ZARKEL_GAME_BULLET_WORLD_H
#define ZARKEL_GAME_BULLET_WORLD_H

#include "game/angle.h"
#include "library/types.h"

class Avatar;
class Bullet;
class BulletProcessorFactory;
struct BulletHitRecord;

class BulletWorld {
public:
    virtual ~BulletWorld() {}

    // --- avatars (world pixels) ---
    // Index of the avatar whose body the segment crosses, with the crossing
    // point; -1 when none.
    virtual int FindHit(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/, int* /*hitX*/, int* /*hitY*/) { return -1; }
    // Every living avatar within reach of the ellipse takes the hit.
    virtual void HitInArea(int /*x*/, int /*y*/, int /*rx*/, int /*ry*/, const BulletHitRecord* /*hit*/) {}
    virtual Avatar* GetAvatar(int /*index*/) { return nullptr; }
    virtual void GetAvatarPosition(Avatar* /*avatar*/, int* x, int* y) { *x = *y = 0; }
    // The avatar's target point for its homing shots; -1, -1 = none.
    virtual void GetMarkPoint(Avatar* /*avatar*/, int* x, int* y) { *x = *y = -1; }
    virtual void StartRide(Avatar* /*avatar*/, int /*x*/, int /*y*/, const Angle& /*angle*/) {}
    virtual void Settle(Avatar* /*avatar*/) {}

    // --- computer opponents (positions in 1/256 pixel) ---
    virtual bool HasController(Avatar* /*avatar*/) { return false; }
    virtual void OnShotHitGround(Avatar* /*avatar*/, int /*x*/, int /*y*/) {}
    virtual void OnShotFlying(Avatar* /*avatar*/) {}
    virtual void Broadcast(int /*type*/, int /*a*/, int /*b*/) {}

    // --- pillars and obstacles ---
    // A pillar crossed by the step may change the bullet (even replace its
    // movement).
    virtual void ApplyPillars(int /*x0*/, int /*y0*/, int /*x1*/, int /*y1*/, Bullet* /*bullet*/) {}
    virtual void SpawnPillar(int /*row*/, int /*x*/, int /*width*/, int /*turns*/) {}
    virtual void CreateObstacle(int /*row*/, int /*x*/, int /*y*/) {}

    // --- processor kinds 4..11: null gives a processor that does nothing ---
    virtual BulletProcessorFactory* CreateProcessorFactory(int /*kind*/, const chr* /*file*/) { return nullptr; }
};

// The binding in use; never null. By default the game's own: the Engine's
// avatar list and its avatars, and the avatars' report line to the computer
// opponents for the broadcast; the controllers' shot callbacks, pillars,
// obstacles and processor kinds 4..11 stay with the base class's answers
// until they are bound.
extern BulletWorld* g_bulletWorld;

#endif

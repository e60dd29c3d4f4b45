// Pieces shared by the bullet processors: where a hit landed, and what a hit
// does to the avatars, the ground, the sound and the effects there.
#ifndef ZARKEL_GAME_BULLET_HIT_H
#define ZARKEL_GAME_BULLET_HIT_H

#include "game/bullet_processors.h"

namespace BulletHit {

// The contact point in pixels and the velocity at the hit.
struct HitPoint {
    int px, py, vx, vy;
};

HitPoint HitOf(Bullet* bullet);

// Avatars in reach take the hit before the ground is carved.
void Blast(Bullet* bullet, const HitPoint& h, int rx, int ry);

void HitSound(Bullet* bullet);

// Every effect of the list with a record of (x, y, vx, vy), the rest 0.
void Effects(int x, int y, int vx, int vy, int count, const int32* ids);
void Effects(const HitPoint& h, int count, const int32* ids);

void FreeList(BulletIdList* list);

}  // namespace BulletHit

#endif

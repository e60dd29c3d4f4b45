// Pieces shared by the bullet processors: where a hit landed, and what a hit
// does to the avatars, the ground, the sound and the effects there.
#ifndef ZARKEL_GAME_BULLETS_BULLET_HIT_H
#define ZARKEL_GAME_BULLETS_BULLET_HIT_H

#include "game/bullets/bullet_processors.h"

class DataReader;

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

// A list read from a data file (u16 count, then that many u16 ids), owned
// until it is handed to a factory: a file that fails half-way leaves the
// factory's lists as they were (null until loaded), so the "already loaded"
// check of every factory is its first list being set.
class PendingList {
public:
    PendingList() = default;
    PendingList(const PendingList&) = delete;
    PendingList& operator=(const PendingList&) = delete;
    ~PendingList() { delete[] list.ids; }
    void Read(DataReader* r);
    int32 Count() const { return list.count; }
    // Replaces (and frees) what `out` held.
    void MoveTo(BulletIdList* out);

private:
    BulletIdList list;
};

}  // namespace BulletHit

#endif

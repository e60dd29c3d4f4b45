// AvatarList: the battle's combatants (at most 8, index = combatant index, in
// setup order). Updates and draws them every frame, finds the avatar a shot's
// travelled segment crosses, applies blasts and area abilities to every
// living avatar in reach, and finds a team-mate. Owns its avatars. The
// Engine passes on its camera and view. Main thread only.
#ifndef ZARKEL_GAME_AVATARS_AVATAR_LIST_H
#define ZARKEL_GAME_AVATARS_AVATAR_LIST_H

#include "game/data/battle_setup.h"
#include "library/types.h"

class Avatar;
class Graphics;
struct HitRecord;

// Called for each avatar an area reaches, with the squared distance as
// Avatar::HitTestArea measures it.
typedef void (*AvatarAreaCallback)(Avatar* avatar, int distanceSquared, const void* user);

// The blast callback: TakeHit, then the shooter's controller and the
// computer opponents are told. `user` is the HitRecord.
void HitAvatarCallback(Avatar* avatar, int distanceSquared, const void* user);
// Applies the ability whose id `user` points to.
void ApplyAbilityCallback(Avatar* avatar, int distanceSquared, const void* user);

class AvatarList {
public:
    static constexpr int kMaxAvatars = 8;

    AvatarList();
    AvatarList(const AvatarList&) = delete;
    AvatarList& operator=(const AvatarList&) = delete;
    ~AvatarList();

    // One avatar per entry (the first 8), each initialised on the battle's
    // terrain. An earlier set is cleared first.
    void Create(const CombatantList* setup);
    // Null outside 0..count - 1.
    Avatar* Get(int i) const { return i >= 0 && i < count && i < kMaxAvatars ? avatars[i] : nullptr; }
    int Count() const { return count; }

    void SetWorldSize(int w, int h);
    void SetViewportPosition(int x, int y);
    void SetScroll(int x, int y);
    void SetViewportSize(int w, int h);

    void UpdateAll();
    // The avatars of `team` in index order; team -1 draws all.
    void DrawAll(Graphics* g, int team);

    // Index of the living avatar whose body the segment crosses nearest to
    // its start (the lower index on a tie), or -1; the point only on a hit.
    int FindHit(int x0, int y0, int x1, int y1, int* hx, int* hy) const;
    void ForEachHit(int cx, int cy, int rx, int ry, AvatarAreaCallback callback, const void* user);
    void HitInArea(int cx, int cy, int rx, int ry, const HitRecord* hit);
    void ApplyAbilityInArea(int cx, int cy, int rx, int ry, int abilityId);
    // The first other avatar of a's team, dead or alive, or null.
    Avatar* FindAlly(const Avatar* a) const;

    // Deletes every avatar (their frames go with image group 2), then
    // flushes the avatar database's sprite cache.
    void Clear();

    // --- fields, in this order ---
    Avatar* avatars[kMaxAvatars];
    int32 count;
    int32 worldWidth, worldHeight;
    int32 viewX, viewY;
    int32 scrollX, scrollY;
    int32 viewWidth, viewHeight;
};

#endif

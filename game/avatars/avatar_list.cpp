// The battle's avatars: creation, the per-frame passes and the area queries.
#include "game/avatars/avatar_list.h"

#include "game/ai/ai.h"
#include "game/ai/ai_list.h"
#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_database.h"
#include "game/battle/engine.h"
#include "game/data/battle_setup.h"

AvatarList::AvatarList()
    : count(0), worldWidth(0), worldHeight(0), viewX(0), viewY(0), scrollX(0), scrollY(0), viewWidth(0), viewHeight(0) {
    // Clear looks at all the entries rather than the first count, so unused ones must be null.
    for (Avatar*& avatar : avatars) avatar = nullptr;
}

AvatarList::~AvatarList() { Clear(); }

void AvatarList::Create(const CombatantList* setup) {
    if (count > 0) Clear();
    // Entries past the limit are ignored: a setup of 10 makes 8 avatars.
    int n = setup->count < kMaxAvatars ? setup->count : kMaxAvatars;
    for (int i = 0; i < n; i++) {
        Avatar* avatar = new Avatar();
        // Stored and counted before Init runs, so the list already owns the avatar and Clear would
        // delete it if Init threw.
        avatars[i] = avatar;
        count++;
        avatar->Init(i, &setup->entries[i]);
    }
}

void AvatarList::SetWorldSize(int w, int h) {
    worldWidth = w;
    worldHeight = h;
}

void AvatarList::SetViewportPosition(int x, int y) {
    viewX = x;
    viewY = y;
}

void AvatarList::SetScroll(int x, int y) {
    scrollX = x;
    scrollY = y;
}

void AvatarList::SetViewportSize(int w, int h) {
    viewWidth = w;
    viewHeight = h;
}

void AvatarList::UpdateAll() {
    for (int i = 0; i < count; i++) avatars[i]->Update();
}

// The offset turns world into screen positions: with viewX 0 and scrollX 300, an avatar at x 500
// is drawn at 200.
void AvatarList::DrawAll(Graphics* g, int team) {
    for (int i = 0; i < count; i++) {
        if (team == -1 || avatars[i]->profile.team == team) avatars[i]->Draw(g, viewX - scrollX, viewY - scrollY);
    }
}

int AvatarList::FindHit(int x0, int y0, int x1, int y1, int* hx, int* hy) const {
    int best = -1;
    int64 bestDistance = 0;
    for (int i = 0; i < count; i++) {
        const Avatar* avatar = avatars[i];
        int px = 0, py = 0;
        if (avatar->GetCurrentState() == kAvatarDead || !avatar->HitTestSegment(x0, y0, x1, y1, &px, &py)) continue;
        int64 dx = static_cast<int64>(x0) - px, dy = static_cast<int64>(y0) - py;
        // Squared in 64 bits, as a difference of 50000 already gives 2,500,000,000, too large for
        // an int.
        int64 d = dx * dx + dy * dy;
        // The strict comparison keeps the earlier avatar when two are equally near.
        if (best == -1 || d < bestDistance) {
            best = i;
            bestDistance = d;
            *hx = px;
            *hy = py;
        }
    }
    return best;
}

void AvatarList::ForEachHit(int cx, int cy, int rx, int ry, AvatarAreaCallback callback, const void* user) {
    for (int i = 0; i < count; i++) {
        Avatar* avatar = avatars[i];
        int d2 = 0;
        if (avatar->GetCurrentState() == kAvatarDead || !avatar->HitTestArea(cx, cy, rx, ry, &d2)) continue;
        callback(avatar, d2, user);
    }
}

void AvatarList::HitInArea(int cx, int cy, int rx, int ry, const HitRecord* hit) {
    ForEachHit(cx, cy, rx, ry, HitAvatarCallback, hit);
}

void AvatarList::ApplyAbilityInArea(int cx, int cy, int rx, int ry, int abilityId) {
    // Passing the address of the parameter works because ForEachHit makes all its callbacks before
    // it returns.
    ForEachHit(cx, cy, rx, ry, ApplyAbilityCallback, &abilityId);
}

Avatar* AvatarList::FindAlly(const Avatar* a) const {
    for (int i = 0; i < count; i++) {
        if (avatars[i] != a && avatars[i]->profile.team == a->profile.team) return avatars[i];
    }
    return nullptr;
}

void AvatarList::Clear() {
    for (int i = 0; i < kMaxAvatars; i++) {
        if (!avatars[i]) continue;
        // The sprites are released while the avatar still exists, and the shared cache is flushed
        // after the last avatar is gone.
        avatars[i]->sprites.Release();
        delete avatars[i];
        avatars[i] = nullptr;
    }
    count = 0;
    if (g_avatarDatabase) g_avatarDatabase->FlushSpriteCache();
}

// The damage comes first, so the shooter's controller and the broadcast see the avatar after the
// hit. A hit without an owner skips the controller and is broadcast with shooter index -1.
void HitAvatarCallback(Avatar* avatar, int distanceSquared, const void* user) {
    const HitRecord* hit = static_cast<const HitRecord*>(user);
    avatar->TakeHit(hit, distanceSquared);
    Avatar* owner = hit->owner;
    if (owner && owner->HasController()) owner->controller->OnShotHitAvatar(avatar);
    if (g_engine && g_engine->controllerList) {
        g_engine->controllerList->Broadcast(2, owner ? owner->index : -1, avatar->index);
    }
}

void ApplyAbilityCallback(Avatar* avatar, int, const void* user) {
    // The distance is ignored: an ability applies alike anywhere in its area.
    if (g_abilityManager) g_abilityManager->Apply(*static_cast<const int*>(user), avatar);
}

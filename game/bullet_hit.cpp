/*
 * Turns a bullet's fixed-point state into a contact point in pixels and applies the common results
 * of a hit. A processor takes the point once with HitOf and passes it on, so the blast and the
 * effects work from the same place and velocity.
 */
#include "game/bullet_hit.h"

#include "game/bullet_world.h"
#include "game/effect_manager.h"
#include "game/engine.h"
#include "game/globals.h"
#include "game/sound_manager_ex.h"
#include "game/terrain.h"

namespace BulletHit {

HitPoint HitOf(Bullet* bullet) {
    const BulletMovement* m = bullet->movement;
    return {m->x / 256, m->y / 256, m->vx, m->vy};
}

void Blast(Bullet* bullet, const HitPoint& h, int rx, int ry) {
    BulletHitRecord record = bullet->GetHitRecord();
    g_bulletWorld->HitInArea(h.px, h.py, rx, ry, &record);
    if (g_engine && g_engine->terrain) g_engine->terrain->Explode(h.px, h.py, rx, ry, h.vx, h.vy);
}

void HitSound(Bullet* bullet) {
    int id = bullet->GetSoundId(1);
    if (id >= 0 && g_soundManager) g_soundManager->PlaySound(id);
}

void Effects(int x, int y, int vx, int vy, int count, const int32* ids) {
    if (g_engine == nullptr || g_engine->effects == nullptr) return;
    for (int i = 0; i < count; i++) {
        // A fresh zeroed record for each id, so nothing one Spawn call writes into it can reach
        // the next.
        EffectParams params = {};
        params.x = x;
        params.y = y;
        params.vx = vx;
        params.vy = vy;
        g_engine->effects->Spawn(ids[i], &params);
    }
}

void Effects(const HitPoint& h, int count, const int32* ids) { Effects(h.px, h.py, h.vx, h.vy, count, ids); }

// Null ids make a second call harmless, and the factories read them as "not loaded yet".
void FreeList(BulletIdList* list) {
    delete[] list->ids;
    list->ids = nullptr;
    list->count = 0;
}

}  // namespace BulletHit

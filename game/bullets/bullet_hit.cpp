/*
 * Gives the processors the contact point of a hit and applies the blast, sound and effects there,
 * going straight to the engine's avatar list and terrain. It also manages id lists: PendingList
 * reads one from a table and holds it until MoveTo hands it over, so a factory's own list can stay
 * untouched while a load may still fail.
 */
#include "game/bullets/bullet_hit.h"

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "game/data/sound_manager_ex.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain.h"

namespace BulletHit {

HitPoint HitOf(Bullet* bullet) {
    // Division rounds towards zero, so x = -300 gives pixel -1.
    const BulletMovement* m = bullet->movement;
    return {m->x / 256, m->y / 256, m->vx, m->vy};
}

void Blast(Bullet* bullet, const HitPoint& h, int rx, int ry) {
    HitRecord record = bullet->GetHitRecord();
    // Avatars and terrain are tested separately; a missing one does not stop the other.
    if (g_engine && g_engine->avatars) g_engine->avatars->HitInArea(h.px, h.py, rx, ry, &record);
    if (g_engine && g_engine->terrain) g_engine->terrain->Explode(h.px, h.py, rx, ry, h.vx, h.vy);
}

void HitSound(Bullet* bullet) {
    int id = bullet->GetSoundId(1);
    if (id >= 0 && g_soundManager) g_soundManager->PlaySound(id);
}

void Effects(int x, int y, int vx, int vy, int count, const int32* ids) {
    if (g_engine == nullptr || g_engine->effects == nullptr) return;
    for (int i = 0; i < count; i++) {
        EffectParams params = {};
        params.x = x;
        params.y = y;
        params.vx = vx;
        params.vy = vy;
        g_engine->effects->Spawn(ids[i], &params);
    }
}

void Effects(const HitPoint& h, int count, const int32* ids) { Effects(h.px, h.py, h.vx, h.vy, count, ids); }

void FreeList(BulletIdList* list) {
    delete[] list->ids;
    list->ids = nullptr;
    list->count = 0;
}

void PendingList::Read(DataReader* r) {
    int32 count = r->ReadU16();
    r->RequireValues(static_cast<uint64>(count));
    int32* ids = new int32[count > 0 ? count : 1];
    // The new array exists before the old one goes, and the list holds it before the reads begin,
    // so a read that throws does not lose it.
    delete[] list.ids;
    list.ids = ids;
    for (int i = 0; i < count; i++) ids[i] = r->ReadU16();
    list.count = count;
}

// Frees what out held, so its ids must be null or come from new[].
void PendingList::MoveTo(BulletIdList* out) {
    delete[] out->ids;
    *out = list;
    // Emptied so that out is the sole owner and the array is not deleted twice.
    list = BulletIdList();
}

}  // namespace BulletHit

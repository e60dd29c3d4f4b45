/*
 * Carries out what follows when a bullet hits: an explosion, a split into child bullets, or a
 * spawn of further bullets, a pillar or an obstacle. Process takes the contact point first, then
 * goes through blast, hit sound and effects before any children are made. The numbers and id lists
 * come from a factory, which reads its table on the first Create. A factory treats non-null id
 * arrays as the sign that loading is done, so a failed load has to leave at least one of them
 * null.
 */
#include "game/bullet_processors.h"

#include <cstdlib>
#include <memory>

#include "game/bullet_animators.h"
#include "game/bullet_hit.h"
#include "game/bullet_manager.h"
#include "game/bullet_world.h"
#include "game/data_reader.h"
#include "game/effect_manager.h"
#include "game/engine.h"
#include "game/globals.h"
#include "game/sound_manager_ex.h"
#include "game/terrain.h"
#include "library/random_generator.h"

static const chr kErrorFile[] = "bullet";

using namespace BulletHit;

namespace {

uint32 Draw(uint32 n) {
    RandomGenerator* r = g_engine ? g_engine->battleRandom : nullptr;
    return r ? r->Next(n) : 0;
}

// Null without a bullet manager, so a caller that goes on to use the child must test it, as the
// split does.
Bullet* CreateChild(Avatar* owner, int definition, int x, int y, int vx, int vy) {
    BulletManager* m = g_engine ? g_engine->bullets : nullptr;
    return m ? m->CreateBullet(owner, definition, x, y, vx, vy) : nullptr;
}

// Overwrites out without freeing it, so the caller must pass an empty list. The list is written
// after the last read; if a read throws, the unique_ptr frees the array and out stays unchanged.
void ReadList(DataReader* r, BulletIdList* out) {
    int32 count = r->ReadU16();
    r->RequireValues(static_cast<uint64>(count));
    // Room for at least one id, so an empty list still gets a non-null array and counts as loaded.
    std::unique_ptr<int32[]> ids(new int32[count > 0 ? count : 1]);
    for (int i = 0; i < count; i++) ids[i] = r->ReadU16();
    out->count = count;
    out->ids = ids.release();
}

}  // namespace

// --- kind 1: explosion ------------------------------------------------------------

void ExplosionProcessor::Process(Bullet* bullet) {
    HitPoint h = HitOf(bullet);
    if (mode == 0) {
        Blast(bullet, h, rx, ry);
    } else if (mode == 1) {
        int bx = rx, by = ry;
        if (bullet->hits == 2) {
            bx = rx - rx / 4;
            by = ry - rx / 4;
        } else if (bullet->hits >= 3) {
            // Halved with odd sizes rounded up: a reach of 25 becomes 25 - 12 = 13.
            bx = rx - rx / 2;
            by = ry - ry / 2;
        }
        // The first hit blasts whatever it struck, later ones only on terrain. A later hit on an
        // avatar still gets its sound and effects below.
        if (bullet->hits == 1 || bullet->hitKind == kHitTerrain) Blast(bullet, h, bx, by);
    } else {
        // An unknown mode leaves before the sound and the effects too.
        return;
    }
    HitSound(bullet);
    Effects(h, effectCount, effectIds);
}

// --- kind 2: split ------------------------------------------------------------------

void SplitProcessor::Process(Bullet* bullet) {
    HitPoint h = HitOf(bullet);
    if (rx != 0 || ry != 0) Blast(bullet, h, rx, ry);
    HitSound(bullet);
    Effects(h, effectCount, effectIds);
    // Negative vy points up: a shot still rising at the hit leaves no children.
    if (h.vy < 0) childCount = 0;
    // Widened to 64 bits because the absolute value of the lowest int does not fit in an int. For
    // vx = -900 the spread is 300, so r ends up in 1..299.
    uint32 spread = static_cast<uint32>(std::abs(static_cast<int64>(h.vx)) / 3);
    for (int i = 0; i < childCount; i++) {
        // Draws until non-zero; a spread below 2 has no such value, so the
        // children then keep the parent's speed.
        int r = 0;
        if (spread >= 2) {
            do {
                r = static_cast<int>(Draw(spread));
            } while (r == 0);
        }
        // Children fan out to both sides: with vx = -900 and draws of 50 and 80, child 0 flies at
        // -850 and child 1 at -980.
        if (i % 2 == 1) r = -r;
        Bullet* child = CreateChild(bullet->owner, childDefinitions[i], h.px, h.py, h.vx + r, h.vy);
        // Up to element state 4 the child stays as the manager made it; above that it inherits the
        // state and the effect particles.
        if (child == nullptr || bullet->elementState <= 4) continue;
        child->elementState = bullet->elementState;
        for (int j = 0; j < bullet->effectCount; j++) {
            BulletParticle* p = bullet->GetEffectParticle(j);
            if (p == nullptr || p->GetFactory() == nullptr) continue;
            // The child needs particles of its own because each bullet deletes those in its lists.
            // A full list refuses the copy, which then still belongs to this loop.
            BulletParticle* copy = p->GetFactory()->Create();
            if (!child->AddEffectParticle(copy)) delete copy;
        }
    }
}

// --- kind 3: spawn --------------------------------------------------------------------

void SpawnProcessor::Process(Bullet* bullet) {
    HitPoint h = HitOf(bullet);
    if (rx != 0 || ry != 0) Blast(bullet, h, rx, ry);
    HitSound(bullet);
    Effects(h, effectCount, effectIds);
    switch (mode) {
        case 0:
            for (int i = 0; i < entryCount; i++) CreateChild(bullet->owner, entries[i], h.px, h.py, h.vx, h.vy);
            break;
        case 1: {
            // With b at 0 this mode creates no bullets, and Load does not check the entry count or
            // a for it.
            if (b == 0) break;
            int count;
            // Redraws until the count reaches the minimum b: with 5 entries and b = 3 the result
            // is 3 or 4 bullets.
            do {
                count = static_cast<int>(Draw(static_cast<uint32>(entryCount)));
            } while (count < b);
            uint32 fall = static_cast<uint32>(std::abs(static_cast<int64>(h.vy)));
            for (int i = 0; i < count; i++) {
                int offset = static_cast<int>(Draw(static_cast<uint32>(a)));
                if (i % 2 == 1) offset = -offset;
                // The fall speed is drawn below the parent's vertical speed; a level hit skips the
                // draw, whose range would be empty.
                int childVy = h.vy != 0 ? static_cast<int>(Draw(fall)) : 0;
                int definition = entries[Draw(static_cast<uint32>(entryCount))];
                // Children start at height 0, not at the contact point, scattered to alternate
                // sides of it and without sideways speed.
                CreateChild(bullet->owner, definition, h.px + offset, 0, 0, childVy);
            }
            break;
        }
        case 2: {
            // Draws of 0 to 96 give the narrow pillar, 97 to 127 the wide one.
            int width = Draw(128) <= 96 ? 64 : 128;
            g_bulletWorld->SpawnPillar(entries[0], h.px, width, a);
            if (g_engine) g_engine->SetCameraTargetX(h.px);
            break;
        }
        case 3:
            g_bulletWorld->CreateObstacle(entries[0], h.px, h.py);
            break;
        default:
            break;
    }
}

// --- factories -------------------------------------------------------------------------

ExplosionProcessorFactory::~ExplosionProcessorFactory() { FreeList(&effects); }

void ExplosionProcessorFactory::Load() {
    // A list with no effects still has a non-null array, so it is not read again.
    if (effects.ids != nullptr) return;
    BulletTable r(fileName.Text());
    rx = r->ReadU16();
    ry = r->ReadU16();
    mode = r->ReadU16();
    ReadList(r.Get(), &effects);
}

BulletProcessor* ExplosionProcessorFactory::Create() {
    Load();
    return new ExplosionProcessor(rx, ry, mode, &effects);
}

SplitProcessorFactory::~SplitProcessorFactory() {
    FreeList(&children);
    FreeList(&effects);
}

void SplitProcessorFactory::Load() {
    // Both lists are tested because a read that fails between them leaves children filled and
    // effects null. The next call then frees the leftover and starts over.
    if (children.ids != nullptr && effects.ids != nullptr) return;
    FreeList(&children);
    FreeList(&effects);
    BulletTable r(fileName.Text());
    rx = r->ReadU16();
    ry = r->ReadU16();
    ReadList(r.Get(), &children);
    ReadList(r.Get(), &effects);
}

BulletProcessor* SplitProcessorFactory::Create() {
    Load();
    return new SplitProcessor(rx, ry, &effects, &children);
}

SpawnProcessorFactory::~SpawnProcessorFactory() {
    FreeList(&entries);
    FreeList(&effects);
}

void SpawnProcessorFactory::Load() {
    if (entries.ids != nullptr && effects.ids != nullptr) return;
    FreeList(&entries);
    FreeList(&effects);
    BulletTable r(fileName.Text());
    // The reads must stay in the order of the table, since each one takes the next value.
    rx = r->ReadU16();
    ry = r->ReadU16();
    mode = r->ReadU16();
    a = r->ReadU16();
    b = r->ReadU16();
    ReadList(r.Get(), &entries);
    ReadList(r.Get(), &effects);
    // The rain draws its count until it reaches b (entries must exceed b)
    // and needs a scatter to draw from; the pillar and the obstacle read
    // entry 0.
    bool bad = (mode == 1 && b > 0 && (entries.count <= b || a < 1)) || ((mode == 2 || mode == 3) && entries.count < 1);
    if (bad) {
        // Emptying both lists keeps the refused table from passing as loaded; the next Create
        // reads and checks it again.
        FreeList(&entries);
        FreeList(&effects);
        ZK_THROW_INVALID_DATA(fileName.Text());
    }
}

BulletProcessor* SpawnProcessorFactory::Create() {
    Load();
    return new SpawnProcessor(rx, ry, mode, a, b, &entries, &effects);
}

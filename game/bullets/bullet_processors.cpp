/*
 * Carries out what a bullet does when it hits: a blast, a sound and effects and, depending on the
 * processor, new bullets, a pillar or an obstacle. Each Process first takes the hit point from the
 * bullet and bases everything after it on that. The factories read their file once, into locals,
 * and set their members only when the reads are done, then pass their lists to the processors they
 * create. Random choices come from the engine's shared battle generator, so adding, dropping or
 * reordering a draw changes the later ones.
 */
#include "game/bullets/bullet_processors.h"

#include <cstdlib>

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet_animators.h"
#include "game/bullets/bullet_hit.h"
#include "game/bullets/bullet_manager.h"
#include "game/bullets/obstacle.h"
#include "game/bullets/pillar.h"
#include "game/data/data_reader.h"
#include "game/data/sound_manager_ex.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain.h"
#include "library/random_generator.h"

static const chr kErrorFile[] = "bullet";

using namespace BulletHit;

namespace {

uint32 Draw(uint32 n) {
    RandomGenerator* r = g_engine ? g_engine->battleRandom : nullptr;
    return r ? r->Next(n) : 0;
}

// Null without an engine or bullet manager, so a caller that goes on to use the child must test it
// first.
Bullet* CreateChild(Avatar* owner, int definition, int x, int y, int vx, int vy) {
    BulletManager* m = g_engine ? g_engine->bullets : nullptr;
    return m ? m->CreateBullet(owner, definition, x, y, vx, vy) : nullptr;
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
            // Subtracting the halved value rounds odd sizes up: 101 becomes 51.
            bx = rx - rx / 2;
            by = ry - ry / 2;
        }
        // From the second hit on only terrain passes this test, so the reduced sizes apply to
        // terrain hits alone. Sound and effects below follow even when no blast is made.
        if (bullet->hits == 1 || bullet->hitKind == kHitTerrain) Blast(bullet, h, bx, by);
    } else {
        // An unknown mode ends here, without sound or effects.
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
    // A bullet still moving up does not split. This clears the member itself, so a later hit
    // handled by the same processor makes no children either.
    if (h.vy < 0) childCount = 0;
    // Widened to 64 bits first, since the lowest 32-bit value has no positive counterpart. A vx of
    // -900 gives a spread of 300.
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
        // Alternating signs send children to both sides of the parent's speed: at vx -900 with
        // draws of 50 and 80, the first gets -850 and the second -980.
        if (i % 2 == 1) r = -r;
        Bullet* child = CreateChild(bullet->owner, childDefinitions[i], h.px, h.py, h.vx + r, h.vy);
        // Children take over the element state and its particles only when the state is above 4.
        if (child == nullptr || bullet->elementState <= 4) continue;
        child->elementState = bullet->elementState;
        for (int j = 0; j < bullet->effectCount; j++) {
            BulletParticle* p = bullet->GetEffectParticle(j);
            if (p == nullptr || p->GetFactory() == nullptr) continue;
            // Each child needs its own instance, because a particle holds the path of one bullet;
            // the factory makes a fresh one with an empty history.
            BulletParticle* copy = p->GetFactory()->Create();
            // A refused copy still belongs to this loop and must be deleted here.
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
            if (b == 0) break;
            int count;
            do {
                // With 6 entries and b at 3, values are drawn until 3, 4 or 5 comes up. Load has
                // made sure that the entry count exceeds b, so such a value exists.
                count = static_cast<int>(Draw(static_cast<uint32>(entryCount)));
            } while (count < b);
            uint32 fall = static_cast<uint32>(std::abs(static_cast<int64>(h.vy)));
            for (int i = 0; i < count; i++) {
                int offset = static_cast<int>(Draw(static_cast<uint32>(a)));
                if (i % 2 == 1) offset = -offset;
                int childVy = h.vy != 0 ? static_cast<int>(Draw(fall)) : 0;
                // Drawn anew for each child, so an entry may come up several times or not at all.
                int definition = entries[Draw(static_cast<uint32>(entryCount))];
                // Children start at height 0 with no sideways speed, scattered around the hit by
                // less than a pixels either way.
                CreateChild(bullet->owner, definition, h.px + offset, 0, 0, childVy);
            }
            break;
        }
        case 2: {
            // 97 of the 128 values, 0 to 96, choose the narrow width, about three in four.
            int width = Draw(128) <= 96 ? 64 : 128;
            if (g_engine && g_engine->pillars) g_engine->pillars->Spawn(entries[0], h.px, width, a);
            if (g_engine) g_engine->SetCameraTargetX(h.px);
            break;
        }
        case 3:
            if (g_engine && g_engine->obstacles) g_engine->obstacles->Create(entries[0], h.px, h.py);
            break;
        default:
            break;
    }
}

// --- factories -------------------------------------------------------------------------

ExplosionProcessorFactory::~ExplosionProcessorFactory() { FreeList(&effects); }

void ExplosionProcessorFactory::Load() {
    if (effects.ids != nullptr) return;
    BulletTable r(fileName.Text());
    int32 x = r->ReadU16();
    int32 y = r->ReadU16();
    int32 m = r->ReadU16();
    PendingList fx;
    fx.Read(r.Get());
    rx = x;
    ry = y;
    mode = m;
    // Moved last, because a non-null effects list is what marks this factory as loaded.
    fx.MoveTo(&effects);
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
    // Here the child list is the marker for a finished load, not the effects.
    if (children.ids != nullptr) return;
    BulletTable r(fileName.Text());
    int32 x = r->ReadU16();
    int32 y = r->ReadU16();
    PendingList c, fx;
    c.Read(r.Get());
    fx.Read(r.Get());
    rx = x;
    ry = y;
    c.MoveTo(&children);
    fx.MoveTo(&effects);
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
    if (entries.ids != nullptr) return;
    BulletTable r(fileName.Text());
    int32 x = r->ReadU16();
    int32 y = r->ReadU16();
    int32 m = r->ReadU16();
    int32 va = r->ReadU16();
    int32 vb = r->ReadU16();
    PendingList e, fx;
    e.Read(r.Get());
    fx.Read(r.Get());
    // The rain draws its count until it reaches b (entries must exceed b)
    // and needs a scatter to draw from; the pillar and the obstacle read
    // entry 0.
    bool bad = (m == 1 && vb > 0 && (e.Count() <= vb || va < 1)) || ((m == 2 || m == 3) && e.Count() < 1);
    // In mode 1 with b at 3, three entries are refused and four accepted. A b of 0 passes with any
    // entry count, as Process then stops before drawing.
    if (bad) ZK_THROW_INVALID_DATA(fileName.Text());
    rx = x;
    ry = y;
    mode = m;
    a = va;
    b = vb;
    e.MoveTo(&entries);
    fx.MoveTo(&effects);
}

BulletProcessor* SpawnProcessorFactory::Create() {
    Load();
    return new SpawnProcessor(rx, ry, mode, a, b, &entries, &effects);
}

/*
 * Turns the bullet tables into factories, sound ids and definition rows, then builds, steps, draws
 * and frees the live bullets from them. Load has to run before a bullet can be made: a definition
 * row names one factory of each family by index, and CreateBullet asks those four for their parts
 * and joins them in one Bullet. The live bullets fill the front of a fixed array without gaps, so
 * liveCount is both their number and the next free slot. Before a Load, or after one that throws,
 * no definition is available and CreateBullet returns null.
 */
#include "game/bullets/bullet_manager.h"

#include <memory>

#include "game/base/fix_math.h"
#include "game/base/globals.h"
#include "game/base/owned_array.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet_animators.h"
#include "game/bullets/bullet_movements.h"
#include "game/bullets/bullet_particles.h"
#include "game/bullets/bullet_processors.h"
#include "game/bullets/bullet_processors_other.h"
#include "game/data/data_reader.h"
#include "game/data/sound_manager_ex.h"
#include "library/error.h"

static const chr kErrorFile[] = "bullet";

namespace {

const chr kAnimatorTable[] = "e-data/bullet_animate";
const chr kMovementTable[] = "e-data/bullet_movement";
const chr kParticleTable[] = "e-data/bullet_particle";
const chr kProcessorTable[] = "e-data/bullet_processor";
const chr kSoundTable[] = "e-data/bullet_sound";
const chr kDefinitionTable[] = "e-data/bullet";

// The kind number of a catalogue row picks the class, and an unknown number throws, which ends the
// whole load. The three functions below follow the same pattern for their families.
BulletAnimatorFactory* NewAnimatorFactory(int kind, const chr* file) {
    switch (kind) {
        case 0:
            return new NullAnimatorFactory();
        case 1:
            return new SpriteAnimatorFactory(file);
        default:
            ZK_THROW("Unknow bullet animator factory id", 54);
    }
}

// Kinds 1 to 4 share a base class whose constructor gets the same number again and whose Create
// switches on it, so the numbers here and there have to agree.
BulletMovementFactory* NewMovementFactory(int kind, const chr* file) {
    switch (kind) {
        case 0:
            return new StillMovementFactory();
        case 1:
            return new BallisticMovementFactory(file);
        case 2:
            return new RollingMovementFactory(file);
        case 3:
            return new ApexMovementFactory(file);
        case 4:
            return new DropMovementFactory(file);
        case 5:
            return new FuseMovementFactory(file);
        case 6:
            return new HomingMovementFactory(file);
        case 7:
            return new RideMovementFactory(file);
        default:
            ZK_THROW("Unknow bullet movement factory id", 95);
    }
}

// Kinds 0 and 3 are built without the file name, but their catalogue rows must still carry a
// string because the row is read before the kind is looked at.
BulletParticleFactory* NewParticleFactory(int kind, const chr* file) {
    switch (kind) {
        case 0:
            return new NullParticleFactory();
        case 1:
            return new AfterimageParticleFactory(file);
        case 2:
            return new RibbonParticleFactory(file);
        case 3:
            return new SmokeParticleFactory();
        case 4:
            return new SpriteTrailParticleFactory(file);
        case 5:
            return new SilentTrailParticleFactory(file);
        case 6:
            return new EffectTrailParticleFactory(file);
        case 7:
            return new ColumnParticleFactory(file);
        case 8:
            return new GrowingSpriteParticleFactory(file);
        default:
            ZK_THROW("Unknow bullet particle factory id", 139);
    }
}

BulletProcessorFactory* NewProcessorFactory(int kind, const chr* file) {
    switch (kind) {
        case 0:
            return new NullProcessorFactory();
        case 1:
            return new ExplosionProcessorFactory(file);
        case 2:
            return new SplitProcessorFactory(file);
        case 3: {
            // Read with the tables: spawn data that cannot make its children
            // is refused at the battle's start, not at its first shot.
            std::unique_ptr<SpawnProcessorFactory> spawn(new SpawnProcessorFactory(file));
            // If Load throws, the smart pointer frees the factory; once it succeeds, release hands
            // the factory to the caller.
            spawn->Load();
            return spawn.release();
        }
        case 4:
            return new MarkProcessorFactory(file);
        case 5:
            return new InertProcessorFactory5(file);
        case 6:
            return new TeleportProcessorFactory(file);
        case 7:
            return new AbilityProcessorFactory(file);
        case 8:
            return new InertProcessorFactory8(file);
        case 9:
            return new InertProcessorFactory9(file);
        case 10:
            return new InertProcessorFactory10(file);
        case 11:
            return new FanProcessorFactory(file);
        default:
            ZK_THROW("Unknow bullet processor factory id", 192);
    }
}

// Reads one component catalogue into table[0..count-1].
template <class Factory>
void ReadCatalogue(const chr* name, Factory* (*make)(int, const chr*), Factory** table, int32* count) {
    BulletTable r(name);
    int32 rows = r->ReadU16();
    // The table has room for kMaxFactories entries, so the row count is checked before anything is
    // stored: 256 rows fit, 257 are refused.
    if (rows > BulletManager::kMaxFactories) ZK_THROW_INVALID_DATA(name);
    // A row is at least two values: kind and file name.
    r->RequireValues(static_cast<uint64>(rows) * 2);
    for (int i = 0; i < rows; i++) {
        int kind = r->ReadU16();
        const chr* file = r->ReadString();
        // The count grows only after a factory is stored. When a later row throws, ClearFactories
        // can still find and free the ones made before it.
        table[i] = make(kind, file);
        *count = i + 1;
    }
}

}  // namespace

BulletManager::BulletManager()
    : liveCount(0),
      definitionCount(0),
      animatorCount(0),
      movementCount(0),
      particleCount(0),
      processorCount(0),
      bullets(),
      animatorFactories(),
      movementFactories(),
      particleFactories(),
      processorFactories(),
      definitions(nullptr),
      soundIds(),
      soundCount(0) {}

BulletManager::~BulletManager() { Clear(); }

void BulletManager::Load() {
    // Also drops the bullets in flight, since a repeated Load replaces the factories and
    // definitions they came from.
    Clear();
    // The four component catalogues come before the definitions because the definition check
    // compares ids with these counts.
    ReadCatalogue(kAnimatorTable, NewAnimatorFactory, animatorFactories, &animatorCount);
    ReadCatalogue(kMovementTable, NewMovementFactory, movementFactories, &movementCount);
    ReadCatalogue(kParticleTable, NewParticleFactory, particleFactories, &particleCount);
    ReadCatalogue(kProcessorTable, NewProcessorFactory, processorFactories, &processorCount);

    // Slots beyond the rows of the sound table keep this 0, and so do the rows themselves when
    // there is no sound manager.
    for (int i = 0; i < kMaxSounds; i++) soundIds[i] = 0;
    soundCount = 0;
    {
        BulletTable r(kSoundTable);
        int32 rows = r->ReadU16();
        if (rows > kMaxSounds) ZK_THROW_INVALID_DATA(kSoundTable);
        r->RequireValues(static_cast<uint64>(rows));
        for (int i = 0; i < rows; i++) {
            const chr* name = r->ReadString();
            soundIds[i] = g_soundManager ? g_soundManager->LoadSound(name, 5, false, false, 2) : 0;
            soundCount = i + 1;
        }
    }

    BulletTable r(kDefinitionTable);
    int32 rows = r->ReadU16();
    // Nine values per row match the nine reads in the loop; a new column needs both changed
    // together.
    r->RequireValues(static_cast<uint64>(rows) * 9);
    // The rows stay in a local owner until the last one has passed its check, so a bad row frees
    // them all and leaves definitions null with a count of 0.
    std::unique_ptr<BulletDefinition[]> rowsRead(new BulletDefinition[rows > 0 ? rows : 1]);
    for (int i = 0; i < rows; i++) {
        BulletDefinition& d = rowsRead[i];
        d.rowIndex = i;
        d.animatorId = r->ReadU16();
        d.movementId = r->ReadU16();
        d.particleId = r->ReadU16();
        d.processorId = r->ReadU16();
        d.elementState = r->ReadU16();
        d.power = r->ReadU16();
        d.maxHits = r->ReadU16();
        d.fireSoundSlot = r->ReadS16();
        d.hitSoundSlot = r->ReadS16();
        // Every id must name a row read above (a negative sound slot is none).
        bool bad = d.animatorId >= animatorCount || d.movementId >= movementCount || d.particleId >= particleCount ||
                   d.processorId >= processorCount || d.fireSoundSlot >= kMaxSounds || d.hitSoundSlot >= kMaxSounds;
        // The component ids are read unsigned, so an upper bound is enough. With 12 animators, ids
        // 0 to 11 pass and 12 is refused.
        if (bad) ZK_THROW_INVALID_DATA(kDefinitionTable);
    }
    definitions = rowsRead.release();
    definitionCount = rows;
}

Bullet* BulletManager::CreateBullet(Avatar* owner, int definition, int x, int y, int vx, int vy) {
    // The one place where a spawn beyond the limit is ignored.
    if (liveCount >= kMaxBullets) return nullptr;
    const BulletDefinition* row = GetDefinition(definition);
    if (row == nullptr) return nullptr;
    // A Create call may read a data file and throw. Each part has its own owner until all four
    // exist, so a failure in a later one frees those already made and no half-built bullet joins
    // the list.
    std::unique_ptr<BulletAnimator> animator(animatorFactories[row->animatorId]->Create());
    std::unique_ptr<BulletMovement> movement(movementFactories[row->movementId]->Create());
    std::unique_ptr<BulletParticle> trail(particleFactories[row->particleId]->Create());
    std::unique_ptr<BulletProcessor> processor(processorFactories[row->processorId]->Create());
    // Positions are scaled from pixels to 1/256 pixel (x = 100 is stored as 25600); the velocity
    // arrives in that unit already.
    movement->x = x * 256;
    movement->y = y * 256;
    movement->vx = vx;
    movement->vy = vy;
    // A negative slot gives -1, meaning no sound; otherwise the slot is swapped here for the id
    // the sound manager returned at load.
    int fireSound = row->fireSoundSlot >= 0 ? soundIds[row->fireSoundSlot] : -1;
    int hitSound = row->hitSoundSlot >= 0 ? soundIds[row->hitSoundSlot] : -1;
    Bullet* b = new Bullet(animator.release(), movement.release(), trail.release(), processor.release(), owner,
                           row->elementState, row->power, row->maxHits, fireSound, hitSound);
    bullets[liveCount++] = b;
    return b;
}

Bullet* BulletManager::Fire(Avatar* owner, int definition, int x, int y, int power, const Angle& angle) {
    // With a cosine scale of 65536 for 1.0, power 100 at angle 0 gives 65536 * 100 / 2048 = 3200,
    // which is 12.5 pixels per frame. The product is formed in 64 bits because it passes the
    // 32-bit range from power 32768 on.
    int vx = static_cast<int>(static_cast<int64>(FixMath::Cos(angle.value)) * power / 2048);
    int vy = static_cast<int>(static_cast<int64>(FixMath::NegSin(angle.value)) * power / 2048);
    return CreateBullet(owner, definition, x, y, vx, vy);
}

void BulletManager::UpdateAll() {
    // The count is read again each step: sub-bullets made by a processor
    // join at the end and fly in this same frame.
    for (int i = 0; i < liveCount; i++) bullets[i]->Update();
    // Finished bullets are deleted in a second pass, after every update, so the array does not
    // shift under the first loop. Until then they still hold their slots, and a sub-bullet is
    // refused when 32 are taken even if some of those have just ended.
    int kept = 0;
    for (int i = 0; i < liveCount; i++) {
        Bullet* b = bullets[i];
        if (b->IsAlive()) {
            bullets[kept++] = b;
        } else {
            delete b;
        }
    }
    // The tail still holds old pointers. With five bullets of which the second ended, slot 4
    // repeats the pointer now in slot 3 and has to be cleared.
    for (int i = kept; i < liveCount; i++) bullets[i] = nullptr;
    liveCount = kept;
    if (liveCount > 0 && g_engine) {
        // Taken after the compaction, when slot 0 holds the oldest survivor, and through the
        // bullet because a pillar may have replaced its movement during the update.
        const BulletMovement* m = bullets[0]->movement;
        g_engine->SetCameraTargetCentered(m->x / 256, m->y / 256);
    }
}

void BulletManager::DrawAll(Graphics* target) {
    for (int i = 0; i < liveCount; i++) bullets[i]->Draw(target);
}

BulletParticle* BulletManager::CreateParticleById(int row) {
    // The manager keeps no pointer to the particle it returns, so the caller has to take care of
    // it.
    if (row < 0 || row >= particleCount) return nullptr;
    return particleFactories[row]->Create();
}

void BulletManager::Clear() {
    delete[] definitions;
    definitions = nullptr;
    definitionCount = 0;
    DeleteAll(bullets, &liveCount);
    ClearFactories();
}

void BulletManager::ClearFactories() {
    // The counts bound the deletes, so a catalogue that stopped half-way is freed up to its last
    // stored factory.
    for (int i = 0; i < animatorCount; i++) delete animatorFactories[i];
    animatorCount = 0;
    for (int i = 0; i < movementCount; i++) delete movementFactories[i];
    movementCount = 0;
    for (int i = 0; i < particleCount; i++) delete particleFactories[i];
    particleCount = 0;
    for (int i = 0; i < processorCount; i++) delete processorFactories[i];
    processorCount = 0;
    for (int i = 0; i < kMaxFactories; i++) {
        animatorFactories[i] = nullptr;
        movementFactories[i] = nullptr;
        particleFactories[i] = nullptr;
        processorFactories[i] = nullptr;
    }
}

/*
 * Fades columns in and out on the battlefield, draws them as stacked square tiles and changes the
 * bullets whose step crosses one. The manager spawns a pillar through a factory, which loads its
 * sprites first; the pillar then reads frames and sequence from that factory for as long as it
 * lives. A bullet's step is offered to the pillars in spawn order, and each either changes its
 * element state or swaps its movement for a bouncing one. Turn ends are only flagged, and the next
 * manager Update counts them.
 */
#include "game/bullets/pillar.h"

#include "game/avatars/avatar_list.h"
#include "game/base/fix_math.h"
#include "game/base/owned_array.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet_manager.h"
#include "game/data/data_reader.h"
#include "game/world/terrain.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/random_generator.h"
#include "library/resource_manager.h"

static const chr kErrorFile[] = "pillar";

namespace {

// Element states a column turns a bullet into, and the particles it hangs on.
constexpr int kStateTornadoCharged = 5;
constexpr int kTornadoTrailParticle = 2;
constexpr int kThunderParticles[2] = {11, 12};
constexpr int kForceParticles[2] = {13, 14};

// A caught bullet flies at least 10 pixels per tick.
constexpr int32 kCaughtSpeed = 2560;

// A particle of the bullet catalogue's row hung on the bullet; dropped when
// the catalogue lacks the row or the bullet's list is full.
void AddTrail(Bullet* bullet, int row) {
    BulletParticle* p = g_engine && g_engine->bullets ? g_engine->bullets->CreateParticleById(row) : nullptr;
    if (p && !bullet->AddTrailParticle(p)) delete p;
}

// Follows the same ownership rule as AddTrail, but uses the bullet's effect list: a particle the
// list refuses is still owned here and must be deleted.
void AddEffect(Bullet* bullet, int row) {
    BulletParticle* p = g_engine && g_engine->bullets ? g_engine->bullets->CreateParticleById(row) : nullptr;
    if (p && !bullet->AddEffectParticle(p)) delete p;
}

// The element state changes even when neither particle could be hung, so the outcome for the
// bullet does not depend on the catalogue or on free list space.
void ChangeElement(Bullet* bullet, const int (&particles)[2], int state) {
    AddEffect(bullet, particles[0]);
    AddEffect(bullet, particles[1]);
    bullet->elementState = state;
}

}  // namespace

// --- bounce movement ---------------------------------------------------------

PillarBounceMovement::PillarBounceMovement(int32 leftWall, int32 rightWall, int32 bounces, int32 x, int32 y, int32 vx,
                                           int32 vy)
    : leftWall(leftWall), rightWall(rightWall), bouncesLeft(bounces), visible(1) {
    this->x = x;
    this->y = y;
    this->vx = vx;
    this->vy = vy;
}

// Bounces are checked once on entry, so a fast step that folds several times can take bouncesLeft
// below zero. Once none are left, an outside x is returned unfolded and the bullet carries on from
// there.
int PillarBounceMovement::BounceStep() {
    bool outside = x < leftWall || x >= rightWall;
    if (bouncesLeft <= 0 && outside) return 0;
    // A column narrower than one unit cannot hold the bullet: let it go
    // rather than fold it back and forth for ever.
    if (rightWall - leftWall < 2) return 0;
    while (x < leftWall || x >= rightWall) {
        if (x < leftWall) {
            x = 2 * leftWall - x;
        } else {
            // The extra 2 puts x strictly inside the exclusive right wall. With the wall at 2560,
            // x = 2600 becomes 2518 and x = 2560 becomes 2558; without it 2560 would map to itself
            // and the loop would not end.
            x = 2 * rightWall - x - 2;
        }
        vx = -vx;
        bouncesLeft--;
        visible ^= 1;
    }
    return 1;
}

int PillarBounceMovement::Update(Bullet* bullet) {
    int32 oldX = x, oldY = y;
    x += vx;
    y += vy;
    int stay = BounceStep();

    int result = 0;
    // The hit test works in whole pixels and runs straight from the old position to the folded
    // one, not out to the wall and back. A hit moves the bullet to the hit pixel and drops the
    // fraction.
    int x0 = oldX / 256, y0 = oldY / 256, x1 = x / 256, y1 = y / 256;
    int hx = 0, hy = 0;
    if (g_engine && g_engine->avatars && g_engine->avatars->FindHit(x0, y0, x1, y1, &hx, &hy) >= 0) {
        x = hx * 256;
        y = hy * 256;
        result = 1;
    } else if (g_engine && g_engine->terrain && g_engine->terrain->RayCast(x0, y0, x1, y1, &hx, &hy) != 0) {
        x = hx * 256;
        y = hy * 256;
        result = 1;
    }
    // Restoring deletes this movement: nothing of it is touched afterwards.
    if (stay == 0) bullet->RestoreMovement();
    return result;
}

// --- pillars -----------------------------------------------------------------

Pillar::Pillar(PillarSpriteFactory* factory, int x, int width)
    : factory(factory), x(x), width(width), counter(0), drawSize((width * 64) / 30), active(1), fade(0) {}

bool Pillar::IsAlive() { return active != 0 || fade > 0; }

bool Pillar::IsFading() { return active ? fade < kFadeMax : fade > 0; }

// An expired pillar starts fading out in this same call, from whatever fade it had reached. The
// result is how often the sequence wrapped: with 4 entries and counter 3 it returns 1 and counter
// becomes 0. Load refuses an empty sequence, so count is not zero.
int Pillar::Update(bool expired) {
    if (expired) active = 0;
    if (active && fade < kFadeMax) {
        fade++;
    } else if (!active && fade >= 1) {
        fade--;
    }
    int count = factory->sequenceCount;
    int wraps = (counter + 1) / count;
    counter = (counter + 1) % count;
    return wraps;
}

void Pillar::Draw(Graphics* target) {
    // A column of no width has nothing to show (and a zero step would never
    // reach the bottom of the view).
    if (drawSize <= 0 || !g_engine) return;
    const Engine& e = *g_engine;
    // The drawn square is wider than the acting column, and both are centred on x: a width of 30
    // gives a drawSize of 64.
    int left = x - drawSize / 2;
    if (!(left < e.cameraX + e.viewWidth && e.cameraX < left + drawSize)) return;
    Graphics2D* g = target->AcquireGraphics2D();
    if (!g) return;
    // Fade fills the top five bits of the alpha byte, so 16 gives alpha 128 and the full 31 gives
    // 248. The cast keeps the shift out of the sign bit.
    g->SetColorAlpha((static_cast<uint32>(fade) << 27) | 0x00FFFFFFu);
    Image* frame = factory->frames[factory->sequence[counter]];
    if (frame) {
        // Tiles are laid from world y 0 downwards, so the pattern stays fixed to the world while
        // the camera moves; those wholly above the view are skipped.
        for (int64 y = 0; y < e.cameraY + e.viewHeight; y += drawSize) {
            if (e.cameraY < y + drawSize) {
                Rect source(0, 0, 64, 64);
                Rect destination(e.viewX + left - e.cameraX, e.viewY + static_cast<int32>(y) - e.cameraY, drawSize,
                                 drawSize);
                g->DrawScaleImage(frame, source, destination, 0);
            }
        }
    }
    target->UnacquireGraphics2D();
}

// Only a step with both ends on the same side misses. With x 100 and width 30 the column is 85 to
// 114: 80 to 120 crosses although neither end is inside, while 115 to 130 does not.
bool Pillar::Crosses(int x0, int x1) const {
    int left = Left();
    int right = left + width;
    if (x0 < left && x1 < left) return false;
    if (x0 >= right && x1 >= right) return false;
    return true;
}

// A bullet in state 2 is charged and keeps its movement; in any other state it is caught and
// bounced. Without a battle generator it gets a single bounce.
void TornadoPillar::AffectBullet(int x0, int, int x1, int, Bullet* bullet) {
    if (!Crosses(x0, x1)) return;
    if (bullet->elementState == 2) {
        AddTrail(bullet, kTornadoTrailParticle);
        bullet->elementState = kStateTornadoCharged;
        return;
    }
    int bounces = 1;
    if (g_engine && g_engine->battleRandom) bounces = static_cast<int>(g_engine->battleRandom->Next(6)) + 1;
    const BulletMovement* current = bullet->movement;
    int32 vx = current->vx, vy = current->vy;
    // Squared in 64 bits because a velocity above 46340 would overflow 32. A bullet at or over the
    // minimum gains a quarter, so 4000 becomes 5000; a slower one keeps its direction and is
    // raised to the minimum.
    int64 speed2 = static_cast<int64>(vx) * vx + static_cast<int64>(vy) * vy;
    int32 nvx, nvy;
    if (speed2 >= static_cast<int64>(kCaughtSpeed) * kCaughtSpeed) {
        nvx = vx * 5 / 4;
        nvy = vy * 5 / 4;
    } else {
        int a = FixMath::Atan2(vx, vy);
        nvx = (FixMath::Cos(a) * kCaughtSpeed) / 65536;
        nvy = (FixMath::NegSin(a) * kCaughtSpeed) / 65536;
    }
    int left = Left();
    auto* movement =
        new PillarBounceMovement(left * 256, (left + width) * 256, bounces, current->x, current->y, nvx, nvy);
    bullet->ReplaceMovement(movement);
    // Folds a start position that is already past a wall, which spends a bounce and flips
    // visibility. For a column from 85 to 115 pixels, x = 30720 (pixel 120) becomes 28158, just
    // under pixel 110. The result can be ignored: a column too narrow to hold the bullet is
    // reported again by the first Update.
    movement->BounceStep();
}

// States 6 and 8 are not accepted as input here or by the force pillar, so further steps through
// the column add no more particles.
void ThunderPillar::AffectBullet(int x0, int, int x1, int, Bullet* bullet) {
    if (!Crosses(x0, x1)) return;
    int state = bullet->elementState;
    if (state == 1 || state == 4) {
        ChangeElement(bullet, kThunderParticles, 6);
    } else if (state == 3) {
        ChangeElement(bullet, kThunderParticles, 8);
    }
}

// Shares state 1 with the thunder pillar but splits 3 and 4 the other way: 3 joins 1 here, and 4
// has its own result.
void ForcePillar::AffectBullet(int x0, int, int x1, int, Bullet* bullet) {
    if (!Crosses(x0, x1)) return;
    int state = bullet->elementState;
    if (state == 1 || state == 3) {
        ChangeElement(bullet, kForceParticles, 7);
    } else if (state == 4) {
        ChangeElement(bullet, kForceParticles, 9);
    }
}

// --- factories ---------------------------------------------------------------

PillarSpriteFactory::PillarSpriteFactory(const chr* name)
    : name(name), frames(nullptr), frameCount(0), sequence(nullptr), sequenceCount(0) {}

// Frees only the pointer arrays, since the images belong to their image group. Both pointers are
// null if nothing was loaded.
PillarSpriteFactory::~PillarSpriteFactory() {
    delete[] frames;
    delete[] sequence;
}

// The file is read into local arrays, and frames, which marks the factory as loaded, is set only
// after every check has passed. A failed read therefore leaves it unloaded, and the next Create
// tries again. A file with no frames is always refused, because no sequence entry can be below
// zero.
void PillarSpriteFactory::Load() {
    if (frames) return;
    DataReader* reader = OpenDataFile(name.Text());
    ScopedDataFile closer(reader);
    int count = reader->ReadU16();
    reader->RequireValues(static_cast<uint64>(count) + 1);
    Image** readFrames = new Image*[count > 0 ? count : 1]();
    int32* readSequence = nullptr;
    try {
        for (int i = 0; i < count; i++) readFrames[i] = reader->ReadImage(kImageGroup, -1);
        int length = reader->ReadU16();
        if (length < 1) ZK_THROW_INVALID_DATA(name.Text());
        reader->RequireValues(static_cast<uint64>(length));
        readSequence = new int32[length];
        for (int i = 0; i < length; i++) {
            readSequence[i] = reader->ReadU16();
            if (readSequence[i] >= count) ZK_THROW_INVALID_DATA(name.Text());
        }
        sequenceCount = length;
    } catch (...) {
        delete[] readFrames;
        delete[] readSequence;
        throw;
    }
    frames = readFrames;
    frameCount = count;
    sequence = readSequence;
}

// Loading comes first because the pillar's Update divides by the sequence length. If it throws, no
// pillar is made.
Pillar* TornadoPillarFactory::Create(int x, int width) {
    Load();
    return new TornadoPillar(this, x, width);
}

Pillar* ThunderPillarFactory::Create(int x, int width) {
    Load();
    return new ThunderPillar(this, x, width);
}

Pillar* ForcePillarFactory::Create(int x, int width) {
    Load();
    return new ForcePillar(this, x, width);
}

// --- manager -----------------------------------------------------------------

PillarManager::PillarManager() : factories(), factoryCount(0), pillars(), turnsLeft(), pillarCount(0), turnEnded(0) {}

PillarManager::~PillarManager() { Clear(); }

void PillarManager::Load() {
    Clear();
    turnEnded = 0;
    bool overrideTornado = g_resourceManager && g_resourceManager->Exists("8-pillar/pillar_tornado.bin");
    bool overrideThunder = g_resourceManager && g_resourceManager->Exists("8-pillar/pillar_thunder.bin");
    factories[kTornado] =
        new TornadoPillarFactory(overrideTornado ? "8-pillar/pillar_tornado" : "e-data/pillar_tornado");
    // The count grows after each factory rather than once at the end, so if a later allocation
    // throws, Clear still finds those already made.
    factoryCount = 1;
    factories[kThunder] =
        new ThunderPillarFactory(overrideThunder ? "8-pillar/pillar_thunder" : "e-data/pillar_thunder");
    factoryCount = 2;
    factories[kForce] = new ForcePillarFactory("e-data/pillar_force");
    factoryCount = 3;
}

void PillarManager::Spawn(int factoryIndex, int x, int width, int turns) {
    if (pillarCount >= kMaxPillars) return;
    if (factoryIndex < 0 || factoryIndex >= factoryCount) return;
    // The count is raised last, so a Create that throws while reading its file leaves the list
    // unchanged.
    pillars[pillarCount] = factories[factoryIndex]->Create(x, width);
    turnsLeft[pillarCount] = turns;
    pillarCount++;
}

bool PillarManager::IsBusy() {
    for (int i = 0; i < pillarCount; i++) {
        if (pillars[i]->IsFading()) return true;
    }
    return false;
}

// Order matters, as each pillar sees the state left by the one before: a bullet in state 1
// crossing thunder and then force ends in state 6, but in state 7 if the force pillar was spawned
// first.
void PillarManager::ApplyToBullet(int x0, int y0, int x1, int y1, Bullet* bullet) {
    for (int i = 0; i < pillarCount; i++) pillars[i]->AffectBullet(x0, y0, x1, y1, bullet);
}

// A pillar spawned with 2 turns drops to 1 at the first turn end and expires at the second; with 0
// it expires at the first. From full fade, 31 calls including the expiring one bring it to zero,
// and that last call deletes it.
void PillarManager::Update() {
    for (int i = 0; i < pillarCount; i++) {
        bool expired = false;
        if (turnEnded) {
            if (turnsLeft[i] > 0) turnsLeft[i]--;
            expired = turnsLeft[i] <= 0;
        }
        pillars[i]->Update(expired);
    }
    int kept = 0;
    for (int i = 0; i < pillarCount; i++) {
        if (pillars[i]->IsAlive()) {
            // Pillars and their turn counts are packed down together, because the two arrays are
            // matched by index.
            pillars[kept] = pillars[i];
            turnsLeft[kept] = turnsLeft[i];
            kept++;
        } else {
            delete pillars[i];
        }
    }
    for (int i = kept; i < pillarCount; i++) pillars[i] = nullptr;
    pillarCount = kept;
    // The flag is used up here, so several turn ends marked between two updates count as one.
    turnEnded = 0;
}

void PillarManager::Draw(Graphics* target) {
    for (int i = 0; i < pillarCount; i++) pillars[i]->Draw(target);
}

void PillarManager::Clear() {
    // Pillars go first because each holds a pointer into its factory.
    DeleteAll(pillars, &pillarCount);
    DeleteAll(factories, &factoryCount);
}

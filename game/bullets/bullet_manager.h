// The battle's owner of all bullet data: the six bullet catalogues, one
// factory per catalogue row and family, the bullet definitions, the bullet
// sounds and the live bullets (at most kMaxBullets, in order of creation).
// One frame updates every live bullet, removes the finished ones keeping the
// survivors' order, and makes the camera follow the oldest live bullet.
//
// Units: CreateBullet takes whole pixels for the position and 1/256 pixel per
// frame for the velocity. Main thread only.
#ifndef ZARKEL_GAME_BULLETS_BULLET_MANAGER_H
#define ZARKEL_GAME_BULLETS_BULLET_MANAGER_H

#include "game/bullets/bullet.h"
#include "library/types.h"

class Angle;
class Avatar;
class Graphics;

// One row of "e-data/bullet".
struct BulletDefinition {
    int32 rowIndex;
    int32 animatorId, movementId, particleId, processorId;  // factory rows
    int32 elementState;
    int32 power;
    int32 maxHits;
    int32 fireSoundSlot, hitSoundSlot;  // sound rows, -1 = none
};

class BulletManager {
public:
    static constexpr int kMaxBullets = 32;     // live bullets; more are not made
    static constexpr int kMaxFactories = 256;  // rows per component catalogue
    static constexpr int kMaxSounds = 256;     // rows of the sound catalogue

    BulletManager();
    BulletManager(const BulletManager&) = delete;
    BulletManager& operator=(const BulletManager&) = delete;
    ~BulletManager();

    // Reads the six catalogues; no component data file is read here.
    // Errors: "Unknow bullet <family> factory id" for a kind outside the
    // family; "Invalid data (<table>)" for a table with more rows than fit,
    // or a definition naming a component row outside its catalogue or a
    // sound slot above 255; the data reader's errors for a missing or short
    // table.
    void Load();
    // A bullet at (x, y) pixels with (vx, vy) 1/256 pixel per frame; null
    // (nothing made, no sound) while kMaxBullets live or for a definition
    // outside the table. Throws a component's data file error on its first use.
    Bullet* CreateBullet(Avatar* owner, int definition, int x, int y, int vx, int vy);
    // A bullet flying power / 8 pixels per frame in the direction angle.
    Bullet* Fire(Avatar* owner, int definition, int x, int y, int power, const Angle& angle);
    void UpdateAll();
    void DrawAll(Graphics* target);
    // A particle of that catalogue row (pillars hang them on bullets); null
    // for a row outside the catalogue.
    BulletParticle* CreateParticleById(int row);
    // Frees the definitions, the live bullets, then the factories.
    void Clear();

    int Count() const { return liveCount; }
    int Capacity() const { return kMaxBullets; }
    Bullet* Get(int i) const { return i >= 0 && i < liveCount ? bullets[i] : nullptr; }
    const BulletDefinition* GetDefinition(int d) const {
        return d >= 0 && d < definitionCount ? &definitions[d] : nullptr;
    }

    // --- fields, in this order ---
    int32 liveCount;
    int32 definitionCount;
    int32 animatorCount, movementCount, particleCount, processorCount;
    Bullet* bullets[kMaxBullets];
    BulletAnimatorFactory* animatorFactories[kMaxFactories];
    BulletMovementFactory* movementFactories[kMaxFactories];
    BulletParticleFactory* particleFactories[kMaxFactories];
    BulletProcessorFactory* processorFactories[kMaxFactories];
    BulletDefinition* definitions;
    int32 soundIds[kMaxSounds];
    int32 soundCount;  // rows read from the sound catalogue

private:
    void ClearFactories();
};

#endif

// Bullet movements: how a bullet flies each frame (wind and gravity, the
// step, the contact test against avatars then terrain, the snap to the
// contact point, the pillar report) and what ends the flight.
//
// Units: 1/256 pixel and per frame; the wind is the Engine's (-128..128).
#ifndef ZARKEL_GAME_BULLETS_BULLET_MOVEMENTS_H
#define ZARKEL_GAME_BULLETS_BULLET_MOVEMENTS_H

#include "game/bullets/bullet.h"
#include "library/text.h"

// Kind 0: never moves, hits on its first update.
class StillMovement : public BulletMovement {
public:
    bool IsVisible() override { return false; }
    int Update(Bullet*) override { return 1; }
};

// Kind 1: wind, gravity and the contact test.
class BallisticMovement : public BulletMovement {
public:
    BallisticMovement(int16 windFactor, int16 gravity) : windFactor(windFactor), gravity(gravity) {}
    bool IsVisible() override { return true; }
    int Update(Bullet* bullet) override;
    bool HasVerticalPull() const override { return gravity / 4 != 0; }
    int16 windFactor, gravity;
};

// Kind 2: flies like kind 1, bounces off the ground with half its velocity
// and rolls along it once a bounce is low enough.
class RollingMovement : public BulletMovement {
public:
    static constexpr int kTicks = 240;
    RollingMovement(int16 windFactor, int16 gravity) : windFactor(windFactor), gravity(gravity) {}
    bool IsVisible() override { return true; }
    int Update(Bullet* bullet) override;
    int16 windFactor, gravity;
    int32 rolling = 0;
    int32 backwards = 0;
    int32 distanceY = 0;  // net descent since landing
    int32 ticksLeft = kTicks;
    int32 speed = 0;
    int32 reboundHeight = 0, lowestHeight = 0;
};

// Kind 3: ends once the shot has passed the top of its arc.
class ApexMovement : public BulletMovement {
public:
    ApexMovement(int16 windFactor, int16 gravity) : windFactor(windFactor), gravity(gravity) {}
    bool IsVisible() override { return true; }
    int Update(Bullet* bullet) override;
    bool HasVerticalPull() const override { return gravity / 4 != 0; }
    int16 windFactor, gravity;
};

// Kind 4: 64 pixels per frame straight down.
class DropMovement : public BulletMovement {
public:
    static constexpr int kSpeed = 16384;
    bool IsVisible() override { return false; }
    int Update(Bullet* bullet) override;
};

// Kind 5: flies like kind 1 and hits wherever it is when the fuse is spent.
class FuseMovement : public BulletMovement {
public:
    FuseMovement(int16 windFactor, int16 gravity, int32 fuse) : windFactor(windFactor), gravity(gravity), fuse(fuse) {}
    bool IsVisible() override { return true; }
    int Update(Bullet* bullet) override;
    int16 windFactor, gravity;
    int32 fuse;
};

// Kind 6: steers in legs towards the owner's mark point (mode 0) or the
// nearest avatar (any other mode).
class HomingMovement : public BulletMovement {
public:
    static constexpr int kMaxFlight = 600;  // updates before it hits anyway
    explicit HomingMovement(int16 mode) : mode(mode) {}
    bool IsVisible() override { return true; }
    int Update(Bullet* bullet) override;
    int16 mode;
    int32 targetX = -1, targetY = -1;
    int32 legStartY = 0;
    int32 steerX = 0, steerY = 0;
    int32 legStartVx = 0, legStartVy = 0;
    int32 legTicks = 0;
    int32 corrections = 0;
    int32 flightTicks = 0;
    int32 firstStep = 1;
    bool legStartSet = false;  // leg start y holds the launch height

private:
    void ChooseTarget(Bullet* bullet);
    void StartLeg(Bullet* bullet);
};

// Kind 7: carries the owner along; only the terrain ends it.
class RideMovement : public BulletMovement {
public:
    RideMovement(int16 windFactor, int16 gravity) : windFactor(windFactor), gravity(gravity) {}
    bool IsVisible() override { return true; }
    int Update(Bullet* bullet) override;
    bool HasVerticalPull() const override { return gravity / 4 != 0; }
    int16 windFactor, gravity;
};

// --- factories ----------------------------------------------------------------

class StillMovementFactory : public BulletMovementFactory {
public:
    void Load() override {}
    BulletMovement* Create() override { return new StillMovement(); }
};

// Kinds 1 to 4: data file of two u16 values, wind factor and gravity (used
// sign-extended); read again while either stored value is -1.
class WindGravityMovementFactory : public BulletMovementFactory {
public:
    WindGravityMovementFactory(int kind, const chr* file) : kind(kind), fileName(file) {}
    void Load() override;
    BulletMovement* Create() override;
    int32 kind;
    int16 windFactor = -1, gravity = -1;
    String fileName;
};

class BallisticMovementFactory : public WindGravityMovementFactory {
public:
    explicit BallisticMovementFactory(const chr* file) : WindGravityMovementFactory(1, file) {}
};
class RollingMovementFactory : public WindGravityMovementFactory {
public:
    explicit RollingMovementFactory(const chr* file) : WindGravityMovementFactory(2, file) {}
};
class ApexMovementFactory : public WindGravityMovementFactory {
public:
    explicit ApexMovementFactory(const chr* file) : WindGravityMovementFactory(3, file) {}
};
class DropMovementFactory : public WindGravityMovementFactory {
public:
    explicit DropMovementFactory(const chr* file) : WindGravityMovementFactory(4, file) {}
};

// Wind factor, gravity, fuse; read again while the fuse is below 1.
class FuseMovementFactory : public BulletMovementFactory {
public:
    explicit FuseMovementFactory(const chr* file) : fileName(file) {}
    void Load() override;
    BulletMovement* Create() override;
    int16 windFactor = 0, gravity = 0;
    int32 fuse = 0;
    String fileName;
};

// Mode and two values unused in flight; read again while either of those is -1.
class HomingMovementFactory : public BulletMovementFactory {
public:
    explicit HomingMovementFactory(const chr* file) : fileName(file) {}
    void Load() override;
    BulletMovement* Create() override;
    int16 mode = 0;
    int16 unused1 = -1, unused2 = -1;
    String fileName;
};

// Wind factor and gravity kept as 32-bit values; read again while either is -1.
class RideMovementFactory : public BulletMovementFactory {
public:
    explicit RideMovementFactory(const chr* file) : fileName(file) {}
    void Load() override;
    BulletMovement* Create() override;
    int32 windFactor = -1, gravity = -1;
    String fileName;
};

#endif

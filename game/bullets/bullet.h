// A shot in flight and the four component families it is made of. Each
// family is an abstract class with one factory per catalogue row; a factory
// reads its own data file on its first Create and shares what it loaded with
// its instances, so factories outlive every bullet they made.
//
// Units: positions and velocities in 1/256 pixel (pixels x 256), velocities
// per 50 ms frame; pixels from a fixed-point value by a division that rounds
// towards zero. Main thread only.
#ifndef ZARKEL_GAME_BULLETS_BULLET_H
#define ZARKEL_GAME_BULLETS_BULLET_H

#include "game/base/angle.h"
#include "library/types.h"

class Avatar;
struct HitRecord;  // game/avatars/avatar.h
class Bullet;
class Graphics;
class Image;

// --- components ---------------------------------------------------------------

class BulletAnimator {
public:
    virtual ~BulletAnimator() {}
    virtual void Advance() = 0;
    // The current frame and its reference point; writes nothing when the
    // animator has no frame.
    virtual void GetFrame(Image** image, int* dx, int* dy) = 0;
    virtual void Draw(Graphics* target, Bullet* bullet) = 0;
};

class BulletMovement {
public:
    virtual ~BulletMovement() {}
    virtual bool IsVisible() = 0;
    // One flight step; 1 when it reports a hit to be processed.
    virtual int Update(Bullet* bullet) = 0;
    // Direction of (vx, vy), 0..359.
    void GetAngle(Angle* out) const;
    // False when the flight has no vertical pull (a level shot keeps its
    // height): such a bullet is also bounded by the sides of the world.
    virtual bool HasVerticalPull() const { return true; }

    int32 x = 0, y = 0;    // 1/256 pixel
    int32 vx = 0, vy = 0;  // 1/256 pixel per frame
};

class BulletParticleFactory;

class BulletParticle {
public:
    explicit BulletParticle(BulletParticleFactory* factory) : factory(factory) {}
    virtual ~BulletParticle() {}
    virtual BulletParticleFactory* GetFactory() { return factory; }
    virtual bool IsActive() = 0;
    virtual void Update(Bullet* bullet) = 0;
    virtual void Draw(Graphics* target) = 0;

protected:
    BulletParticleFactory* factory;
};

class BulletProcessor {
public:
    virtual ~BulletProcessor() {}
    // Everything a hit does; hits already counts this one.
    virtual void Process(Bullet* bullet) = 0;
};

class BulletAnimatorFactory {
public:
    virtual ~BulletAnimatorFactory() {}
    virtual void Load() = 0;
    virtual BulletAnimator* Create() = 0;
};

class BulletMovementFactory {
public:
    virtual ~BulletMovementFactory() {}
    virtual void Load() = 0;
    virtual BulletMovement* Create() = 0;
};

class BulletParticleFactory {
public:
    virtual ~BulletParticleFactory() {}
    virtual void Load() = 0;
    virtual BulletParticle* Create() = 0;
};

class BulletProcessorFactory {
public:
    virtual ~BulletProcessorFactory() {}
    virtual void Load() = 0;
    virtual BulletProcessor* Create() = 0;
};

// --- the bullet -----------------------------------------------------------------

class Bullet {
public:
    static constexpr int kMaxParticles = 2;  // per list (trail, effect)
    // Vertical range in pixels outside which a bullet is dropped.
    static constexpr int kTopLimit = -2048;
    static constexpr int kBottomMargin = 64;
    // Beyond either side of the world, for a bullet without vertical pull
    // flying away from it.
    static constexpr int kSideMargin = 64;

    // Takes ownership of the four components; the trail particle (may be
    // null) becomes trail particle 0. Plays the fire sound when its id is
    // not negative.
    Bullet(BulletAnimator* animator, BulletMovement* movement, BulletParticle* trail, BulletProcessor* processor,
           Avatar* owner, int elementState, int power, int maxHits, int fireSoundId, int hitSoundId);
    Bullet(const Bullet&) = delete;
    Bullet& operator=(const Bullet&) = delete;
    ~Bullet();

    // One frame: animation and flight step while hits remain, particles,
    // then the processor on a reported hit.
    void Update();
    // Flying, or its trail still fading.
    bool IsAlive();
    // No replacement movement installed and within the flight range with
    // hits left: the particles record the path.
    bool IsFlying();
    bool IsFinished() const { return hits >= maxHits; }
    // Particles, then the sprite while hits remain and the movement shows it.
    void Draw(Graphics* target);

    // A pillar's movement; the bullet's own one is stashed once.
    void ReplaceMovement(BulletMovement* m);
    // Back to the stashed movement, at the replacement's position and velocity.
    void RestoreMovement();
    // Taken while the list holds fewer than 2; otherwise the caller keeps it
    // (false).
    bool AddTrailParticle(BulletParticle* p);
    bool AddEffectParticle(BulletParticle* p);
    BulletParticle* GetEffectParticle(int i) { return effectParticles[i]; }
    // 0: fire sound id, 1: hit sound id; -1 none.
    int GetSoundId(int i) const { return i == 0 ? fireSoundId : hitSoundId; }
    // What the avatars' damage rule reads of a hit: owner, element state, power.
    HitRecord GetHitRecord() const;

    // --- fields, in this order ---
    BulletAnimator* animator;
    BulletMovement* movement;  // the one flying the bullet now
    BulletProcessor* processor;
    BulletMovement* stashedMovement;  // null unless replaced
    BulletParticle** trailParticles;
    BulletParticle** effectParticles;
    Avatar* owner;  // not owned
    int32 elementState;
    int32 power;
    int32 hitKind;  // 0 none, 1 avatar, 2 terrain
    int32 trailCount;
    int32 effectCount;
    int32 hits;
    int32 maxHits;
    int32 fireSoundId, hitSoundId;
};

// Hit kinds written by the movements.
enum BulletHitKind : int32 { kHitNone = 0, kHitAvatar = 1, kHitTerrain = 2 };

#endif

// Pillars: full-height columns (tornado, thunder, force) that stand on the
// battlefield for a number of turns. A bullet whose flight step crosses a
// column is changed by it. Pillars fade in over 31 frames, count down the
// turn ends, fade out over 31 frames and are deleted.
//
// The PillarManager owns the three factories (index 0 tornado, 1 thunder,
// 2 force) and up to 32 live pillars. Each factory reads its sprite file
// (frames into image group 7, then a frame sequence) on its first Create.
//
// Units: pillar x and width in world pixels; bullet positions and velocities
// in 1/256 pixel; durations in frames. Main thread only.
#ifndef ZARKEL_GAME_BULLETS_PILLAR_H
#define ZARKEL_GAME_BULLETS_PILLAR_H

#include "game/bullets/bullet.h"
#include "library/text.h"
#include "library/types.h"

class Graphics;
class Image;
class PillarSpriteFactory;

// A bullet caught by a tornado: thrown between the column's walls a number
// of times, without gravity or wind, and hidden on every second pass.
class PillarBounceMovement : public BulletMovement {
public:
    PillarBounceMovement(int32 leftWall, int32 rightWall, int32 bounces, int32 x, int32 y, int32 vx, int32 vy);
    bool IsVisible() override { return visible != 0; }
    // One frame: step, bounce, hit test (avatars, then the terrain). 1 when
    // the step hit something. When the last bounce is spent and the bullet
    // is outside the walls, the bullet's own movement is restored (which
    // deletes this one).
    int Update(Bullet* bullet) override;
    // Folds x back between the walls; 0 when the bullet may leave.
    int BounceStep();

    // --- fields after the movement's x, y, vx, vy, in this order (1/256 pixel) ---
    int32 leftWall, rightWall;
    int32 bouncesLeft;
    int32 visible;
};

class Pillar {
public:
    static constexpr int kFadeMax = 31;

    Pillar(PillarSpriteFactory* factory, int x, int width);
    virtual ~Pillar() {}
    // Active, or still fading out.
    virtual bool IsAlive();
    // Fading in while active, fading out while not.
    virtual bool IsFading();
    // One flight step of a bullet, whole pixels.
    virtual void AffectBullet(int x0, int y0, int x1, int y1, Bullet* bullet) = 0;
    // One frame; `expired` ends the active phase for good.
    virtual int Update(bool expired);
    virtual void Draw(Graphics* target);

    // Whether the step from x0 to x1 crosses the column [left, left + width).
    bool Crosses(int x0, int x1) const;
    int Left() const { return x - width / 2; }

    // --- fields, in this order ---
    PillarSpriteFactory* factory;
    int32 x;         // world pixel of the column's centre
    int32 width;     // pixels of the column that act on bullets
    int32 counter;   // position in the frame sequence
    int32 drawSize;  // side of the square one 64x64 frame is drawn in
    int32 active;
    int32 fade;  // 0..31
};

class TornadoPillar : public Pillar {
public:
    using Pillar::Pillar;
    void AffectBullet(int x0, int y0, int x1, int y1, Bullet* bullet) override;
};

class ThunderPillar : public Pillar {
public:
    using Pillar::Pillar;
    void AffectBullet(int x0, int y0, int x1, int y1, Bullet* bullet) override;
};

class ForcePillar : public Pillar {
public:
    using Pillar::Pillar;
    void AffectBullet(int x0, int y0, int x1, int y1, Bullet* bullet) override;
};

class PillarFactory {
public:
    virtual ~PillarFactory() {}
    virtual void Load() = 0;
    virtual Pillar* Create(int x, int width) = 0;
};

// Sprite file: u16 frame count, the frames (images), u16 sequence count, the
// sequence (u16 frame indices). Refused with "Invalid data (<name>)" when
// the sequence is empty or an entry is not below the frame count.
class PillarSpriteFactory : public PillarFactory {
public:
    static constexpr int kImageGroup = 7;

    explicit PillarSpriteFactory(const chr* name);
    ~PillarSpriteFactory() override;
    // Reads the file once.
    void Load() override;
    bool Loaded() const { return frames != nullptr; }

    // --- fields, in this order ---
    String name;
    Image** frames;  // null until loaded; images belong to image group 7
    int32 frameCount;
    int32* sequence;
    int32 sequenceCount;
};

class TornadoPillarFactory : public PillarSpriteFactory {
public:
    using PillarSpriteFactory::PillarSpriteFactory;
    Pillar* Create(int x, int width) override;
};

class ThunderPillarFactory : public PillarSpriteFactory {
public:
    using PillarSpriteFactory::PillarSpriteFactory;
    Pillar* Create(int x, int width) override;
};

class ForcePillarFactory : public PillarSpriteFactory {
public:
    using PillarSpriteFactory::PillarSpriteFactory;
    Pillar* Create(int x, int width) override;
};

class PillarManager {
public:
    static constexpr int kMaxFactories = 32;
    static constexpr int kMaxPillars = 32;  // columns standing at once
    static constexpr int kTornado = 0, kThunder = 1, kForce = 2;

    PillarManager();
    PillarManager(const PillarManager&) = delete;
    PillarManager& operator=(const PillarManager&) = delete;
    ~PillarManager();

    // Makes the three factories; the files are read by their first Create.
    // The tornado and thunder files come from "8-pillar/" when the archive
    // holds them there.
    void Load();
    // A pillar of the factory's kind standing `turns` turn ends; ignored
    // while 32 live, or for a factory index that does not exist.
    void Spawn(int factoryIndex, int x, int width, int turns);
    void MarkTurnEnded() { turnEnded = 1; }
    // Any pillar fading in or out.
    bool IsBusy();
    void ApplyToBullet(int x0, int y0, int x1, int y1, Bullet* bullet);
    void Update();
    void Draw(Graphics* target);
    // Deletes every pillar, then every factory.
    void Clear();

    int Count() const { return pillarCount; }
    static constexpr int Capacity() { return kMaxPillars; }

    // --- fields, in this order ---
    PillarFactory* factories[kMaxFactories];
    int32 factoryCount;
    Pillar* pillars[kMaxPillars];
    int32 turnsLeft[kMaxPillars];
    int32 pillarCount;
    int32 turnEnded;
};

#endif

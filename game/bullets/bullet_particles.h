// Bullet particles: trails that record the bullet's path and fade behind it
// (afterimages, ribbon, smoke, sprite trail), invisible recorders (a silent
// trail that only delays the bullet's removal, an effect trail that drops
// visual effects along the path), a column of frames above the bullet and a
// sprite growing around it until its first hit.
//
// The path kinds (1 to 6) keep a ring of 16 entries (15 usable) in whole
// pixels: one entry recorded per frame while the bullet flies, one drained
// per frame afterwards; they stay active while the ring holds an entry.
#ifndef ZARKEL_GAME_BULLETS_BULLET_PARTICLES_H
#define ZARKEL_GAME_BULLETS_BULLET_PARTICLES_H

#include "game/bullets/bullet.h"
#include "game/bullets/bullet_animators.h"
#include "library/text.h"

// --- path ring ------------------------------------------------------------------

template <class T>
struct BulletPathRing {
    static constexpr int kSize = 16;
    T entries[kSize];
    int32 head = 0;  // oldest
    int32 tail = 0;  // next to write

    bool Empty() const { return head == tail; }
    int Count() const { return (tail - head + kSize) % kSize; }
    // The entry to write, at index *at; the oldest is dropped when full.
    T& Record(int* at = nullptr) {
        if ((tail + 1) % kSize == head) head = (head + 1) % kSize;
        int t = tail;
        tail = (tail + 1) % kSize;
        if (at) *at = t;
        return entries[t];
    }
    void Drain() {
        if (!Empty()) head = (head + 1) % kSize;
    }
    // The k-th newest entry (0 = newest); k < Count().
    T& Newest(int k) { return entries[(tail - 1 - k + 2 * kSize) % kSize]; }
};

struct BulletPathPoint {
    int32 x, y;
};

struct BulletPathHeading {
    int32 x, y;
    Angle direction;
};

// The values of a particle data file: the first two unsigned (colours), the
// others signed.
struct BulletParticleValues {
    int32 count = 0;
    int32* values = nullptr;  // null until loaded
    uint32 U(int i) const { return static_cast<uint32>(values[i]); }
};

// --- factories --------------------------------------------------------------------

class NullParticleFactory : public BulletParticleFactory {
public:
    void Load() override {}
    BulletParticle* Create() override;
};

// Kinds 1 and 2: a values file (u16 count, then the values).
class ValuesParticleFactory : public BulletParticleFactory {
public:
    ValuesParticleFactory(int kind, int minValues, const chr* file)
        : kind(kind), minValues(minValues), fileName(file) {}
    ~ValuesParticleFactory() override;
    void Load() override;
    BulletParticle* Create() override;
    int32 kind;
    int32 minValues;
    BulletParticleValues data;
    String fileName;
};

class AfterimageParticleFactory : public ValuesParticleFactory {
public:
    explicit AfterimageParticleFactory(const chr* file) : ValuesParticleFactory(1, 2, file) {}
};
class RibbonParticleFactory : public ValuesParticleFactory {
public:
    explicit RibbonParticleFactory(const chr* file) : ValuesParticleFactory(2, 4, file) {}
};

// Kind 3: the fixed smoke image; tried again on every Create until it loads.
class SmokeParticleFactory : public BulletParticleFactory {
public:
    static constexpr const chr* kImageName = "bullet/particle/smoke_1/01";
    void Load() override;
    BulletParticle* Create() override;
    Image* image = nullptr;  // image group 4
};

// Kinds 4, 5, 7 and 8: a frame file (frames, sequence, values).
class FrameParticleFactory : public BulletParticleFactory {
public:
    FrameParticleFactory(int kind, int minValues, const chr* file) : kind(kind), minValues(minValues), fileName(file) {}
    ~FrameParticleFactory() override;
    void Load() override;
    BulletParticle* Create() override;
    int32 kind;
    int32 minValues;
    int32 frameCount = 0;
    BulletFrame* frames = nullptr;  // null until loaded
    int32 sequenceLength = 0;
    int32* sequence = nullptr;
    BulletParticleValues data;
    String fileName;
};

class SpriteTrailParticleFactory : public FrameParticleFactory {
public:
    explicit SpriteTrailParticleFactory(const chr* file) : FrameParticleFactory(4, 4, file) {}
};
class SilentTrailParticleFactory : public FrameParticleFactory {
public:
    explicit SilentTrailParticleFactory(const chr* file) : FrameParticleFactory(5, 0, file) {}
};
class ColumnParticleFactory : public FrameParticleFactory {
public:
    explicit ColumnParticleFactory(const chr* file) : FrameParticleFactory(7, 3, file) {}
};
class GrowingSpriteParticleFactory : public FrameParticleFactory {
public:
    explicit GrowingSpriteParticleFactory(const chr* file) : FrameParticleFactory(8, 4, file) {}
};

// Kind 6: one u16, the effect row; read again while it is 0.
class EffectTrailParticleFactory : public BulletParticleFactory {
public:
    explicit EffectTrailParticleFactory(const chr* file) : fileName(file) {}
    void Load() override;
    BulletParticle* Create() override;
    int32 effectId = 0;
    String fileName;
};

// --- instances ----------------------------------------------------------------------

class NullParticle : public BulletParticle {
public:
    using BulletParticle::BulletParticle;
    bool IsActive() override { return false; }
    void Update(Bullet*) override {}
    void Draw(Graphics*) override {}
};

class AfterimageParticle : public BulletParticle {
public:
    struct Entry {
        Image* image;  // null when the animator gave no frame
        int32 dx, dy, x, y;
        Angle direction;
    };
    AfterimageParticle(BulletParticleFactory* f, uint32 colour, uint32 colourStep)
        : BulletParticle(f), colour(colour), colourStep(colourStep) {}
    bool IsActive() override { return !ring.Empty(); }
    void Update(Bullet* bullet) override;
    void Draw(Graphics* target) override;
    BulletPathRing<Entry> ring;
    uint32 colour, colourStep;
};

class RibbonParticle : public BulletParticle {
public:
    struct Segment {
        BulletPathPoint newer, older;
        Angle newerDirection, olderDirection;
    };
    RibbonParticle(BulletParticleFactory* f, const BulletParticleValues* v) : BulletParticle(f), values(v) {}
    bool IsActive() override { return !ring.Empty(); }
    void Update(Bullet* bullet) override;
    void Draw(Graphics* target) override;
    BulletPathPoint points[BulletPathRing<Segment>::kSize] = {};
    BulletPathRing<Segment> ring;
    int32 fadeCount = 0;
    const BulletParticleValues* values;  // shared: colour, step, half-width, width step
};

class SmokeParticle : public BulletParticle {
public:
    static constexpr uint32 kColour = 0x99999999u;
    static constexpr uint32 kColourStep = 0x0A0A0A0Au;
    SmokeParticle(BulletParticleFactory* f, Image* image) : BulletParticle(f), image(image) {}
    bool IsActive() override { return !ring.Empty(); }
    void Update(Bullet* bullet) override;
    void Draw(Graphics* target) override;
    Image* image;  // shared; null draws nothing
    BulletPathRing<BulletPathPoint> ring;
};

class SpriteTrailParticle : public BulletParticle {
public:
    SpriteTrailParticle(FrameParticleFactory* f) : BulletParticle(f), source(f) {}
    bool IsActive() override { return !ring.Empty(); }
    void Update(Bullet* bullet) override;
    void Draw(Graphics* target) override;
    virtual void GetFrame(Image** image, int* dx, int* dy);
    const FrameParticleFactory* source;  // frames, sequence and values
    BulletPathRing<BulletPathHeading> ring;
    int32 position = 0;  // in the sequence
    int32 notFlying = 0;
};

// Records and drains only (kind 5), or also spawns its effect on every
// second recording (kind 6, effectId >= 0).
class SilentTrailParticle : public BulletParticle {
public:
    SilentTrailParticle(BulletParticleFactory* f, int effectId) : BulletParticle(f), effectId(effectId) {}
    bool IsActive() override { return !ring.Empty(); }
    void Update(Bullet* bullet) override;
    void Draw(Graphics* target) override;
    int32 effectId;  // -1 none
    BulletPathRing<BulletPathPoint> ring;
};

class EffectTrailParticle : public SilentTrailParticle {
public:
    EffectTrailParticle(BulletParticleFactory* f, int effectId) : SilentTrailParticle(f, effectId) {}
};

class ColumnParticle : public BulletParticle {
public:
    static constexpr int kDuration = 16;  // frames it follows the bullet
    ColumnParticle(FrameParticleFactory* f) : BulletParticle(f), source(f) {}
    bool IsActive() override { return updateCount < duration; }
    void Update(Bullet* bullet) override;
    void Draw(Graphics* target) override;
    const FrameParticleFactory* source;
    int32 x = 0, y = 0;
    int32 position = 0;
    int32 currentFrame = 0;
    int32 updateCount = 0;
    int32 duration = kDuration;
};

class GrowingSpriteParticle : public BulletParticle {
public:
    GrowingSpriteParticle(FrameParticleFactory* f) : BulletParticle(f), source(f) {}
    bool IsActive() override { return active != 0; }
    void Update(Bullet* bullet) override;
    void Draw(Graphics* target) override;
    const FrameParticleFactory* source;
    int32 x = 0, y = 0;
    Angle direction;
    int32 position = 0;
    int32 active = 1;
};

#endif

// Bullet animators: none (kind 0) and a looping sprite drawn at the bullet's
// position, turned along its direction of flight (kind 1).
#ifndef ZARKEL_GAME_BULLETS_BULLET_ANIMATORS_H
#define ZARKEL_GAME_BULLETS_BULLET_ANIMATORS_H

#include "game/bullets/bullet.h"
#include "library/text.h"

// A frame of a bullet sprite (or particle): image and reference point.
struct BulletFrame {
    Image* image;  // image group 4
    int32 dx, dy;
};

class NullAnimator : public BulletAnimator {
public:
    void Advance() override {}
    void GetFrame(Image**, int*, int*) override {}
    void Draw(Graphics*, Bullet*) override {}
};

class NullAnimatorFactory : public BulletAnimatorFactory {
public:
    void Load() override {}
    BulletAnimator* Create() override { return new NullAnimator(); }
};

class SpriteAnimator : public BulletAnimator {
public:
    SpriteAnimator(int frameCount, const BulletFrame* frames, int sequenceLength, const int32* sequence)
        : frameCount(frameCount), frames(frames), sequenceLength(sequenceLength), sequence(sequence), position(0) {}
    void Advance() override;
    void GetFrame(Image** image, int* dx, int* dy) override;
    // Turned along the flight, mirrored by the side it flies to; nothing when
    // the frame lies outside the view or the target's context is taken.
    void Draw(Graphics* target, Bullet* bullet) override;

    int32 frameCount;
    const BulletFrame* frames;  // shared with the factory
    int32 sequenceLength;
    const int32* sequence;  // frame indices, shared
    int32 position;         // in the sequence
};

// Data file: u16 frame count; per frame an image, s16 dx, s16 dy; u16
// sequence length and that many u16 frame indices; u16 extra count and that
// many u32 values (kept, unused). Errors: "Invalid data (<file>)" for no
// frame, a frame without an image, an empty sequence or an index outside the
// frames; the data reader's errors.
class SpriteAnimatorFactory : public BulletAnimatorFactory {
public:
    explicit SpriteAnimatorFactory(const chr* file) : fileName(file) {}
    ~SpriteAnimatorFactory() override;
    void Load() override;
    BulletAnimator* Create() override;

    int32 frameCount = 0;
    BulletFrame* frames = nullptr;  // null until loaded
    int32 sequenceLength = 0;
    int32* sequence = nullptr;
    int32 extraCount = 0;
    uint32* extraValues = nullptr;
    String fileName;
};

// Reads the frames and the sequence of a sprite file (shared with the
// particles' frame files); refuses what Draw and Advance could not use.
// Returns the arrays through the out parameters, owned by the caller
// (delete[]); on an error nothing is left allocated.
class DataReader;
void ReadBulletFrames(DataReader* reader, const chr* file, int32* frameCount, BulletFrame** frames,
                      int32* sequenceLength, int32** sequence);

// Opens a data table and closes it when the scope ends.
class BulletTable {
public:
    explicit BulletTable(const chr* name);
    ~BulletTable();
    BulletTable(const BulletTable&) = delete;
    BulletTable& operator=(const BulletTable&) = delete;
    DataReader* operator->() const { return reader; }
    DataReader* Get() const { return reader; }

private:
    DataReader* reader;
};

#endif

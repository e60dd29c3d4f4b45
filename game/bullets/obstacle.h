// Obstacles: lasting objects a bullet leaves on the battlefield. They live for
// a number of turn steps, act on the combatants at the start of each turn and
// are drawn over the avatars. Kinds:
//   0 vanishes at once;
//   1 a cluster of animated sprites that fades in, may drift with the wind,
//     applies an ability to the combatants within reach and fades out;
//   2 fragments thrown into the air that settle on the ground and apply an
//     ability to every combatant touching one;
//   3 one animated sprite that pushes the combatants within reach towards it.
//
// The ObstacleManager owns the factories of the catalogue "e-data/obstacle"
// (row i = factory id i, at most 64) and up to 64 live obstacles. A factory
// reads its kind's data file (frames into image group 6) on its first Create
// and keeps the frames, sequences and parameters its obstacles point into.
//
// Units: world pixels; kind 2 fragment velocities in 1/8192 pixel per frame;
// colours ARGB compared as unsigned; durations in frames and turn steps.
// Main thread only.
#ifndef ZARKEL_GAME_BULLETS_OBSTACLE_H
#define ZARKEL_GAME_BULLETS_OBSTACLE_H

#include "library/text.h"
#include "library/types.h"

class DataReader;
class Graphics;
class Image;

// A frame of an obstacle's animation; the offsets are read, never drawn with.
struct ObstacleFrame {
    Image* image;
    int32 offsetX, offsetY;
};

// One animation of a kind's data file: frames, the frame sequence and the
// parameters (0 and 1 read as u32, the others as s32).
struct ObstacleAnimation {
    ObstacleFrame* frames;
    int32 frameCount;
    int32* sequence;
    int32 sequenceLength;
    int32* params;
    int32 paramCount;

    uint32 Param(int i) const { return static_cast<uint32>(params[i]); }
    // The frame index shown at sequence position `position`.
    int FrameAt(int position) const;
};

class Obstacle {
public:
    virtual ~Obstacle() {}
    virtual bool IsAlive() = 0;
    virtual bool IsBusy() = 0;
    virtual void TurnStep() = 0;
    virtual void Update() = 0;
    virtual void Draw(Graphics* target) = 0;
};

class ObstacleFactory {
public:
    virtual ~ObstacleFactory() {}
    virtual void Load() = 0;
    virtual Obstacle* Create(int x, int y) = 0;
};

// --- kind 0 ------------------------------------------------------------------

class ObstacleKind0 : public Obstacle {
public:
    bool IsAlive() override { return false; }
    bool IsBusy() override { return false; }
    void TurnStep() override {}
    void Update() override {}
    void Draw(Graphics*) override {}
};

class ObstacleKind0Factory : public ObstacleFactory {
public:
    void Load() override {}
    Obstacle* Create(int, int) override { return new ObstacleKind0(); }
};

// --- kind 1 ------------------------------------------------------------------

// Kind 1 file: u16 animation count; u16 spread, drift flag, turns, ability id;
// the animations. Per animation: parameter 0 target colour, 1 colour step,
// 2 size, 4 sprite count (used when spread is not 0).
class ObstacleKind1Factory : public ObstacleFactory {
public:
    // Sprites of one animation; a larger count marks a damaged file.
    static constexpr int kMaxSprites = 1024;

    explicit ObstacleKind1Factory(const chr* name);
    ~ObstacleKind1Factory() override;
    void Load() override;
    Obstacle* Create(int x, int y) override;

    String name;
    bool loaded;
    int32 animationCount;
    int32 spread, driftFlag, turns, abilityId;
    ObstacleAnimation* animations;  // animationCount entries
};

struct ObstacleSprite {
    int32 x, y, vx, vy;
    int32 position;  // in the sequence
    int32 frame;     // frame index shown
    int32 size;      // pixels added to both sides of the frame
};

class ObstacleKind1 : public Obstacle {
public:
    struct Animation {
        ObstacleSprite* sprites;
        const ObstacleAnimation* source;
        uint32 targetColour, colourStep, colour;
        int32 size;
        int32 spriteCount;
    };

    ObstacleKind1(const ObstacleKind1Factory* factory, int x, int y);
    ~ObstacleKind1() override;
    bool IsAlive() override { return turnsLeft > 0; }
    bool IsBusy() override { return busy != 0; }
    void TurnStep() override;
    void Update() override;
    void Draw(Graphics* target) override;

    int32 x, y;
    Animation* animations;  // animationCount entries
    int32 animationCount;
    int32 turnsLeft;
    int32 abilityId;
    int32 spread;
    int32 driftFlag;
    int32 busy;
    int32 apply;
    int32 initialTurns;
    int32 driftCounter;
};

// --- kinds 2 and 3 -------------------------------------------------------------

// Kinds 2 and 3 file: one animation. Kind 2 parameters: 0 target colour,
// 1 colour step, 2 size, 4 fragment count, 6 turns, 7 ability id. Kind 3:
// 0 target colour, 1 colour step, 2 size, 5 reach, 6 turns.
class ObstacleSingleFactory : public ObstacleFactory {
public:
    ObstacleSingleFactory(const chr* name, int minParams);
    ~ObstacleSingleFactory() override;
    void Load() override;

    String name;
    bool loaded;
    int32 minParams;
    ObstacleAnimation animation;
};

struct ObstacleFragment {
    int32 x, y;
    int32 vx, vy;  // 1/8192 pixel per frame
    int32 position;
    int32 frame;
    int32 size;
    int32 flying;
};

class ObstacleKind2Factory : public ObstacleSingleFactory {
public:
    // Fragments of one obstacle; a larger count marks a damaged file.
    static constexpr int kMaxFragments = 1024;
    explicit ObstacleKind2Factory(const chr* name) : ObstacleSingleFactory(name, 8) {}
    void Load() override;
    Obstacle* Create(int x, int y) override;
};

class ObstacleKind2 : public Obstacle {
public:
    ObstacleKind2(const ObstacleAnimation* source, int x, int y);
    ~ObstacleKind2() override;
    bool IsAlive() override { return turnsLeft > 0; }
    bool IsBusy() override { return busy != 0; }
    void TurnStep() override;
    void Update() override;
    void Draw(Graphics* target) override;

    int32 x, y;
    ObstacleFragment* fragments;
    const ObstacleAnimation* source;
    uint32 targetColour, colourStep, colour;
    int32 size;
    int32 fragmentCount;
    int32 turnsLeft;
    int32 abilityId;
    int32 busy;
    int32 apply;
    int32 initialTurns;
    int32 landedCount;
};

class ObstacleKind3Factory : public ObstacleSingleFactory {
public:
    explicit ObstacleKind3Factory(const chr* name) : ObstacleSingleFactory(name, 7) {}
    Obstacle* Create(int x, int y) override;
};

class ObstacleKind3 : public Obstacle {
public:
    ObstacleKind3(const ObstacleAnimation* source, int x, int y);
    bool IsAlive() override { return turnsLeft > 0; }
    bool IsBusy() override { return busy != 0; }
    void TurnStep() override;
    void Update() override;
    void Draw(Graphics* target) override;

    int32 x, y;
    const ObstacleAnimation* source;
    int32 position;
    int32 frame;
    uint32 targetColour, colourStep, colour;
    int32 size;
    int32 busy;
    int32 apply;
    int32 turnsLeft;
    int32 initialTurns;
    int32 reach;
};

// --- manager -------------------------------------------------------------------

class ObstacleManager {
public:
    static constexpr int kMaxFactories = 64;  // catalogue rows
    static constexpr int kMaxObstacles = 64;  // obstacles standing at once

    ObstacleManager();
    ObstacleManager(const ObstacleManager&) = delete;
    ObstacleManager& operator=(const ObstacleManager&) = delete;
    ~ObstacleManager();

    // Reads "e-data/obstacle". A kind above 3 throws "Unknow obstacle
    // factory id"; more than 64 rows throw "Invalid data (e-data/obstacle)".
    void Load();
    // Ignored while 64 live, or for an id that is not a catalogue row.
    void Create(int factoryId, int x, int y);
    bool AnyBusy();
    void TurnStep();
    // Updates every obstacle, then deletes the dead ones keeping the order.
    void Update();
    void Draw(Graphics* target);
    // Deletes every obstacle, then every factory.
    void Clear();

    int Count() const { return obstacleCount; }
    static constexpr int Capacity() { return kMaxObstacles; }

    // --- fields, in this order ---
    ObstacleFactory* factories[kMaxFactories];
    int32 factoryCount;
    Obstacle* obstacles[kMaxObstacles];
    int32 obstacleCount;
};

#endif

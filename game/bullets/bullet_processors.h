// Bullet processors: what a hit does. The null processor does nothing; the
// explosion blasts (damage to avatars in reach, then a crater); the split
// bursts into sub-bullets fanned sideways; the spawn makes sub-bullets, a
// rain of bullets from the sky, a pillar or an obstacle.
//
// Every draw is made on the battle's random generator, in the order written.
#ifndef ZARKEL_GAME_BULLETS_BULLET_PROCESSORS_H
#define ZARKEL_GAME_BULLETS_BULLET_PROCESSORS_H

#include "game/bullets/bullet.h"
#include "library/text.h"

class NullProcessor : public BulletProcessor {
public:
    void Process(Bullet*) override {}
};

class NullProcessorFactory : public BulletProcessorFactory {
public:
    void Load() override {}
    BulletProcessor* Create() override { return new NullProcessor(); }
};

// A list of a data file: u16 count, then that many u16 values.
struct BulletIdList {
    int32 count = 0;
    int32* ids = nullptr;  // null until loaded
};

class ExplosionProcessor : public BulletProcessor {
public:
    ExplosionProcessor(int rx, int ry, int mode, const BulletIdList* effects)
        : rx(rx), ry(ry), mode(mode), effectCount(effects->count), effectIds(effects->ids) {}
    // Mode 0 blasts every hit; mode 1 shrinks the blast over the first three
    // hits (later ones keep the third's) and blasts later avatar hits not at
    // all; any other mode does nothing.
    void Process(Bullet* bullet) override;
    int32 rx, ry, mode;
    int32 effectCount;
    const int32* effectIds;  // shared with the factory
};

class SplitProcessor : public BulletProcessor {
public:
    SplitProcessor(int rx, int ry, const BulletIdList* effects, const BulletIdList* children)
        : rx(rx),
          ry(ry),
          effectCount(effects->count),
          effectIds(effects->ids),
          childCount(children->count),
          childDefinitions(children->ids) {}
    void Process(Bullet* bullet) override;
    int32 rx, ry;
    int32 effectCount;
    const int32* effectIds;
    int32 childCount;  // 0 for good after a hit while rising
    const int32* childDefinitions;
};

class SpawnProcessor : public BulletProcessor {
public:
    SpawnProcessor(int rx, int ry, int mode, int a, int b, const BulletIdList* entries, const BulletIdList* effects)
        : rx(rx),
          ry(ry),
          mode(mode),
          a(a),
          b(b),
          entryCount(entries->count),
          entries(entries->ids),
          effectCount(effects->count),
          effectIds(effects->ids) {}
    void Process(Bullet* bullet) override;
    int32 rx, ry, mode, a, b;
    int32 entryCount;
    const int32* entries;
    int32 effectCount;
    const int32* effectIds;
};

// Data files (u16 values): explosion rx, ry, mode, effect list; split rx,
// ry, child definition list, effect list; spawn rx, ry, mode, a, b, entry
// list, effect list. Errors: "Invalid data (<file>)" for a spawn whose mode
// needs entries it lacks (pillar, obstacle: one; rain with b above 0: more
// than b entries and a scatter a of at least 1); the data reader's errors.
class ExplosionProcessorFactory : public BulletProcessorFactory {
public:
    explicit ExplosionProcessorFactory(const chr* file) : fileName(file) {}
    ~ExplosionProcessorFactory() override;
    void Load() override;
    BulletProcessor* Create() override;
    int32 rx = 0, ry = 0, mode = 0;
    BulletIdList effects;
    String fileName;
};

class SplitProcessorFactory : public BulletProcessorFactory {
public:
    explicit SplitProcessorFactory(const chr* file) : fileName(file) {}
    ~SplitProcessorFactory() override;
    void Load() override;
    BulletProcessor* Create() override;
    int32 rx = 0, ry = 0;
    BulletIdList children, effects;
    String fileName;
};

class SpawnProcessorFactory : public BulletProcessorFactory {
public:
    explicit SpawnProcessorFactory(const chr* file) : fileName(file) {}
    ~SpawnProcessorFactory() override;
    void Load() override;
    BulletProcessor* Create() override;
    int32 rx = 0, ry = 0, mode = 0, a = 0, b = 0;
    BulletIdList entries, effects;
    String fileName;
};

#endif

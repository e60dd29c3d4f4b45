// The remaining bullet processor kinds: the mark (the hit point becomes the
// shooter's target for its homing shots), the teleport (the shooter moves to
// where the shot landed, or swaps places with a team-mate it hit), the
// ability (abilities applied to every living avatar in an area), the fan
// (sub-bullets spread over the half circle above the ground) and the inert
// kinds 5, 8, 9 and 10, which read a data file but do nothing on a hit.
//
// Hit points in whole pixels, velocities in 1/256 pixel per frame, angles in
// whole degrees. Main thread only.
#ifndef ZARKEL_GAME_BULLETS_BULLET_PROCESSORS_OTHER_H
#define ZARKEL_GAME_BULLETS_BULLET_PROCESSORS_OTHER_H

#include "game/bullets/bullet_processors.h"
#include "library/text.h"

class MarkProcessor : public BulletProcessor {
public:
    explicit MarkProcessor(const BulletIdList* effects) : effectCount(effects->count), effectIds(effects->ids) {}
    // Sound and effects at the hit, then the owner's mark point = the hit.
    void Process(Bullet* bullet) override;
    int32 effectCount;
    const int32* effectIds;  // shared with the factory
};

class TeleportProcessor : public BulletProcessor {
public:
    static constexpr int kSetBack = 16;   // pixels against the shot's direction
    static constexpr int kSwapReach = 2;  // pixels around the hit point
    TeleportProcessor(int mode, int departureDx, int departureDy, const BulletIdList* departure, int arrivalDx,
                      int arrivalDy, const BulletIdList* arrival)
        : departureCount(departure->count),
          departureIds(departure->ids),
          arrivalCount(arrival->count),
          arrivalIds(arrival->ids),
          departureDx(departureDx),
          departureDy(departureDy),
          arrivalDx(arrivalDx),
          arrivalDy(arrivalDy),
          mode(mode) {}
    // Mode 0 moves the owner to the hit point, set back 16 pixels; any other
    // mode swaps the owner with the team-mates at the hit point, and only
    // when the shot hit an avatar.
    void Process(Bullet* bullet) override;
    int32 departureCount;
    const int32* departureIds;
    int32 arrivalCount;
    const int32* arrivalIds;
    int32 departureDx, departureDy, arrivalDx, arrivalDy;
    int32 mode;
};

class AbilityProcessor : public BulletProcessor {
public:
    AbilityProcessor(int rx, int ry, int blast, const BulletIdList* abilities, const BulletIdList* effects)
        : effectCount(effects->count),
          effectIds(effects->ids),
          rx(rx),
          ry(ry),
          abilityCount(abilities->count),
          abilityIds(abilities->ids),
          blast(blast) {}
    // Optional blast (rx, ry), sound and effects, then every ability on the
    // living avatars within reach (rx, ry) of the hit.
    void Process(Bullet* bullet) override;
    int32 effectCount;
    const int32* effectIds;
    int32 rx, ry;
    int32 abilityCount;
    const int32* abilityIds;
    int32 blast;
};

class FanProcessor : public BulletProcessor {
public:
    static constexpr int kSurfaceSlack = 2;  // pixels between the hit and the ground row
    static constexpr int kSpeed = 4;         // pixels per frame, also the start distance
    FanProcessor(const BulletIdList* children, const BulletIdList* effects)
        : effectCount(effects->count),
          effectIds(effects->ids),
          childCount(children->count),
          childDefinitions(children->ids) {}
    // Sound and effects, then one child per definition, evenly spread over
    // the half circle above the ground's slope (above the horizontal in the
    // air).
    void Process(Bullet* bullet) override;
    int32 effectCount;
    const int32* effectIds;
    int32 childCount;
    const int32* childDefinitions;
};

// --- factories ---------------------------------------------------------------
// Each reads its data file (u16 values unless said; a list is a u16 count and
// that many u16 values) on its first Create. A file that ends early is
// refused by the data reader with "Invalid data (<file>)"; a factory whose
// file was refused reads it again on its next Create.

// List of effect ids.
class MarkProcessorFactory : public BulletProcessorFactory {
public:
    explicit MarkProcessorFactory(const chr* file) : fileName(file) {}
    ~MarkProcessorFactory() override;
    void Load() override;
    BulletProcessor* Create() override;
    BulletIdList effects;
    String fileName;
};

// s16 mode; s16 departure dx, dy; departure effect list; s16 arrival dx, dy;
// arrival effect list.
class TeleportProcessorFactory : public BulletProcessorFactory {
public:
    explicit TeleportProcessorFactory(const chr* file) : fileName(file) {}
    ~TeleportProcessorFactory() override;
    void Load() override;
    BulletProcessor* Create() override;
    int32 mode = 0;
    int32 departureDx = 0, departureDy = 0, arrivalDx = 0, arrivalDy = 0;
    BulletIdList departure, arrival;
    String fileName;
};

// rx, ry, blast flag; ability id list; effect list.
class AbilityProcessorFactory : public BulletProcessorFactory {
public:
    explicit AbilityProcessorFactory(const chr* file) : fileName(file) {}
    ~AbilityProcessorFactory() override;
    void Load() override;
    BulletProcessor* Create() override;
    int32 rx = 0, ry = 0, blast = 0;
    BulletIdList abilities, effects;
    String fileName;
};

// Child bullet definition list; effect list.
class FanProcessorFactory : public BulletProcessorFactory {
public:
    explicit FanProcessorFactory(const chr* file) : fileName(file) {}
    ~FanProcessorFactory() override;
    void Load() override;
    BulletProcessor* Create() override;
    BulletIdList children, effects;
    String fileName;
};

// The inert kinds: their files are read once (values, then lists, as
// listed) and their processors do nothing. A value that starts at -1 is
// 0..65535 once read.
class InertProcessorFactory : public BulletProcessorFactory {
public:
    static constexpr int kMaxValues = 5;
    static constexpr int kMaxLists = 2;
    // `keyValue`: the index of the value whose -1 says "not read yet", or -1
    // when the lists alone say it.
    InertProcessorFactory(const chr* file, int valueCount, int listCount, int keyValue);
    ~InertProcessorFactory() override;
    void Load() override;
    BulletProcessor* Create() override;
    bool IsLoaded() const;
    int32 valueCount, listCount, keyValue;
    int32 values[kMaxValues];
    BulletIdList lists[kMaxLists];
    String fileName;
};

// Five values, then a list.
class InertProcessorFactory5 : public InertProcessorFactory {
public:
    explicit InertProcessorFactory5(const chr* file) : InertProcessorFactory(file, 5, 1, 0) {}
};

// Four values, then two lists.
class InertProcessorFactory8 : public InertProcessorFactory {
public:
    explicit InertProcessorFactory8(const chr* file) : InertProcessorFactory(file, 4, 2, -1) {}
};

// Four values, then a list.
class InertProcessorFactory9 : public InertProcessorFactory {
public:
    explicit InertProcessorFactory9(const chr* file) : InertProcessorFactory(file, 4, 1, 2) {}
};

// One value, then a list.
class InertProcessorFactory10 : public InertProcessorFactory {
public:
    explicit InertProcessorFactory10(const chr* file) : InertProcessorFactory(file, 1, 1, 0) {}
};

#endif

// AvatarDatabase: everything about combatants that comes from data tables and
// lasts for the whole run: the element sprites avatars are composed of, the
// layer list of every pose, the animations, the hair, eye and skin palettes,
// the launch parameters of each weapon category, the seven avatar sounds and
// the avatar parameter records. One instance (g_avatarDatabase), loaded once
// at start-up. Main thread only.
#ifndef ZARKEL_GAME_AVATARS_AVATAR_DATABASE_H
#define ZARKEL_GAME_AVATARS_AVATAR_DATABASE_H

#include "game/avatars/avatar_params.h"
#include "game/avatars/avatar_sprite.h"
#include "library/types.h"

class Palette;

// One layer of a pose: which element cell is drawn where. Sprite pixels of
// the 128 x 128 frame; rotation in degrees, 0 = drawn unrotated.
struct ActionLayer {
    int32 slotKind;  // EquipSlotKind 0..8
    int32 row, column;
    int32 x, y;
    int32 rotation;
};

struct ActionSet {
    int32 count = 0;
    ActionLayer* layers = nullptr;
};

struct AvatarAnimation {
    int32 count = 0;
    int32* poses = nullptr;  // PoseIdByName ids
    int32* times = nullptr;  // display times, milliseconds
};

class AvatarDatabase {
public:
    static constexpr int kWeaponCategories = 6;  // launch parameters of categories 0..5
    static constexpr int kSounds = 7;
    static constexpr int kAnimationIds = 64;  // ids a sprite set uses; 64 = none
    static constexpr int kFrameSize = 128;    // composed frames are square
    static constexpr int kFeetX = 64, kFeetY = 115;
    static constexpr int kSoundFormat = 4;  // 44100 Hz, 16-bit, stereo
    static constexpr int kSoundGroup = 2;
    // Entry of the sound table played as the cast sound, for both kinds.
    static constexpr int kCastSound = 6;

    AvatarDatabase();
    AvatarDatabase(const AvatarDatabase&) = delete;
    AvatarDatabase& operator=(const AvatarDatabase&) = delete;
    ~AvatarDatabase();

    // Reads "0-avatar/element", "0-avatar/action_set", "0-avatar/animation",
    // the palettes "0-avatar/hair_palette", "0-avatar/eye_palette" and
    // "0-avatar/skin_palette", then "0-avatar/launch_params",
    // "e-data/avatar_sound" and "e-data/avatar_params". The sounds are loaded
    // through g_soundManager (none loaded without one). A missing table
    // throws the archive's "File not found (...)"; a count, size or frame
    // name that the table cannot hold throws "Invalid data (<table>)".
    void LoadAll();
    void LoadElements(const chr* name);
    void LoadActionSets(const chr* name);
    void LoadAnimations(const chr* name);
    void LoadLaunchParams(const chr* name);
    void LoadSounds(const chr* name);
    void LoadParams(const chr* name);

    // Category 0..5; 0 for any other.
    int32 GetLaunchX(int category) const;
    int32 GetLaunchY(int category) const;
    int32 GetFireFrame(int category) const;

    // Four handles and frames: walk, injured walk, ride, cast. Entries kind,
    // kind + 2 and kind + 4 of the sound table, and the cast entry; an entry
    // outside the table gives handle 0, frame 0.
    void GetSounds(int kind, int32* handles, int32* frames) const;

    int32 GetParamCount() const { return paramCount; }
    // Copy record `record`'s profile (34 values) or its 11 equipment ids.
    // A record outside the table throws "Invalid data (e-data/avatar_params)"
    // and copies nothing.
    void GetProfile(int record, AvatarProfile* out) const;
    void GetEquipment(int record, int32* out) const;
    // The record, or null outside the table.
    const AvatarParams* GetParams(int record) const;

    // Composes the sprite set of an avatar from its equipment (11 ids), its
    // weapon category and the palettes. mode 2 fills every animated slot,
    // 1 only slots 29, 0 and 27, 0 only slots 0 and 27. The set is
    // initialised first.
    void BuildSpriteSet(int appearanceKind, const int32* equipment, AvatarSpriteSet* set, int mode);
    // Releases image group 0 and forgets the cached element sprites.
    void FlushSpriteCache() { elements->Flush(); }

    // Releases the records' tiled images, the records, the palettes' tables,
    // the animations and action sets and the element set (image group 0).
    void Release();

    ElementSet* elements;
    ActionSet* actionSets;
    int32 actionSetCount;
    AvatarAnimation* animations;
    int32 animationCount;
    Palette* hairPalette;
    Palette* eyePalette;
    Palette* skinPalette;
    int32 launchX[kWeaponCategories];
    int32 launchY[kWeaponCategories];
    int32 fireFrame[kWeaponCategories];
    int32 paramCount;
    AvatarParams* params;
    int32 soundHandles[kSounds];
    int32 soundFrames[kSounds];

private:
    void FreeActionSets();
    void FreeAnimations();
    void FreeParams();
    const AvatarParams& Record(int record) const;
    // The item a layer of `slotKind` draws in animation slot `slot`.
    static int ItemFor(int slotKind, int slot, int appearanceKind, const int32* equipment);
    void ComposeFrame(Image* image, int poseId, int slot, int appearanceKind, const int32* equipment);
};

// The process-wide database, made at start-up by the application.
extern AvatarDatabase* g_avatarDatabase;

#endif

// Avatar sprite composition: the element sprites avatars are built from
// (ElementSet, a lazily filled cache in image group 0), the per-avatar set of
// 40 composed animations (AvatarSpriteSet, frames in image group 2), and the
// name tables shared by the avatar data tables: equipment slot names, pose
// names, frame names and weapon categories.
//
// Composed frames are 128 x 128 ARGB8888 images showing the avatar facing
// left with its feet at (64, 115). Display times are milliseconds. Main
// thread only.
#ifndef ZARKEL_GAME_AVATARS_AVATAR_SPRITE_H
#define ZARKEL_GAME_AVATARS_AVATAR_SPRITE_H

#include <vector>

#include "library/text.h"
#include "library/types.h"

class Image;
class Palette;

// Equipment slot kind of a layer or an element kind: "headgear" 0,
// "middle_headgear" 1, "face" 2, "hair" 3, "cloth" 4, "option" 5, "weapon" 6,
// "und" 7, anything else 8 (exact, case-sensitive).
int EquipSlotIndex(const chr* name);

// 0 for ids 0..5, 1 for 6 and 7, 2 for 8, 3 for 9, 5 for 10, 6 for any other
// id. Category 4 is never produced.
int WeaponCategory(int weaponId);

// Pose id 0..235 of an avatar pose name, 236 for "graveyard", 237 for any
// other name (null included).
int PoseIdByName(const chr* name);
// The pose name of id 0..236; null for any other id.
const chr* PoseName(int poseId);

// 0 for "-" and for names too short to end in four digits; otherwise row =
// the name's third- and fourth-last characters, column = its last two, each
// read as decimal text, and 1.
int ParseFrameName(const chr* name, int* row, int* column);

// Equipment indices of a combatant's 11 item ids.
enum EquipmentIndex {
    kEquipHair = 0,
    kEquipFace = 1,
    kEquipHairColour = 2,  // row of the hair palette
    kEquipEyeColour = 3,   // row of the eye palette
    kEquipSkinColour = 4,  // row of the skin palette
    kEquipHeadgear = 5,
    kEquipMiddleHeadgear = 6,
    kEquipCloth = 7,
    kEquipCarried = 8,  // not drawn
    kEquipOption = 9,
    kEquipWeapon = 10,
    kEquipmentCount = 11,
};

enum EquipSlotKind {
    kSlotHeadgear = 0,
    kSlotMiddleHeadgear = 1,
    kSlotFace = 2,
    kSlotHair = 3,
    kSlotCloth = 4,
    kSlotOption = 5,
    kSlotWeapon = 6,
    kSlotUnd = 7,
    kSlotOther = 8,
};

// One cell of an element item's grid.
struct ElementCell {
    String name;             // empty: no sprite
    Image* sprite = nullptr;  // loaded on first use (group 0)
    int32 anchorX = 0, anchorY = 0;
    // Recoloured copies of `sprite`, one per palette-row key (group 0).
    struct Variant {
        uint64 key;
        Image* image;
    };
    std::vector<Variant> variants;
};

struct ElementItem {
    int32 slotKind = kSlotOther;
    int32 rows = 0, columns = 0;
    std::vector<ElementCell> cells;  // rows x columns, row-major
};

// Per element kind (in file order, which is slot order) its items.
class ElementSet {
public:
    ElementSet() = default;
    ElementSet(const ElementSet&) = delete;
    ElementSet& operator=(const ElementSet&) = delete;
    ~ElementSet();

    // The cell of (kind, item, row, column); null outside the kind count, the
    // item count or the item's grid, and for a negative item.
    ElementCell* GetCell(int kind, int item, int row, int column);
    // The cell's sprite, loaded on first use (ImageManager::LoadImage, format
    // 0, group 0). Null when there is no such cell, its name is empty or no
    // image of the name exists (looked for again on the next use).
    Image* GetSprite(int kind, int item, int row, int column);
    // The cell's sprite recoloured by `palettes` with `rows` (count entries,
    // at most 2, applied in order). A key of all-zero rows is the sprite itself; any
    // other combination is a copy made once and kept, so sprites shared by
    // avatars of different colours keep each avatar's own colours.
    Image* GetColouredSprite(ElementCell* cell, Palette* const* palettes, const int* rows, int count);

    // Releases image group 0 and forgets every cached sprite (names stay).
    void Flush();
    // Releases image group 0 and frees all items.
    void Release();

    std::vector<std::vector<ElementItem>> kinds;
};

// One composed animation: frames index the set's pair list.
struct AvatarAnimationSlot {
    static constexpr int32 kNone = 64;  // action id of a slot without animation
    int32 actionId = kNone;
    int32* frames = nullptr;  // index of each frame's pair
    int32* times = nullptr;   // display time of each frame, milliseconds
    int32 frameCount = 0;
};

// A composed frame and the pose it shows.
struct AvatarFramePair {
    int32 poseId;
    Image* image;
};

class AvatarSpriteSet {
public:
    static constexpr int kSlots = 40;  // one per internal avatar state
    static constexpr int32 kInitialPairs = 128;
    static constexpr int32 kPairStep = 64;

    AvatarSpriteSet();
    AvatarSpriteSet(const AvatarSpriteSet&) = delete;
    AvatarSpriteSet& operator=(const AvatarSpriteSet&) = delete;
    ~AvatarSpriteSet();

    // Allocates the pair list with the current capacity and 40 empty slots.
    // A set already built drops its lists; its frames stay in image group 2
    // (other avatars' frames live there too) until the group is cleared.
    void Init();
    // Appends a pair, growing the list by 64 entries when full.
    void AddPair(int poseId, Image* image);
    // Frees pairs, list and slots, and releases image group 2 as a whole
    // (every avatar's frames) when the set had been initialised.
    void Release();

    // Enters animation `slot` (an internal state) at frame 0, tick 0; the
    // hold stays.
    void SetAnimation(int slot);
    // One update of the animation clock (frames of 50 ms): 1 when the
    // animation wrapped to frame 0. An animation without frames wraps on
    // every call, so states waiting for its end do not wait for ever.
    int Advance();
    // The current frame's image, or null.
    Image* CurrentImage() const;
    const AvatarAnimationSlot* Slot(int slot) const;

    AvatarAnimationSlot* slots[kSlots];
    int32 currentAnimation;
    AvatarFramePair** pairs;
    int32 pairCount;
    int32 pairCapacity;
    int32 currentFrame;
    int32 hold;  // updates the frame stays beyond the first
    int32 tick;
    int32 frameTimeOverride;  // stays 0

private:
    // Frees pairs, list and slots; true when there was something to free.
    bool FreeLists();
};

#endif

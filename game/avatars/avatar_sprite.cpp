/*
 * Keeps two stores of images and the name lookups that go with them. ElementSet loads a cell's
 * sprite when GetSprite first asks for it, and GetColouredSprite derives recoloured copies from
 * that loaded sprite, so GetSprite has to come first for a cell. AvatarSpriteSet plays composed
 * frames: Init makes the slots, AddPair appends images, SetAnimation picks a slot, Advance moves
 * the clock and CurrentImage follows slot, frame and pair to the image. The image manager's groups
 * hold the images of both, so clearing a group leaves every pointer into it dead and the cached
 * pointers are dropped with it.
 */
#include "game/avatars/avatar_sprite.h"

#include <cstring>

#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "game/data/palette.h"
#include "library/graphics.h"
#include "library/pixel_format.h"

namespace {

// The position of a name is its EquipSlotKind value, so the order here and in that enum must
// change together.
const chr* const kSlotNames[] = {"headgear", "middle_headgear", "face", "hair", "cloth", "option", "weapon", "und"};

// Pose names in id order: six attack groups of 12 (throw 6), then the
// per-weapon groups of the other actions, five weapons each (no wand).
const chr* const kPoseNames[] = {
    "launcher_attack01_1", "launcher_attack01_2", "launcher_attack01_3", "launcher_attack01_4",
    "launcher_attack01_5", "launcher_attack01_6", "launcher_attack02_1", "launcher_attack02_2",
    "launcher_attack02_3", "launcher_attack02_4", "launcher_attack02_5", "launcher_attack02_6",
    "gun_attack01_1", "gun_attack01_2", "gun_attack01_3", "gun_attack01_4", "gun_attack01_5", "gun_attack01_6",
    "gun_attack02_1", "gun_attack02_2", "gun_attack02_3", "gun_attack02_4", "gun_attack02_5", "gun_attack02_6",
    "bow_attack01_1", "bow_attack01_2", "bow_attack01_3", "bow_attack01_4", "bow_attack01_5", "bow_attack01_6",
    "bow_attack02_1", "bow_attack02_2", "bow_attack02_3", "bow_attack02_4", "bow_attack02_5", "bow_attack02_6",
    "throw_attack01", "throw_attack02", "throw_attack03", "throw_attack04", "throw_attack05", "throw_attack06",
    "wand_attack01_1", "wand_attack01_2", "wand_attack01_3", "wand_attack01_4", "wand_attack01_5",
    "wand_attack01_6", "wand_attack02_1", "wand_attack02_2", "wand_attack02_3", "wand_attack02_4",
    "wand_attack02_5", "wand_attack02_6", "staff_attack01_1", "staff_attack01_2", "staff_attack01_3",
    "staff_attack01_4", "staff_attack01_5", "staff_attack01_6", "staff_attack02_1", "staff_attack02_2",
    "staff_attack02_3", "staff_attack02_4", "staff_attack02_5", "staff_attack02_6",
    "launcher_acting_normal01", "launcher_acting_normal02", "launcher_acting_normal03",
    "launcher_acting_normal04", "launcher_acting_normal05", "launcher_acting_normal06",
    "gun_acting_normal01", "gun_acting_normal02", "gun_acting_normal03", "gun_acting_normal04",
    "gun_acting_normal05", "gun_acting_normal06", "bow_acting_normal01", "bow_acting_normal02",
    "bow_acting_normal03", "bow_acting_normal04", "bow_acting_normal05", "bow_acting_normal06",
    "throw_acting_normal01", "throw_acting_normal02", "throw_acting_normal03", "throw_acting_normal04",
    "throw_acting_normal05", "throw_acting_normal06", "staff_acting_normal01", "staff_acting_normal02",
    "staff_acting_normal03", "staff_acting_normal04", "staff_acting_normal05", "staff_acting_normal06",
    "launcher_walk_injure01", "launcher_walk_injure02", "launcher_walk_injure03", "launcher_walk_injure04",
    "launcher_walk_injure05", "launcher_walk_injure06", "gun_walk_injure01", "gun_walk_injure02",
    "gun_walk_injure03", "gun_walk_injure04", "gun_walk_injure05", "gun_walk_injure06", "bow_walk_injure01",
    "bow_walk_injure02", "bow_walk_injure03", "bow_walk_injure04", "bow_walk_injure05", "bow_walk_injure06",
    "throw_walk_injure01", "throw_walk_injure02", "throw_walk_injure03", "throw_walk_injure04",
    "throw_walk_injure05", "throw_walk_injure06", "staff_walk_injure01", "staff_walk_injure02",
    "staff_walk_injure03", "staff_walk_injure04", "staff_walk_injure05", "staff_walk_injure06",
    "launcher_acting_injure01", "launcher_acting_injure02", "launcher_acting_injure03",
    "launcher_acting_injure04", "launcher_acting_injure05", "launcher_acting_injure06",
    "gun_acting_injure01", "gun_acting_injure02", "gun_acting_injure03", "gun_acting_injure04",
    "gun_acting_injure05", "gun_acting_injure06", "bow_acting_injure01", "bow_acting_injure02",
    "bow_acting_injure03", "bow_acting_injure04", "bow_acting_injure05", "bow_acting_injure06",
    "throw_acting_injure01", "throw_acting_injure02", "throw_acting_injure03", "throw_acting_injure04",
    "throw_acting_injure05", "throw_acting_injure06", "staff_acting_injure01", "staff_acting_injure02",
    "staff_acting_injure03", "staff_acting_injure04", "staff_acting_injure05", "staff_acting_injure06",
    "launcher_damage01", "launcher_damage02", "launcher_damage03", "launcher_damage04", "launcher_damage05",
    "launcher_damage06", "gun_damage01", "gun_damage02", "gun_damage03", "gun_damage04", "gun_damage05",
    "gun_damage06", "bow_damage01", "bow_damage02", "bow_damage03", "bow_damage04", "bow_damage05",
    "bow_damage06", "throw_damage01", "throw_damage02", "throw_damage03", "throw_damage04", "throw_damage05",
    "throw_damage06", "staff_damage01", "staff_damage02", "staff_damage03", "staff_damage04", "staff_damage05",
    "staff_damage06", "launcher_jump", "gun_jump", "bow_jump", "throw_jump", "staff_jump",
    "launcher_move_normal01", "launcher_move_normal02", "launcher_move_normal03", "launcher_move_normal04",
    "launcher_move_normal05", "launcher_move_normal06", "gun_move_normal01", "gun_move_normal02",
    "gun_move_normal03", "gun_move_normal04", "gun_move_normal05", "gun_move_normal06", "bow_move_normal01",
    "bow_move_normal02", "bow_move_normal03", "bow_move_normal04", "bow_move_normal05", "bow_move_normal06",
    "throw_move_normal01", "throw_move_normal02", "throw_move_normal03", "throw_move_normal04",
    "throw_move_normal05", "throw_move_normal06", "staff_move_normal01", "staff_move_normal02",
    "staff_move_normal03", "staff_move_normal04", "staff_move_normal05", "staff_move_normal06",
    "launcher_stand01", "launcher_stand02", "launcher_stand03", "gun_stand01", "gun_stand02", "gun_stand03",
    "bow_stand01", "bow_stand02", "bow_stand03", "throw_stand01", "throw_stand02", "throw_stand03",
    "staff_stand01", "staff_stand02", "staff_stand03", "graveyard",
};
// Also serves as the "not found" result of PoseIdByName, one past the last valid id.
constexpr int kPoseNameCount = static_cast<int>(sizeof(kPoseNames) / sizeof(kPoseNames[0]));
// 66 attack poses, five actions of 30 poses each, 5 jumps and 15 stands make 236, and the
// graveyard is the last. A name inserted in the middle would shift the id of every pose after it.
static_assert(kPoseNameCount == 237, "236 poses and the graveyard");

// Decimal value of two characters, as text conversion reads them: leading
// digits only.
int TwoDigits(const chr* p) {
    // "07" gives 7, "1a" gives 1 and "a1" gives 0, because reading stops at the first character
    // that is not a digit.
    int value = 0;
    for (int i = 0; i < 2 && p[i] >= '0' && p[i] <= '9'; ++i) value = value * 10 + (p[i] - '0');
    return value;
}

// A copy of `source` in a new ARGB8888 image of group 0; null when the
// device makes none.
Image* CopySprite(Image* source) {
    int w = source->GetWidth(), h = source->GetHeight();
    Image* copy = g_imageManager->CreateImage(w, h, 0, 0, 0);
    if (copy == nullptr) return nullptr;
    Graphics* from = source->AcquireGraphics();
    Graphics* to = copy->AcquireGraphics();
    void *src = nullptr, *dst = nullptr;
    // The two images may differ in row pitch and pixel format, so size, pitch and format are taken
    // from each lock separately.
    int sw = 0, sh = 0, sp = 0, sf = 0, dw = 0, dh = 0, dp = 0, df = 0;
    from->Lock(&src, &sw, &sh, &sp, &sf);
    to->Lock(&dst, &dw, &dh, &dp, &df);
    if (src != nullptr && dst != nullptr) {
        PixelFormatConverter local;
        // Without the global converter one on the stack does the work, so copying does not depend
        // on start-up order.
        PixelFormatConverter& conv = g_pixelFormatConverter != nullptr ? *g_pixelFormatConverter : local;
        // The smaller width and height bound the conversion, so it stays inside both buffers even
        // if the locked sizes differ.
        conv.Convert(src, dst, sw < dw ? sw : dw, sh < dh ? sh : dh, sp, sf, dp, df);
    }
    // Both images are unlocked before their graphics are given back, whether or not the conversion
    // took place.
    to->Unlock();
    from->Unlock();
    copy->UnacquireGraphics();
    source->UnacquireGraphics();
    return copy;
}

}  // namespace

int EquipSlotIndex(const chr* name) {
    if (name == nullptr) return kSlotOther;
    // The table has 8 names, so the result for a miss, kSlotOther = 8, can never be a table index.
    for (int i = 0; i < 8; ++i)
        if (std::strcmp(name, kSlotNames[i]) == 0) return i;
    return kSlotOther;
}

int WeaponCategory(int weaponId) {
    // Negative ids fail every test in this chain and end in category 6, together with ids above
    // 10.
    if (weaponId >= 0 && weaponId <= 5) return 0;
    if (weaponId == 6 || weaponId == 7) return 1;
    if (weaponId == 8) return 2;
    if (weaponId == 9) return 3;
    if (weaponId == 10) return 5;
    return 6;
}

// Inverse of PoseName for ids 0..236. The 237 returned for an unknown name is outside PoseName's
// range, so passing it on gives null rather than a wrong pose.
int PoseIdByName(const chr* name) {
    if (name == nullptr) return kPoseNameCount;
    for (int i = 0; i < kPoseNameCount; ++i)
        if (std::strcmp(name, kPoseNames[i]) == 0) return i;
    return kPoseNameCount;
}

const chr* PoseName(int poseId) { return poseId >= 0 && poseId < kPoseNameCount ? kPoseNames[poseId] : nullptr; }

// "body0312" has 8 characters, so the row is read at offset 4 ("03", 3) and the column at offset 6
// ("12", 12). The characters are not required to be digits: four letters still return 1, with row
// and column 0. When the result is 0 the outputs are left untouched.
int ParseFrameName(const chr* name, int* row, int* column) {
    if (name == nullptr) return 0;
    size_t n = std::strlen(name);
    if (std::strcmp(name, "-") == 0 || n < 4) return 0;
    *row = TwoDigits(name + n - 4);
    *column = TwoDigits(name + n - 2);
    return 1;
}

// --- ElementSet ----------------------------------------------------------------

ElementSet::~ElementSet() { kinds.clear(); }

// The indices are checked from the outside in, since each bound is known only once the level above
// it has been found. The returned pointer leads into the vectors and lasts only until kinds, its
// items or their cells are resized or cleared.
ElementCell* ElementSet::GetCell(int kind, int item, int row, int column) {
    if (kind < 0 || static_cast<size_t>(kind) >= kinds.size() || item < 0) return nullptr;
    std::vector<ElementItem>& items = kinds[static_cast<size_t>(kind)];
    if (static_cast<size_t>(item) >= items.size()) return nullptr;
    ElementItem& it = items[static_cast<size_t>(item)];
    if (row < 0 || row >= it.rows || column < 0 || column >= it.columns) return nullptr;
    // Row-major: with 4 columns, row 2 and column 3 give cell 2 * 4 + 3 = 11. This relies on cells
    // holding rows x columns entries, which is not checked here.
    return &it.cells[static_cast<size_t>(row) * static_cast<size_t>(it.columns) + static_cast<size_t>(column)];
}

Image* ElementSet::GetSprite(int kind, int item, int row, int column) {
    ElementCell* cell = GetCell(kind, item, row, column);
    if (cell == nullptr || cell->name.Length() == 0) return nullptr;
    // A sprite already cached is returned even without an image manager; only a first load needs
    // one.
    if (cell->sprite == nullptr && g_imageManager != nullptr)
        cell->sprite = g_imageManager->LoadImage(cell->name.Text(), 0, 0);
    return cell->sprite;
}

// Does not load anything itself: a cell whose sprite has not been fetched through GetSprite gives
// null. The key records rows but not which palettes they belong to, so a cell must be given the
// same palettes in the same order on every call, or a copy made with other palettes would be
// returned.
Image* ElementSet::GetColouredSprite(ElementCell* cell, Palette* const* palettes, const int* rows, int count) {
    if (cell == nullptr || cell->sprite == nullptr) return nullptr;
    // The key holds each palette's whole row, 32 bits each (at most two
    // palettes); a row beyond the table changes nothing in Palette::Apply, so
    // it is keyed as row 0.
    uint64 key = 0;
    for (int i = 0; i < count; ++i) {
        int r = rows[i];
        bool used = palettes[i] != nullptr && r > 0 && r < palettes[i]->rows;
        // Rows 5 and 300 give 5 * 2^32 + 300, so (5, 300) and (300, 5) stay apart. A third palette
        // would push the first row out of the 64 bits.
        key = key << 32 | (used ? static_cast<uint32>(r) : 0u);
    }
    // This is the shared image, which other avatars may be showing too, so the caller must not
    // recolour it.
    if (key == 0) return cell->sprite;
    for (const ElementCell::Variant& v : cell->variants)
        if (v.key == key) return v.image;
    Image* copy = CopySprite(cell->sprite);
    // Falls back to the plain sprite and stores no variant, so the next call tries to make the
    // copy again.
    if (copy == nullptr) return cell->sprite;
    for (int i = 0; i < count; ++i)
        if (palettes[i] != nullptr) palettes[i]->Apply(copy, rows[i]);
    // Kept only after every palette has been applied. The pointer is not owned by the cell; the
    // copy goes when group 0 is cleared.
    cell->variants.push_back({key, copy});
    return copy;
}

// Clearing the group kills the images behind every cached pointer, so each cell is reset right
// after it. Images handed out earlier by GetSprite or GetColouredSprite must not be used
// afterwards.
void ElementSet::Flush() {
    if (g_imageManager != nullptr) g_imageManager->ClearGroup(0);
    for (std::vector<ElementItem>& items : kinds)
        for (ElementItem& item : items)
            for (ElementCell& cell : item.cells) {
                // A null sprite is what makes GetSprite load the image again.
                cell.sprite = nullptr;
                cell.variants.clear();
            }
}

// Unlike Flush this drops the names and grids as well, so GetCell returns null until kinds has
// been filled again.
void ElementSet::Release() {
    if (g_imageManager != nullptr) g_imageManager->ClearGroup(0);
    kinds.clear();
}

// --- AvatarSpriteSet -------------------------------------------------------------

AvatarSpriteSet::AvatarSpriteSet()
    : currentAnimation(0),
      pairs(nullptr),
      pairCount(0),
      pairCapacity(kInitialPairs),
      currentFrame(0),
      hold(0),
      tick(0),
      frameTimeOverride(0) {
    // The destructor runs FreeLists even on a set that was never initialised, so the slots must be
    // null from the start.
    for (AvatarAnimationSlot*& s : slots) s = nullptr;
}

AvatarSpriteSet::~AvatarSpriteSet() { Release(); }

void AvatarSpriteSet::Init() {
    FreeLists();
    // pairCapacity survives from earlier use: a set that had grown to 192 entries starts again
    // with 192.
    pairs = new AvatarFramePair*[static_cast<size_t>(pairCapacity)];
    pairCount = 0;
    for (AvatarAnimationSlot*& s : slots) s = new AvatarAnimationSlot();
    currentAnimation = 0;
    currentFrame = 0;
    tick = 0;
}

// Pairs are only ever appended, so the index a slot's frames hold stays right as the list grows.
// Works before Init too, by making the list on demand.
void AvatarSpriteSet::AddPair(int poseId, Image* image) {
    if (pairs == nullptr) pairs = new AvatarFramePair*[static_cast<size_t>(pairCapacity)];
    if (pairCount == pairCapacity) {
        // Capacity goes 128, 192, 256 and so on.
        int32 grown = pairCapacity + kPairStep;
        AvatarFramePair** list = new AvatarFramePair*[static_cast<size_t>(grown)];
        // Only the pointers move; the pair objects stay where they are.
        for (int32 i = 0; i < pairCount; ++i) list[i] = pairs[i];
        delete[] pairs;
        pairs = list;
        pairCapacity = grown;
    }
    pairs[pairCount++] = new AvatarFramePair{poseId, image};
}

bool AvatarSpriteSet::FreeLists() {
    bool built = pairs != nullptr;
    // Deletes the pair records, not their images, which belong to image group 2.
    for (int32 i = 0; i < pairCount; ++i) delete pairs[i];
    delete[] pairs;
    pairs = nullptr;
    pairCount = 0;
    for (AvatarAnimationSlot*& s : slots) {
        if (s == nullptr) continue;
        // Either a pair list or a single slot counts as built, since AddPair can create the list
        // without Init.
        built = true;
        delete[] s->frames;
        delete[] s->times;
        delete s;
        s = nullptr;
    }
    return built;
}

void AvatarSpriteSet::Release() {
    // The result of FreeLists guards the group: destroying a set that was never filled must not
    // wipe the frames of the other avatars.
    if (FreeLists() && g_imageManager != nullptr) g_imageManager->ClearGroup(2);
}

const AvatarAnimationSlot* AvatarSpriteSet::Slot(int slot) const {
    return slot >= 0 && slot < kSlots ? slots[slot] : nullptr;
}

// The slot is stored unchecked; Advance and CurrentImage go through Slot, which turns an index out
// of range into null.
void AvatarSpriteSet::SetAnimation(int slot) {
    currentAnimation = slot;
    currentFrame = 0;
    tick = 0;
}

int AvatarSpriteSet::Advance() {
    const AvatarAnimationSlot* s = Slot(currentAnimation);
    if (s == nullptr || s->frameCount <= 0) {
        currentFrame = 0;
        tick = 0;
        return 1;
    }
    // With hold 3, three calls only count tick up to 3 and the fourth moves on.
    if (tick < hold) {
        ++tick;
        return 0;
    }
    // The fields are public and the slot's frames can change between calls, so an index out of
    // range restarts at 0 instead of reading past times.
    int32 frame = currentFrame >= 0 && currentFrame < s->frameCount ? currentFrame : 0;
    // Rounds up to whole updates of 50 ms: 120 ms gives 169 / 50 = 3, 100 ms gives 2, 1 ms gives 1
    // and 0 gives 0.
    hold = (s->times[frame] + 49) / 50;
    tick = 0;
    // A single-frame animation comes here each time its hold runs out, so it reports a wrap
    // although the image does not change.
    if (frame + 1 >= s->frameCount) {
        currentFrame = 0;
        return 1;
    }
    currentFrame = frame + 1;
    return 0;
}

Image* AvatarSpriteSet::CurrentImage() const {
    const AvatarAnimationSlot* s = Slot(currentAnimation);
    if (s == nullptr || currentFrame < 0 || currentFrame >= s->frameCount) return nullptr;
    int32 pair = s->frames[currentFrame];
    // A frame may name a pair that was never added, so the index is checked before it is followed.
    return pair >= 0 && pair < pairCount ? pairs[pair]->image : nullptr;
}

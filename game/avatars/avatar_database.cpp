/*
 * Reads the avatar tables into memory and composes from them the square frames that avatars are
 * drawn with. LoadAll runs the loaders in an order that matters, and Release and the Free methods
 * undo them. BuildSpriteSet picks an animation id for a slot from the weapon category, walks that
 * animation's poses and has ComposeFrame paint the layers of each pose, while ItemFor decides
 * which worn item a layer shows. Elements, action sets, animations and palettes are shared by all
 * of this, so they must be loaded before a sprite set is built.
 */
#include "game/avatars/avatar_database.h"

#include <cstring>

#include "game/base/globals.h"
#include "game/data/data_reader.h"
#include "game/data/image_manager.h"
#include "game/data/palette.h"
#include "game/data/sound_manager_ex.h"
#include "game/data/tiled_image.h"
#include "library/error.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "avatar_database";

AvatarDatabase* g_avatarDatabase = nullptr;

namespace {

// Slot kind of a kind or layer name: its first two characters are a prefix.
int SlotOfName(const chr* name) {
    // A null name counts as length 0, and a name under two characters is looked up as an empty
    // one, so the skip never goes past the terminator.
    size_t n = name == nullptr ? 0 : std::strlen(name);
    return EquipSlotIndex(n >= 2 ? name + 2 : "");
}

// Animation ids of each animated slot by weapon category 0, 1, 2, 3, 5.
struct SlotAnimations {
    int slot;
    int ids[5];
};
// The column comes from CategoryColumn, not from the category itself: firing slot 32 with category
// 2 gives id 7, and with category 5 (column 4) gives id 16. Several slots share a row of ids, such
// as 0, 36 and 38, but their frames are still composed separately because ItemFor depends on the
// slot.
const SlotAnimations kSlotAnimations[] = {
    {0, {48, 51, 54, 57, 60}},  {36, {48, 51, 54, 57, 60}}, {38, {48, 51, 54, 57, 60}},
    {1, {49, 52, 55, 58, 61}},  {2, {50, 53, 56, 59, 62}},  {27, {18, 19, 20, 21, 22}},
    {28, {28, 29, 30, 31, 32}}, {29, {43, 44, 45, 46, 47}}, {35, {43, 44, 45, 46, 47}},
    {30, {23, 24, 25, 26, 27}}, {31, {0, 3, 6, 9, 15}},     {32, {1, 4, 7, 10, 16}},
    {33, {2, 5, 8, 11, 17}},    {34, {33, 34, 35, 36, 37}}, {37, {38, 39, 40, 41, 42}},
    {39, {63, 63, 63, 63, 63}},
};
constexpr int kDeadSlot = 39;
constexpr int kFiringSlot = 32;

// Category 4 has no column and gives -1 like any unknown value, so callers must test for a
// negative result before indexing ids.
int CategoryColumn(int category) {
    switch (category) {
        case 0: return 0;
        case 1: return 1;
        case 2: return 2;
        case 3: return 3;
        case 5: return 4;
    }
    return -1;
}

bool SlotInMode(int slot, int mode) {
    switch (mode) {
        case 2: return true;
        case 1: return slot == 29 || slot == 0 || slot == 27;
        case 0: return slot == 0 || slot == 27;
    }
    return false;
}

}  // namespace

// The element set and the three palettes are created here and live until the destructor. Release
// only empties them, which is why the loaders can use these pointers without a null test.
AvatarDatabase::AvatarDatabase()
    : elements(new ElementSet()),
      actionSets(nullptr),
      actionSetCount(0),
      animations(nullptr),
      animationCount(0),
      hairPalette(new Palette()),
      eyePalette(new Palette()),
      skinPalette(new Palette()),
      paramCount(0),
      params(nullptr) {
    // The getters may be called before any table is loaded and then return zeros.
    for (int i = 0; i < kWeaponCategories; ++i) launchX[i] = launchY[i] = fireFrame[i] = 0;
    for (int i = 0; i < kSounds; ++i) soundHandles[i] = soundFrames[i] = 0;
}

AvatarDatabase::~AvatarDatabase() {
    FreeParams();
    FreeAnimations();
    FreeActionSets();
    delete elements;
    delete hairPalette;
    delete eyePalette;
    delete skinPalette;
}

// Safe to call again as a reload, because everything held is released first. LoadLaunchParams has
// to follow LoadAnimations, since it checks the fire frames against the loaded frame counts.
void AvatarDatabase::LoadAll() {
    Release();
    LoadElements("0-avatar/element");
    LoadActionSets("0-avatar/action_set");
    LoadAnimations("0-avatar/animation");
    hairPalette->Load("0-avatar/hair_palette");
    eyePalette->Load("0-avatar/eye_palette");
    skinPalette->Load("0-avatar/skin_palette");
    LoadLaunchParams("0-avatar/launch_params");
    LoadSounds("e-data/avatar_sound");
    LoadParams("e-data/avatar_params");
}

void AvatarDatabase::LoadElements(const chr* name) {
    elements->Release();
    ScopedDataFile table{OpenDataFile(name)};
    DataReader* r = table.reader;
    uint32 kindCount = r->ReadU16();
    // Four values is the least a kind takes: its name, item count, rows and columns. Checking
    // before the resize keeps a bad count from causing a huge allocation.
    r->RequireValues(static_cast<uint64>(kindCount) * 4);
    elements->kinds.resize(kindCount);
    for (uint32 k = 0; k < kindCount; ++k) {
        int slot = SlotOfName(r->ReadString());
        uint32 itemCount = r->ReadU16();
        int32 rows = r->ReadU16();
        int32 columns = r->ReadU16();
        // Computed in 64 bits because two 16-bit sizes can multiply past 32 bits: 65535 x 65535 x
        // 3 would wrap and slip through the check below. An item takes one value for its name and
        // three per cell.
        uint64 cells = static_cast<uint64>(rows) * static_cast<uint64>(columns);
        r->RequireValues(static_cast<uint64>(itemCount) * (1 + cells * 3));
        std::vector<ElementItem>& items = elements->kinds[k];
        items.resize(itemCount);
        for (ElementItem& item : items) {
            item.slotKind = slot;
            item.rows = rows;
            item.columns = columns;
            item.cells.resize(static_cast<size_t>(cells));
            r->ReadString();  // the item's own name, not kept
            for (uint64 c = 0; c < cells; ++c) {
                String sprite(r->ReadString());
                int32 ax = r->ReadU16();
                int32 ay = r->ReadU16();
                // A dash marks a cell without a sprite. The test comes after both anchors are
                // read, so that the reader stays in step with the table.
                if (std::strcmp(sprite.Text(), "-") == 0) continue;
                int row = 0, column = 0;
                if (ParseFrameName(sprite.Text(), &row, &column) == 0 || row >= rows || column >= columns)
                    ZK_THROW_INVALID_DATA(name);
                // The position comes from the row and column in the sprite's name, not from the
                // loop counter, so the table may list cells in any order. With 4 columns, row 2
                // and column 1 land in cell 2 * 4 + 1 = 9. If two names give the same position,
                // the later one wins.
                ElementCell& cell = item.cells[static_cast<size_t>(row) * static_cast<size_t>(columns) +
                                               static_cast<size_t>(column)];
                cell.name = sprite.Text();
                cell.anchorX = ax;
                cell.anchorY = ay;
            }
        }
    }
}

void AvatarDatabase::LoadActionSets(const chr* name) {
    FreeActionSets();
    ScopedDataFile table{OpenDataFile(name)};
    DataReader* r = table.reader;
    int32 count = r->ReadS16();
    // Rejected before the casts below, which would turn a negative count into an enormous unsigned
    // one.
    if (count < 0) ZK_THROW_INVALID_DATA(name);
    r->RequireValues(static_cast<uint64>(count) * 2);
    actionSets = new ActionSet[static_cast<size_t>(count)];
    // Set as soon as the array exists, so that if a later read throws, FreeActionSets still frees
    // the layers read so far. Entries not yet reached hold a null layer pointer, which delete[]
    // accepts.
    actionSetCount = count;
    for (int32 i = 0; i < count; ++i) {
        r->ReadString();  // the pose's name, not kept: entry i is pose id i
        uint32 layers = r->ReadU16();
        // Six values a layer: the slot name, row, column, x, y and rotation.
        r->RequireValues(static_cast<uint64>(layers) * 6);
        ActionSet& set = actionSets[i];
        set.layers = new ActionLayer[layers];
        set.count = static_cast<int32>(layers);
        for (uint32 l = 0; l < layers; ++l) {
            ActionLayer& layer = set.layers[l];
            layer.slotKind = SlotOfName(r->ReadString());
            layer.row = r->ReadU16();
            layer.column = r->ReadU16();
            layer.x = r->ReadS16();
            layer.y = r->ReadS16();
            layer.rotation = r->ReadS16();
        }
    }
}

void AvatarDatabase::LoadAnimations(const chr* name) {
    FreeAnimations();
    ScopedDataFile table{OpenDataFile(name)};
    DataReader* r = table.reader;
    uint32 count = r->ReadU16();
    r->RequireValues(static_cast<uint64>(count) * 2);
    animations = new AvatarAnimation[count];
    // As with the action sets, the count is set before the entries are filled, so a throw halfway
    // leaves something FreeAnimations can clean up.
    animationCount = static_cast<int32>(count);
    for (uint32 i = 0; i < count; ++i) {
        r->ReadString();  // the animation's name, not kept
        uint32 frames = r->ReadU16();
        r->RequireValues(static_cast<uint64>(frames) * 2);
        AvatarAnimation& a = animations[i];
        a.poses = new int32[frames];
        a.times = new int32[frames];
        a.count = static_cast<int32>(frames);
        for (uint32 f = 0; f < frames; ++f) {
            // The pose id is not checked against the action sets here. ComposeFrame does that, and
            // an id outside them yields a fully transparent frame.
            a.poses[f] = PoseIdByName(r->ReadString());
            a.times[f] = r->ReadU16();
        }
    }
}

void AvatarDatabase::LoadLaunchParams(const chr* name) {
    ScopedDataFile table{OpenDataFile(name)};
    DataReader* r = table.reader;
    for (int c = 0; c < kWeaponCategories; ++c) {
        fireFrame[c] = r->ReadU16();
        launchX[c] = r->ReadS16();
        launchY[c] = r->ReadS16();
    }
    // The attack fires when its firing animation shows the fire frame; a frame
    // the animation never reaches would leave the avatar attacking for ever.
    // (A frameless animation stays on frame 0.)
    for (const SlotAnimations& s : kSlotAnimations) {
        if (s.slot != kFiringSlot) continue;
        for (int c = 0; c < kWeaponCategories; ++c) {
            int column = CategoryColumn(c);
            // Category 4 has no firing animation, and an id past the loaded animations has no
            // frame count to compare with; both are skipped.
            if (column < 0 || s.ids[column] >= animationCount) continue;
            int32 frames = animations[s.ids[column]].count;
            // Frames count from 0, so an animation of 5 frames allows fire frames 0 to 4 and a 5
            // throws. Frame 0 passes even when the animation is empty.
            if (fireFrame[c] != 0 && fireFrame[c] >= frames) ZK_THROW_INVALID_DATA(name);
        }
    }
}

void AvatarDatabase::LoadSounds(const chr* name) {
    // Cleared first, so that a missing table or a throw partway leaves no handles from an earlier
    // load.
    for (int i = 0; i < kSounds; ++i) soundHandles[i] = soundFrames[i] = 0;
    ScopedDataFile table{OpenDataFile(name)};
    DataReader* r = table.reader;
    for (int i = 0; i < kSounds; ++i) {
        String sound(r->ReadString());
        // The frame number is read whether or not the sound can be loaded, which keeps the reader
        // in step and the frame usable with handle 0.
        soundFrames[i] = r->ReadU16();
        if (g_soundManager != nullptr && sound.Length() > 0)
            soundHandles[i] = g_soundManager->LoadSound(sound.Text(), kSoundFormat, false, false, kSoundGroup);
    }
}

void AvatarDatabase::LoadParams(const chr* name) {
    FreeParams();
    ScopedDataFile table{OpenDataFile(name)};
    DataReader* r = table.reader;
    uint32 count = r->ReadU16();
    r->RequireValues(static_cast<uint64>(count) * 40);
    // The fields below are read in the table's column order, so moving a line shifts every value
    // after it.
    params = new AvatarParams[count];
    paramCount = static_cast<int32>(count);
    for (uint32 i = 0; i < count; ++i) {
        AvatarParams& p = params[i];
        std::memset(&p.profile, 0, sizeof(p.profile));
        CopyName(p.profile.name, AvatarProfile::kNameBytes, r->ReadString());
        p.text = r->ReadString();
        p.image0 = r->ReadImage(1, -1);
        p.image1 = r->ReadImage(1, -1);
        p.tiledImage = r->ReadTiledImage(1, -1);
        AvatarProfile& f = p.profile;
        f.maxHp = r->ReadS32();
        f.maxMana = r->ReadS32();
        f.manaRegen = r->ReadS32();
        f.appearanceKind = r->ReadS32();
        f.attack = r->ReadS32();
        f.defence = r->ReadS32();
        f.movePoints = r->ReadS32();
        f.turnDelay = r->ReadS32();
        for (int32& v : f.resistances) v = r->ReadS32();
        f.climbAngle = r->ReadS32();
        f.aimRange = r->ReadS32();
        for (int32& v : f.skills) v = r->ReadS32();
        for (int32& v : f.items) v = r->ReadS32();
        for (int32& v : p.equipment) v = r->ReadS32();
    }
}

int32 AvatarDatabase::GetLaunchX(int category) const {
    return category >= 0 && category < kWeaponCategories ? launchX[category] : 0;
}
int32 AvatarDatabase::GetLaunchY(int category) const {
    return category >= 0 && category < kWeaponCategories ? launchY[category] : 0;
}
int32 AvatarDatabase::GetFireFrame(int category) const {
    return category >= 0 && category < kWeaponCategories ? fireFrame[category] : 0;
}

// Kind 1 reads entries 1, 3, 5 and 6. Kind 5 reads 5, then 7 and 9, which lie outside and give
// zeros, then 6. The sums are made in 64 bits so that a very large kind cannot overflow.
void AvatarDatabase::GetSounds(int kind, int32* handles, int32* frames) const {
    // kind is an appearance kind from the tables: guard the entries it names.
    const int64 entries[4] = {static_cast<int64>(kind), static_cast<int64>(kind) + 2, static_cast<int64>(kind) + 4,
                              kCastSound};
    for (int i = 0; i < 4; ++i) {
        bool inside = entries[i] >= 0 && entries[i] < kSounds;
        handles[i] = inside ? soundHandles[entries[i]] : 0;
        frames[i] = inside ? soundFrames[entries[i]] : 0;
    }
}

const AvatarParams* AvatarDatabase::GetParams(int record) const {
    return record >= 0 && record < paramCount ? &params[record] : nullptr;
}

// The record, or the table's error for one it does not have.
const AvatarParams& AvatarDatabase::Record(int record) const {
    const AvatarParams* p = GetParams(record);
    if (p == nullptr) ZK_THROW_INVALID_DATA("e-data/avatar_params");
    return *p;
}

// Record throws before the assignment, so a bad index leaves the caller's profile as it was.
void AvatarDatabase::GetProfile(int record, AvatarProfile* out) const { *out = Record(record).profile; }

void AvatarDatabase::GetEquipment(int record, int32* out) const {
    const AvatarParams& p = Record(record);
    for (int i = 0; i < CombatantSetup::kEquipment; ++i) out[i] = p.equipment[i];
}

// Keeps the element set and palette objects themselves, so LoadAll can fill them again.
void AvatarDatabase::Release() {
    FreeParams();
    hairPalette->Release();
    eyePalette->Release();
    skinPalette->Release();
    FreeAnimations();
    FreeActionSets();
    elements->Release();
}

// Resetting the pointer and count makes a second call harmless, which matters because Release, the
// loader and the destructor all end up here.
void AvatarDatabase::FreeActionSets() {
    for (int32 i = 0; i < actionSetCount; ++i) delete[] actionSets[i].layers;
    delete[] actionSets;
    actionSets = nullptr;
    actionSetCount = 0;
}

void AvatarDatabase::FreeAnimations() {
    for (int32 i = 0; i < animationCount; ++i) {
        delete[] animations[i].poses;
        delete[] animations[i].times;
    }
    delete[] animations;
    animations = nullptr;
    animationCount = 0;
}

// The tiled images must be handed back before the records holding their pointers are deleted.
// Without an image manager only the records go.
void AvatarDatabase::FreeParams() {
    for (int32 i = 0; i < paramCount; ++i)
        if (g_imageManager != nullptr) g_imageManager->ReleaseTiledImage(params[i].tiledImage);
    delete[] params;
    params = nullptr;
    paramCount = 0;
}

// --- composition ---------------------------------------------------------------

int AvatarDatabase::ItemFor(int slotKind, int slot, int appearanceKind, const int32* equipment) {
    // Equipment is indexed by the kEquip constants, while slotKind is a layer's kind. A kind not
    // listed gives -1, meaning no item.
    switch (slotKind) {
        case kSlotHeadgear: return equipment[kEquipHeadgear];
        case kSlotMiddleHeadgear: return equipment[kEquipMiddleHeadgear];
        case kSlotFace:
            // Fixed faces: idle, injured and dead expressions.
            if (slot == 27) return appearanceKind != 0 ? 4 : 1;
            if (slot == 28 || slot == 30) return appearanceKind != 0 ? 3 : 0;
            if (slot == kDeadSlot) return 0;
            return equipment[kEquipFace];
        case kSlotHair: return equipment[kEquipHair];
        // The dead slot shows cloth item 0 whatever the avatar wears, just as its face is item 0.
        case kSlotCloth: return slot == kDeadSlot ? 0 : equipment[kEquipCloth];
        case kSlotOption: return equipment[kEquipOption];
        case kSlotWeapon: return equipment[kEquipWeapon];
    }
    return -1;
}

void AvatarDatabase::ComposeFrame(Image* image, int poseId, int slot, int appearanceKind, const int32* equipment) {
    Graphics* graphics = image->AcquireGraphics();
    Graphics2D* g = graphics->AcquireGraphics2D();
    // The image's own graphics were already acquired, so they must be given back on this early
    // exit too.
    if (g == nullptr) {
        image->UnacquireGraphics();
        return;
    }
    // Clears to full transparency, then returns to opaque white for drawing the sprites.
    g->SetColorAlpha(0x00000000u);
    g->Clear();
    g->SetColorAlpha(0xFFFFFFFFu);
    if (poseId >= 0 && poseId < actionSetCount) {
        const ActionSet& set = actionSets[poseId];
        // Layers are painted in table order, so later ones cover earlier ones.
        for (int32 l = 0; l < set.count; ++l) {
            const ActionLayer& L = set.layers[l];
            int item = ItemFor(L.slotKind, slot, appearanceKind, equipment);
            // An absent sprite skips just this layer, so the cell fetched next is known to have
            // one.
            if (elements->GetSprite(L.slotKind, item, L.row, L.column) == nullptr) continue;
            ElementCell* cell = elements->GetCell(L.slotKind, item, L.row, L.column);
            Image* sprite = cell->sprite;
            // Faces take two palettes, eyes and skin, hair takes one and cloth takes the skin
            // palette. The equipment's colour entries pick the palette rows; other kinds are drawn
            // with the cell's own sprite.
            if (L.slotKind == kSlotFace) {
                Palette* const palettes[2] = {eyePalette, skinPalette};
                const int rows[2] = {equipment[kEquipEyeColour], equipment[kEquipSkinColour]};
                sprite = elements->GetColouredSprite(cell, palettes, rows, 2);
            } else if (L.slotKind == kSlotHair) {
                Palette* const palettes[1] = {hairPalette};
                const int rows[1] = {equipment[kEquipHairColour]};
                sprite = elements->GetColouredSprite(cell, palettes, rows, 1);
            } else if (L.slotKind == kSlotCloth) {
                Palette* const palettes[1] = {skinPalette};
                const int rows[1] = {equipment[kEquipSkinColour]};
                sprite = elements->GetColouredSprite(cell, palettes, rows, 1);
            }
            if (sprite == nullptr) continue;
            if (L.rotation == 0) {
                // Places the sprite's anchor on the layer point: a layer at (64, 60) with anchor
                // (10, 12) puts the top left corner at (54, 48). The rotated call passes both
                // points instead, to turn about the anchor.
                g->DrawImage(sprite, Point(L.x - cell->anchorX, L.y - cell->anchorY), 0);
            } else {
                g->DrawRotateImage(sprite, Rect(0, 0, sprite->GetWidth(), sprite->GetHeight()), Point(L.x, L.y),
                                   Point(cell->anchorX, cell->anchorY), L.rotation, 0);
            }
        }
    }
    graphics->UnacquireGraphics2D();
    image->UnacquireGraphics();
}

void AvatarDatabase::BuildSpriteSet(int appearanceKind, const int32* equipment, AvatarSpriteSet* set, int mode) {
    set->Init();
    int column = CategoryColumn(WeaponCategory(equipment[kEquipWeapon]));
    for (const SlotAnimations& s : kSlotAnimations) {
        if (!SlotInMode(s.slot, mode)) continue;
        // When the weapon's category has no column, only the dead slot receives an animation,
        // which is the same id in all columns.
        if (column >= 0)
            set->slots[s.slot]->actionId = s.ids[column];
        else if (s.slot == kDeadSlot)
            set->slots[s.slot]->actionId = s.ids[0];
    }
    for (int slot = 0; slot < AvatarSpriteSet::kSlots; ++slot) {
        AvatarAnimationSlot* out = set->slots[slot];
        int32 a = out->actionId;
        // Slots without an animation, or with one the table lacks, are left as Init made them.
        if (a >= kAnimationIds || a >= animationCount) continue;
        const AvatarAnimation& anim = animations[a];
        out->frameCount = anim.count;
        out->frames = new int32[static_cast<size_t>(anim.count)]();
        out->times = new int32[static_cast<size_t>(anim.count)]();
        for (int32 f = 0; f < anim.count; ++f) {
            int pose = anim.poses[f];
            Image* image = g_imageManager != nullptr
                               ? g_imageManager->CreateImage(kFrameSize, kFrameSize, 0, 0, 2)
                               : nullptr;
            if (image != nullptr) ComposeFrame(image, pose, slot, appearanceKind, equipment);
            // Stores the index the pair is about to get, so it must be read before AddPair. The
            // pair is added even when the image is null, which keeps the frame indices aligned.
            out->frames[f] = set->pairCount;
            set->AddPair(pose, image);
            out->times[f] = anim.times[f];
        }
    }
    const AvatarAnimationSlot* first = set->slots[set->currentAnimation];
    // Turns milliseconds into steps of 30, rounded up: 90 gives 3 and 100 gives 4. An empty
    // starting animation holds for 0.
    set->hold = first->frameCount > 0 ? (first->times[0] + 29) / 30 : 0;
    set->tick = 0;
}

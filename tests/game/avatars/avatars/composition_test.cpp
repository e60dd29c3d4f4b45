// Sprite composition on a small fixture: which element cell lands where in a
// frame, the items chosen per slot, the palettes, the weapon category's
// animations, rotation about the anchor, and the animation clock.
#include <gtest/gtest.h>

#include "game/avatars/avatar_database.h"
#include "game/avatars/avatars/avatar_fixture.h"
#include "game/data/palette.h"

namespace {

using S = TableSlot;

// Palette base colours and their replacements.
constexpr uint32_t kHairBase = 0x808000, kEyeBase = 0x000080, kSkinBase = 0xE0C0A0;
constexpr uint32_t kHairRows[3] = {kHairBase, 0x112233, 0x445566};
constexpr uint32_t kEyeRows[2] = {kEyeBase, 0x008000};
constexpr uint32_t kSkinRows[3] = {kSkinBase, 0x603020, 0x301008};

// The colour that identifies item `item` of slot kind `kind`.
uint32_t ItemColour(int kind, int item) { return 0xFF000000u | static_cast<uint32_t>(0x20 + kind * 0x10) << 16 | (0x10 + item * 8); }

// Layer positions (top-left of each sprite, anchors are 0, 0).
struct Spot {
    const char* slot;
    int x, y;
};
const Spot kSpots[] = {{"headgear", 0, 0}, {"middle_headgear", 10, 0}, {"face", 20, 0},
                       {"hair", 30, 0},    {"cloth", 40, 0},           {"weapon", 60, 0}};
constexpr int kOptionX = 60, kOptionY = 100;  // a 6 x 2 strip turned by 90 degrees

// A sprite of 6 x 4: columns 0-1 and 2-3 in the base colours the kind's
// palettes replace (or the item colour), 4-5 in the item colour.
Picture ItemSprite(int kind, int item) {
    uint32_t id = ItemColour(kind, item);
    uint32_t a = id, b = id;
    if (kind == 2) a = 0xFF000000u | kEyeBase, b = 0xFF000000u | kSkinBase;
    if (kind == 3) a = b = 0xFF000000u | kHairBase;
    if (kind == 4) a = b = 0xFF000000u | kSkinBase;
    Picture p(6, 4, id);
    for (int y = 0; y < 4; ++y) {
        p.At(0, y) = p.At(1, y) = a;
        p.At(2, y) = p.At(3, y) = b;
    }
    return p;
}

std::string SpriteName(int kind, int item) { return "t/k" + std::to_string(kind) + "i" + std::to_string(item) + "_0000"; }

const int kItems[7] = {2, 1, 5, 2, 2, 1, 11};

std::vector<TableValue> Elements() {
    const char* names[7] = {"xxheadgear", "xxmiddle_headgear", "xxface", "xxhair", "xxcloth", "xxoption", "xxweapon"};
    std::vector<TableValue> v{Num(S::U16, 7)};
    for (int k = 0; k < 7; ++k) {
        v.insert(v.end(), {Str(names[k]), Num(S::U16, kItems[k]), Num(S::U16, 1), Num(S::U16, 1)});
        for (int i = 0; i < kItems[k]; ++i) v.insert(v.end(), {Str("item"), Str(SpriteName(k, i)), Num(S::U16, 0), Num(S::U16, 0)});
    }
    return v;
}

std::vector<TableValue> Layers() {
    std::vector<TableValue> layers;
    auto add = [&](const std::string& slot, int row, int x, int y, int rotation) {
        layers.insert(layers.end(), {Str("00" + slot), Num(S::U16, row), Num(S::U16, 0), Num(S::S16, x), Num(S::S16, y),
                                     Num(S::S16, rotation)});
    };
    for (const Spot& s : kSpots) add(s.slot, 0, s.x, s.y, 0);
    add("option", 0, kOptionX, kOptionY, 90);
    add("hair", 5, 90, 0, 0);  // beyond the item's grid: draws nothing
    add("und", 0, 100, 0, 0);  // slot without equipment
    return layers;
}

std::vector<TableValue> ActionSets() {
    std::vector<TableValue> layers = Layers();
    std::vector<TableValue> v{Num(S::S16, 237)};
    for (int p = 0; p < 237; ++p) {
        v.insert(v.end(), {Str(PoseName(p)), Num(S::U16, 9)});
        v.insert(v.end(), layers.begin(), layers.end());
    }
    return v;
}

// Animation a shows pose a for 100 + a ms; animation 43 (walk of category
// 0) has three frames of 40, 100 and 60 ms.
std::vector<TableValue> Animations(int count) {
    std::vector<TableValue> v{Num(S::U16, count)};
    for (int a = 0; a < count; ++a) {
        if (a == 43) {
            v.insert(v.end(), {Str("walk"), Num(S::U16, 3), Str(PoseName(43)), Num(S::U16, 40), Str(PoseName(44)),
                               Num(S::U16, 100), Str(PoseName(45)), Num(S::U16, 60)});
            continue;
        }
        v.insert(v.end(), {Str("a"), Num(S::U16, 1), Str(PoseName(a)), Num(S::U16, 100 + a)});
    }
    return v;
}

std::vector<TableValue> PaletteTable(const uint32_t* rows, int count) {
    std::vector<TableValue> v{Num(S::U16, count), Num(S::U16, 1)};
    for (int r = 0; r < count; ++r) v.push_back(Num(S::U32, rows[r]));
    return v;
}

class Composition : public ::testing::Test {
protected:
    void SetUp() override { Load(64); }

    void Load(int animations) {
        for (int k = 0; k < 7; ++k)
            for (int i = 0; i < kItems[k]; ++i)
                if (!(k == 5 && i == 0)) archive.AddPicture(SpriteName(k, i), ItemSprite(k, i));
        // The option strip: 6 x 2, anchor at its top-left.
        archive.AddSprite(SpriteName(5, 0), 6, 2, ItemColour(5, 0));
        archive.AddTable("e/element", Elements());
        archive.AddTable("e/action_set", ActionSets(), DataForm::Binary);
        archive.AddTable("e/animation", Animations(animations));
        archive.AddTable("e/hair", PaletteTable(kHairRows, 3));
        archive.AddTable("e/eye", PaletteTable(kEyeRows, 2));
        archive.AddTable("e/skin", PaletteTable(kSkinRows, 3));
        archive.Install();
        db.LoadElements("e/element");
        db.LoadActionSets("e/action_set");
        db.LoadAnimations("e/animation");
        db.hairPalette->Load("e/hair");
        db.eyePalette->Load("e/eye");
        db.skinPalette->Load("e/skin");
    }

    // Equipment: hair 1, face 2, colours 0, headgear 1, middle 0, cloth 1, option 0.
    std::vector<int32> Equipment(int weapon) { return {1, 2, 0, 0, 0, 1, 0, 1, 0, 0, weapon}; }

    Image* Frame(const AvatarSpriteSet& set, int slot, int frame = 0) {
        const AvatarAnimationSlot* s = set.Slot(slot);
        if (s == nullptr || frame >= s->frameCount) return nullptr;
        return set.pairs[s->frames[frame]]->image;
    }
    int PoseOf(const AvatarSpriteSet& set, int slot) { return set.pairs[set.Slot(slot)->frames[0]]->poseId; }
    uint32_t At(Image* image, int x, int y) { return AvatarImages::Pixel(image, x, y); }
    // The item colour found at a layer's spot (the sprite's columns 4-5).
    uint32_t ItemAt(Image* image, const char* slot) {
        for (const Spot& s : kSpots)
            if (std::string(s.slot) == slot) return At(image, s.x + 4, s.y + 1);
        return 0;
    }

    AvatarImages gfx;
    AvatarArchive archive;
    AvatarDatabase db;
};

TEST_F(Composition, EachLayerDrawsTheEquippedItemAtItsPlace) {
    AvatarSpriteSet set;
    std::vector<int32> eq = Equipment(3);
    eq[kEquipOption] = -1;  // a negative item draws nothing
    db.BuildSpriteSet(0, eq.data(), &set, 2);
    Image* frame = Frame(set, 0);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(128, frame->GetWidth());
    EXPECT_EQ(128, frame->GetHeight());
    EXPECT_EQ(ItemColour(0, 1), ItemAt(frame, "headgear"));
    EXPECT_EQ(ItemColour(1, 0), ItemAt(frame, "middle_headgear"));
    EXPECT_EQ(ItemColour(2, 2), ItemAt(frame, "face"));
    EXPECT_EQ(ItemColour(3, 1), ItemAt(frame, "hair"));
    EXPECT_EQ(ItemColour(4, 1), ItemAt(frame, "cloth"));
    EXPECT_EQ(ItemColour(6, 3), ItemAt(frame, "weapon"));
    // Outside every layer the frame stays fully transparent.
    EXPECT_EQ(0u, At(frame, 120, 120) >> 24);
    EXPECT_EQ(0u, At(frame, 6, 0) >> 24);
    // Six 6 x 4 sprites; the layers without a cell or item add nothing.
    EXPECT_EQ(6 * 24, AvatarImages::OpaqueCount(frame));
}

TEST_F(Composition, RotatedLayerTurnsAboutItsAnchor) {
    AvatarSpriteSet set;
    std::vector<int32> eq = Equipment(0);
    db.BuildSpriteSet(0, eq.data(), &set, 0);
    Image* frame = Frame(set, 0);
    ASSERT_NE(nullptr, frame);
    // The 6 x 2 strip turned counter-clockwise stands up from the anchor:
    // x 60..61, y 55..60.
    EXPECT_EQ(ItemColour(5, 0), At(frame, kOptionX + 1, kOptionY - 3));
    EXPECT_EQ(0u, At(frame, kOptionX + 4, kOptionY + 1) >> 24);  // where it would lie unturned
}

TEST_F(Composition, FixedFacesAndClothInTheirSlots) {
    struct Case {
        int kind, slot, face, cloth;
    } cases[] = {
        {0, 0, 2, 1}, {0, 27, 1, 1}, {1, 27, 4, 1}, {0, 28, 0, 1}, {1, 28, 3, 1},
        {0, 30, 0, 1}, {1, 30, 3, 1}, {0, 39, 0, 0}, {1, 39, 0, 0}, {1, 34, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " slot " + std::to_string(c.slot));
        AvatarSpriteSet set;
        std::vector<int32> eq = Equipment(0);
        db.BuildSpriteSet(c.kind, eq.data(), &set, 2);
        Image* frame = Frame(set, c.slot);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(ItemColour(2, c.face), ItemAt(frame, "face"));
        EXPECT_EQ(ItemColour(4, c.cloth), ItemAt(frame, "cloth"));
    }
}

// Animation ids of the slots by weapon id; 64 = none.
TEST_F(Composition, WeaponIdChoosesTheCategoryAnimations) {
    struct Case {
        int weapon;
        int stand, idle, walk, attack, hurt, ride, dead;
    } cases[] = {
        {0, 48, 18, 43, 0, 33, 38, 63},  {5, 48, 18, 43, 0, 33, 38, 63},   {6, 51, 19, 44, 3, 34, 39, 63},
        {7, 51, 19, 44, 3, 34, 39, 63},  {8, 54, 20, 45, 6, 35, 40, 63},   {9, 57, 21, 46, 9, 36, 41, 63},
        {10, 60, 22, 47, 15, 37, 42, 63}, {11, 64, 64, 64, 64, 64, 64, 63}, {-1, 64, 64, 64, 64, 64, 64, 63},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("weapon " + std::to_string(c.weapon));
        AvatarSpriteSet set;
        std::vector<int32> eq = Equipment(c.weapon);
        db.BuildSpriteSet(0, eq.data(), &set, 2);
        const int slots[7] = {0, 27, 29, 31, 34, 37, 39};
        const int ids[7] = {c.stand, c.idle, c.walk, c.attack, c.hurt, c.ride, c.dead};
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(ids[i], set.Slot(slots[i])->actionId) << "slot " << slots[i];
            // Animation a shows pose a (walk: poses 43..45 from its own id).
            if (ids[i] < 64) {
                EXPECT_EQ(ids[i], PoseOf(set, slots[i])) << "slot " << slots[i];
            } else {
                EXPECT_EQ(0, set.Slot(slots[i])->frameCount) << "slot " << slots[i];
            }
        }
        EXPECT_EQ(64, set.Slot(3)->actionId);  // the unanimated stand variants
        if (c.weapon >= 0 && c.weapon <= 10) {
            // The drawn weapon is the item of the weapon id.
            EXPECT_EQ(ItemColour(6, c.weapon), ItemAt(Frame(set, 0), "weapon"));
        }
    }
}

TEST_F(Composition, ModesFillOnlyTheirSlots) {
    struct Case {
        int mode;
        std::vector<int> filled;
    } cases[] = {{0, {0, 27}}, {1, {0, 27, 29}}, {3, {}}};
    for (const Case& c : cases) {
        AvatarSpriteSet set;
        std::vector<int32> eq = Equipment(0);
        db.BuildSpriteSet(0, eq.data(), &set, c.mode);
        int filled = 0;
        for (int s = 0; s < AvatarSpriteSet::kSlots; ++s)
            if (set.Slot(s)->frameCount > 0) ++filled;
        EXPECT_EQ(static_cast<int>(c.filled.size()), filled) << "mode " << c.mode;
        for (int s : c.filled) EXPECT_GT(set.Slot(s)->frameCount, 0) << "mode " << c.mode << " slot " << s;
    }
}

TEST_F(Composition, PalettesRecolourFaceHairAndCloth) {
    AvatarSpriteSet set;
    std::vector<int32> eq = Equipment(0);
    eq[kEquipHairColour] = 2;
    eq[kEquipEyeColour] = 1;
    eq[kEquipSkinColour] = 1;
    db.BuildSpriteSet(0, eq.data(), &set, 0);
    Image* f = Frame(set, 0);
    ASSERT_NE(nullptr, f);
    EXPECT_EQ(0xFF000000u | kEyeRows[1], At(f, 20, 1));   // face: eye palette
    EXPECT_EQ(0xFF000000u | kSkinRows[1], At(f, 22, 1));  // then the skin palette
    EXPECT_EQ(0xFF000000u | kHairRows[2], At(f, 30, 1));  // hair palette
    EXPECT_EQ(0xFF000000u | kSkinRows[1], At(f, 40, 1));  // cloth: skin palette
    EXPECT_EQ(ItemColour(4, 1), At(f, 44, 1));            // colours not in row 0 stay
    // Headgear is never recoloured, and rows beyond a palette change nothing.
    AvatarSpriteSet plain;
    eq[kEquipHairColour] = 9;
    eq[kEquipSkinColour] = 0;
    db.BuildSpriteSet(0, eq.data(), &plain, 0);
    EXPECT_EQ(0xFF000000u | kHairBase, At(Frame(plain, 0), 30, 1));
    EXPECT_EQ(0xFF000000u | kSkinBase, At(Frame(plain, 0), 40, 1));
}

TEST_F(Composition, AvatarsSharingAnItemKeepTheirOwnColours) {
    std::vector<int32> red = Equipment(0), blue = Equipment(0), none = Equipment(0);
    red[kEquipHairColour] = 1;
    blue[kEquipHairColour] = 2;
    AvatarSpriteSet a, b, c;
    db.BuildSpriteSet(0, red.data(), &a, 0);
    db.BuildSpriteSet(0, blue.data(), &b, 0);
    db.BuildSpriteSet(0, none.data(), &c, 0);
    EXPECT_EQ(0xFF000000u | kHairRows[1], At(Frame(a, 0), 30, 1));
    EXPECT_EQ(0xFF000000u | kHairRows[2], At(Frame(b, 0), 30, 1));
    EXPECT_EQ(0xFF000000u | kHairBase, At(Frame(c, 0), 30, 1));
    // The cached sprite itself keeps its stored colours.
    Image* cached = db.elements->GetSprite(3, 1, 0, 0);
    ASSERT_NE(nullptr, cached);
    EXPECT_EQ(0xFF000000u | kHairBase, At(cached, 0, 0));
}

TEST_F(Composition, FramesArePairedInSlotOrderAndTheClockStartsFromTheFirst) {
    AvatarSpriteSet set;
    std::vector<int32> eq = Equipment(0);
    db.BuildSpriteSet(0, eq.data(), &set, 2);
    // 16 animated slots, the walk (slots 29 and 35) with 3 frames each:
    // composed per slot.
    EXPECT_EQ(14 + 2 * 3, set.pairCount);
    EXPECT_EQ(0, set.Slot(0)->frames[0]);
    EXPECT_EQ(set.Slot(29)->frames[2] + 1, set.Slot(30)->frames[0]);
    EXPECT_NE(set.pairs[set.Slot(29)->frames[0]]->image, set.pairs[set.Slot(35)->frames[0]]->image);
    EXPECT_EQ(100, set.Slot(29)->times[1]);
    // Slot 0 shows animation 48 for 148 ms: hold ceil(148 / 30).
    EXPECT_EQ(5, set.hold);
    EXPECT_EQ(0, set.tick);
    EXPECT_EQ(14 + 6, gfx.images.Count(2));
}

TEST_F(Composition, ClockHoldsEachFrameByThePreviousFramesTime) {
    AvatarSpriteSet set;
    std::vector<int32> eq = Equipment(0);
    db.BuildSpriteSet(0, eq.data(), &set, 2);
    set.SetAnimation(29);  // 40, 100, 60 ms
    set.hold = 0;
    std::vector<int> frames, wraps;
    for (int i = 0; i < 9; ++i) {
        wraps.push_back(set.Advance());
        frames.push_back(set.currentFrame);
    }
    // Leaving frame 0 (40 ms) holds 1 update, frame 1 (100 ms) 2, frame 2 (60 ms) 2.
    EXPECT_EQ((std::vector<int>{1, 1, 2, 2, 2, 0, 0, 0, 1}), frames);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 1, 0, 0, 0}), wraps);
    // An animation without frames wraps at once.
    set.SetAnimation(5);
    EXPECT_EQ(1, set.Advance());
    EXPECT_EQ(nullptr, set.CurrentImage());
}

TEST_F(Composition, SpriteCacheFlushForgetsAndReloads) {
    Image* first = db.elements->GetSprite(3, 0, 0, 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, db.elements->GetSprite(3, 0, 0, 0));
    EXPECT_EQ(1, gfx.images.Count(0));
    db.FlushSpriteCache();
    EXPECT_EQ(0, gfx.images.Count(0));
    EXPECT_EQ(nullptr, db.elements->kinds[3][0].cells[0].sprite);
    EXPECT_NE(nullptr, db.elements->GetSprite(3, 0, 0, 0));
    // No such cell, item or kind.
    EXPECT_EQ(nullptr, db.elements->GetSprite(3, -1, 0, 0));
    EXPECT_EQ(nullptr, db.elements->GetSprite(3, 2, 0, 0));
    EXPECT_EQ(nullptr, db.elements->GetSprite(3, 0, 0, 1));
    EXPECT_EQ(nullptr, db.elements->GetSprite(7, 0, 0, 0));
}

TEST_F(Composition, PreparedSetsKeepOtherAvatarsFrames) {
    std::vector<int32> eq = Equipment(0);
    AvatarSpriteSet first, second;
    first.Init();
    db.BuildSpriteSet(0, eq.data(), &first, 0);
    second.Init();  // an avatar prepares its set, then builds it
    db.BuildSpriteSet(0, eq.data(), &second, 0);
    EXPECT_EQ(4, gfx.images.Count(2));
    EXPECT_EQ(ItemColour(6, 0), ItemAt(Frame(first, 0), "weapon"));
    // Releasing a set gives back the whole group: avatars go all together.
    second.Release();
    EXPECT_EQ(0, gfx.images.Count(2));
    EXPECT_EQ(nullptr, second.Slot(0));
}

TEST(SpriteSet, PairListGrowsBySixtyFour) {
    AvatarSpriteSet set;
    set.Init();
    EXPECT_EQ(128, set.pairCapacity);
    for (int i = 0; i < 129; ++i) set.AddPair(i, nullptr);
    EXPECT_EQ(192, set.pairCapacity);
    EXPECT_EQ(128, set.pairs[128]->poseId);
    EXPECT_EQ(0, set.pairs[0]->poseId);
}

class ShortAnimationTable : public Composition {
protected:
    void SetUp() override { Load(40); }
};

TEST_F(ShortAnimationTable, SlotsBeyondTheTableGetNoFrames) {
    AvatarSpriteSet set;
    std::vector<int32> eq = Equipment(0);
    db.BuildSpriteSet(0, eq.data(), &set, 2);
    EXPECT_EQ(48, set.Slot(0)->actionId);
    EXPECT_EQ(0, set.Slot(0)->frameCount);
    EXPECT_EQ(0, set.Slot(39)->frameCount);
    EXPECT_EQ(1, set.Slot(27)->frameCount);  // animation 18
    EXPECT_EQ(0, set.hold);
}

}  // namespace

// The avatars' demo content: the element sprites (drawn here), the element,
// pose, animation, palette and launch tables, the avatar sounds and the
// avatar parameter records, one per combatant of the demo battle setup plus a
// launcher, so that every weapon category has its poses.
//
// Frames are 128 x 128 with the feet at (64, 115), the avatar facing left.
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tools/common/game_layouts.h"
#include "tools/common/image_encoders.h"
#include "tools/common/table_layouts.h"
#include "tools/common/wav_writer.h"
#include "tools/zarkel_demo/demo_content.h"

namespace {

using V = TableValue;
using S = TableSlot;

// Shorthand for the table builders below. The slot fixes the width of the written field, so
// changing it changes the binary form.
V N(S slot, int64_t v) { return V::Number(slot, v); }

// Base colours of the sprites: row 0 of the palettes.
const uint32_t kHairBase[2] = {0x604020, 0x80582C};
const uint32_t kEyeBase[1] = {0x203060};
const uint32_t kSkinBase[2] = {0xF0C8A0, 0xD0A880};
// The outline colour appears in no palette row, unlike the hair, eye and skin base colours.
const uint32_t kOutline = 0x281E18;

// The colour constants are plain 0xRRGGBB; without the alpha byte set here they would be stored as
// fully transparent pixels.
uint32_t Opaque(uint32_t rgb) { return 0xFF000000u | rgb; }

// Overwrites without blending and clips to the picture, so the order of the calls decides what
// stays visible and a shape may reach past the edge.
void FillRect(Picture& p, int x, int y, int w, int h, uint32_t rgb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (i >= 0 && j >= 0 && i < p.width && j < p.height) p.At(i, j) = Opaque(rgb);
}

void FillDisc(Picture& p, double cx, double cy, double r, uint32_t rgb) {
    for (int j = 0; j < p.height; ++j)
        for (int i = 0; i < p.width; ++i) {
            // Measures from the pixel's centre. For the 18 x 18 face with centre 9 and radius 9,
            // pixel (0, 9) gives 72.25 + 0.25, within 81, while the corner (0, 0) gives 144.5 and
            // stays transparent.
            double dx = i + 0.5 - cx, dy = j + 0.5 - cy;
            if (dx * dx + dy * dy <= r * r) p.At(i, j) = Opaque(rgb);
        }
}

// A picture of `w` x `h`, fully transparent.
Picture Blank(int w, int h) { return Picture(w, h, 0x00000000u); }

// --- element sprites ------------------------------------------------------------

const uint32_t kClothColours[3] = {0x3060A0, 0xA03030, 0x407040};

// The outline is a 14 x 20 block and the cloth covers all of it but a one-pixel rim, so the
// outline has to be drawn first.
Picture Torso(int item) {
    Picture p = Blank(16, 20);
    FillRect(p, 1, 0, 14, 20, kOutline);
    FillRect(p, 2, 1, 12, 18, kClothColours[item % 3]);
    FillRect(p, 6, 1, 4, 3, kSkinBase[0]);  // neck
    FillRect(p, 2, 15, 12, 2, 0x302010);    // belt
    return p;
}

// The sleeve takes rows 0 to 11 and the hand rows 12 to 15. The arm hangs straight down here;
// poses turn it through the layer rotation.
Picture Arm(int item) {
    Picture p = Blank(6, 16);
    FillRect(p, 0, 0, 6, 12, kClothColours[item % 3]);
    FillRect(p, 1, 12, 4, 4, kSkinBase[0]);  // hand
    FillRect(p, 1, 15, 4, 1, kSkinBase[1]);
    return p;
}

// 14 rows high, which is the distance from the hip at y = 101 in PoseLayers to the feet at y =
// 115.
Picture Leg(int item) {
    Picture p = Blank(6, 14);
    FillRect(p, 0, 0, 6, 10, item % 3 == 1 ? 0x402820 : 0x303848);
    FillRect(p, 0, 10, 6, 4, 0x201810);  // boot
    return p;
}

// Faces look left: eye on the left side. Item 1 and 4 smile (idle), 3 hurts.
Picture Face(int item) {
    // Two discs, one pixel apart in radius, leave a thin outline round the skin. The features are
    // painted over them afterwards.
    Picture p = Blank(18, 18);
    FillDisc(p, 9, 9, 9, kOutline);
    FillDisc(p, 9, 9, 8, kSkinBase[0]);
    FillRect(p, 12, 6, 4, 8, kSkinBase[1]);  // shaded back of the head
    if (item == 3) {
        FillRect(p, 3, 7, 4, 1, kEyeBase[0]);  // squint
        FillRect(p, 4, 12, 4, 2, 0x802020);
    } else {
        FillRect(p, 4, 6, 3, 3, kEyeBase[0]);
        FillRect(p, 4, 6, 1, 1, 0xFFFFFF);
        // The smiling items get a mouth five pixels wide instead of three. Items 2 and 4 also get
        // a brow, so item 4 combines both marks.
        FillRect(p, 3, 12, item == 1 || item == 4 ? 5 : 3, 1, 0x803030);
        if (item == 2 || item == 4) FillRect(p, 2, 4, 5, 1, kHairBase[1]);  // brow
    }
    return p;
}

// Hair: (0, 0) behind the head, (0, 1) the fringe in front.
Picture HairBack(int item) {
    // The main disc is centred on (12, 10), which is also the anchor ElementKinds gives this cell,
    // so the hair turns about its own centre.
    Picture p = Blank(22, 24);
    FillDisc(p, 12, 10, 10, kHairBase[0]);
    if (item == 1) FillRect(p, 12, 10, 10, 14, kHairBase[0]);  // long hair
    if (item == 2) FillDisc(p, 19, 6, 4, kHairBase[1]);       // bun
    return p;
}

// Uses the lighter hair tone for the fringe and the darker one for the top two rows; both are
// palette base colours.
Picture HairFront(int item) {
    Picture p = Blank(20, 8);
    FillRect(p, 2, 2, 16, 6, kHairBase[1]);
    FillRect(p, 4, 0, 14, 2, kHairBase[0]);
    if (item == 2) FillRect(p, 0, 4, 4, 4, kHairBase[1]);
    return p;
}

Picture Headgear(int item) {
    Picture p = Blank(24, 12);
    if (item == 0) {  // cap
        FillRect(p, 4, 4, 16, 8, 0x2050C0);
        FillRect(p, 0, 9, 8, 3, 0x2050C0);
    } else if (item == 1) {  // pointed hat
        // Row j is 2 * j + 1 pixels wide around column 12: one pixel at the tip, and columns 1 to
        // 23 in row 11, which just fits the 24-pixel width.
        for (int j = 0; j < 12; ++j) FillRect(p, 12 - j, j, 2 * j + 1, 1, 0x603090);
    } else {  // helmet
        FillRect(p, 2, 2, 20, 10, 0x909098);
        FillRect(p, 2, 2, 20, 1, 0xD0D0D8);
    }
    return p;
}

Picture MiddleHeadgear(int item) {
    Picture p = Blank(20, 5);
    FillRect(p, 0, 1, 20, 3, item == 0 ? 0x202020 : 0xC0A030);  // band or goggles
    // The lens is five rows high against three for the band, so it stands out above and below.
    if (item == 1) {
        FillRect(p, 2, 0, 5, 5, 0x60A0E0);
    }
    return p;
}

Picture Option(int item) {
    Picture p = Blank(16, 28);
    if (item == 0) {  // cape
        FillRect(p, 2, 0, 12, 28, 0x802040);
        FillRect(p, 0, 20, 16, 8, 0x802040);
    } else {  // backpack
        FillRect(p, 2, 6, 12, 14, 0x806030);
        FillRect(p, 2, 6, 12, 2, 0x503818);
    }
    return p;
}

// Weapons, held at the grip (the anchor) pointing up-left, the direction of
// an aim of 135 degrees before rotation.
struct WeaponArt {
    const char* name;
    // The grip is given in sprite pixels and becomes the anchor of the weapon's cell.
    int width, height, gripX, gripY;
};
// The index is the weapon id. Weapon() picks the drawing by id range (0-5 staffs, 6-7 wands, 8
// stone, 9 bow, 10 launcher), so adding or moving an entry means changing those ranges and the
// loop limit in ElementKinds too.
const WeaponArt kWeapons[11] = {
    {"oak staff", 8, 40, 4, 30},     {"ash staff", 8, 40, 4, 30},   {"ember staff", 8, 40, 4, 30},
    {"frost staff", 8, 40, 4, 30},   {"storm staff", 8, 40, 4, 30}, {"thorn staff", 8, 40, 4, 30},
    {"birch wand", 6, 20, 3, 16},    {"star wand", 6, 20, 3, 16},   {"stone", 12, 12, 6, 6},
    {"short bow", 14, 34, 10, 17},   {"launcher", 36, 12, 20, 8},
};
// Indexed by weapon id, for the staffs and wands only; ids from 8 on must not reach it.
const uint32_t kGemColours[8] = {0x40C040, 0xC0C040, 0xE06020, 0x60C0F0, 0xC060F0, 0x80E080, 0xF0F0A0, 0xF0A0F0};

Picture Weapon(int id) {
    const WeaponArt& a = kWeapons[id];
    Picture p = Blank(a.width, a.height);
    if (id <= 5) {
        FillRect(p, 3, 6, 2, 34, 0x805020);
        FillDisc(p, 4, 4, 4, kGemColours[id]);
    } else if (id <= 7) {
        FillRect(p, 2, 4, 2, 16, 0xE0D0B0);
        FillDisc(p, 3, 3, 3, kGemColours[id]);
    } else if (id == 8) {
        FillDisc(p, 6, 6, 6, 0x707070);
        FillDisc(p, 4, 4, 2, 0xA0A0A0);
    } else if (id == 9) {
        // Draws the bow as a parabola that bulges to the left: x is 10 at the top row, where t =
        // -1, falls to 2 at row 17 and is back at 9 in the last row, next to the string in column
        // 11.
        for (int j = 0; j < a.height; ++j) {
            double t = (j - 17.0) / 17.0;
            int x = static_cast<int>(2 + 8 * (t * t));
            FillRect(p, x, j, 2, 1, 0x805020);
        }
        FillRect(p, 11, 0, 1, a.height, 0xE0E0E0);  // string
    } else {
        FillRect(p, 0, 2, 36, 8, 0x405040);
        FillRect(p, 0, 1, 4, 10, 0x202820);
        FillRect(p, 18, 8, 4, 4, 0x302010);  // grip
    }
    return p;
}

// --- element table --------------------------------------------------------------

struct Cell {
    // An empty name marks a grid place without a picture; ElementValues writes it as "-".
    std::string sprite;  // file name without extension, "" = none
    int ax = 0, ay = 0;
};
struct Item {
    std::string name;
    // Stored row by row. The table holds the grid size but no cell count, so there must be exactly
    // rows * columns entries, empty ones included.
    std::vector<Cell> cells;  // rows x columns
};
struct Kind {
    // The text after the two-character prefix must equal the slot name used in PoseLayers:
    // "04cloth" here goes with "cloth" there.
    std::string name;  // two characters of prefix + slot name
    int rows, columns;
    std::vector<Item> items;
};

struct Sprite {
    std::string file;  // with extension
    Picture picture;
};

// Kind "hair", item 1, row 0, column 1 gives "0-avatar/hair01_0001".
std::string CellName(const std::string& kind, int item, int row, int column) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "0-avatar/%s%02d_%02d%02d", kind.c_str(), item, row, column);
    return buf;
}

// The sprites go out as TGA, the hair as PSD, so both alpha formats are read.
void AddCell(Item& item, std::vector<Sprite>& sprites, const std::string& kind, int index, int row, int column,
             Picture picture, int ax, int ay, bool psd = false) {
    // The same name goes to the file, with an extension, and to the cell, without one. Row and
    // column only shape that name; the place in the grid comes from the order of the calls, so
    // cells must be added row by row.
    std::string name = CellName(kind, index, row, column);
    sprites.push_back({name + (psd ? ".psd" : ".tga"), std::move(picture)});
    item.cells.push_back({name, ax, ay});
}

// Returns the seven kinds and, as a side effect, appends each drawn picture to `sprites` for the
// caller to write out. An item's position in its list is the number by which the looks in Records
// select it.
std::vector<Kind> ElementKinds(std::vector<Sprite>& sprites) {
    std::vector<Kind> kinds;
    {
        Kind k{"00headgear", 1, 1, {}};
        const char* names[3] = {"cap", "pointed hat", "helmet"};
        for (int i = 0; i < 3; ++i) {
            Item it{names[i], {}};
            // The anchor is the sprite pixel that a pose layer's position refers to. For headgear
            // it is the middle of the bottom row, so hats of different shapes sit on the head
            // alike.
            AddCell(it, sprites, "headgear", i, 0, 0, Headgear(i), 12, 11);
            // Copies the item, so its cells have to be added before this line.
            k.items.push_back(it);
        }
        kinds.push_back(k);
    }
    {
        Kind k{"01middle_headgear", 1, 1, {}};
        const char* names[2] = {"headband", "goggles"};
        for (int i = 0; i < 2; ++i) {
            Item it{names[i], {}};
            // The file prefix is "mhead" while the slot is "middle_headgear"; the two names are
            // independent.
            AddCell(it, sprites, "mhead", i, 0, 0, MiddleHeadgear(i), 10, 2);
            k.items.push_back(it);
        }
        kinds.push_back(k);
    }
    {
        Kind k{"02face", 1, 1, {}};
        const char* names[5] = {"plain", "smile", "stern", "hurt", "grin"};
        for (int i = 0; i < 5; ++i) {
            Item it{names[i], {}};
            AddCell(it, sprites, "face", i, 0, 0, Face(i), 9, 9);
            k.items.push_back(it);
        }
        kinds.push_back(k);
    }
    {
        // Grid 1 x 3: back, fringe, and an unused cell ("-") to show it stays empty.
        Kind k{"03hair", 1, 3, {}};
        const char* names[3] = {"short", "long", "bun"};
        for (int i = 0; i < 3; ++i) {
            Item it{names[i], {}};
            AddCell(it, sprites, "hair", i, 0, 0, HairBack(i), 12, 10, true);
            AddCell(it, sprites, "hair", i, 0, 1, HairFront(i), 10, 6, true);
            // Fills the third place of the 1 x 3 grid. Without it the next item's name would stand
            // where the table's grid size promises a cell.
            it.cells.push_back({"", 0, 0});
            k.items.push_back(it);
        }
        kinds.push_back(k);
    }
    {
        // Grid 2 x 2: torso, arm; leg, and no fourth piece.
        Kind k{"04cloth", 2, 2, {}};
        const char* names[3] = {"blue tunic", "red coat", "green vest"};
        for (int i = 0; i < 3; ++i) {
            Item it{names[i], {}};
            AddCell(it, sprites, "cloth", i, 0, 0, Torso(i), 8, 10);
            // Anchored near the top of the sleeve, so a turned arm swings from the shoulder and
            // not about its middle.
            AddCell(it, sprites, "cloth", i, 0, 1, Arm(i), 3, 1);
            // One leg sprite serves for both legs; PoseLayers places it twice.
            AddCell(it, sprites, "cloth", i, 1, 0, Leg(i), 3, 0);
            it.cells.push_back({"", 0, 0});
            k.items.push_back(it);
        }
        kinds.push_back(k);
    }
    {
        Kind k{"05option", 1, 1, {}};
        const char* names[2] = {"cape", "backpack"};
        for (int i = 0; i < 2; ++i) {
            Item it{names[i], {}};
            AddCell(it, sprites, "option", i, 0, 0, Option(i), 8, 0);
            k.items.push_back(it);
        }
        kinds.push_back(k);
    }
    {
        Kind k{"06weapon", 1, 1, {}};
        for (int i = 0; i < 11; ++i) {
            Item it{kWeapons[i].name, {}};
            // With the grip as the anchor, a turning weapon stays in the hand.
            AddCell(it, sprites, "weapon", i, 0, 0, Weapon(i), kWeapons[i].gripX, kWeapons[i].gripY);
            k.items.push_back(it);
        }
        kinds.push_back(k);
    }
    return kinds;
}

// Flattens the kinds in reading order: the kind count, then per kind its name, item count, rows
// and columns, then per item its name and one line of name and anchor for each cell.
std::vector<V> ElementValues(const std::vector<Kind>& kinds) {
    std::vector<V> v;
    v.push_back(N(S::U16, static_cast<int64_t>(kinds.size())).EndLine());
    for (const Kind& k : kinds) {
        v.push_back(V::Text(k.name));
        v.push_back(N(S::U16, static_cast<int64_t>(k.items.size())));
        v.push_back(N(S::U16, k.rows));
        v.push_back(N(S::U16, k.columns).EndLine());
        for (const Item& it : k.items) {
            v.push_back(V::Text(it.name).EndLine());
            for (const Cell& c : it.cells) {
                v.push_back(V::Text(c.sprite.empty() ? "-" : c.sprite));
                v.push_back(N(S::U16, c.ax));
                v.push_back(N(S::U16, c.ay).EndLine());
            }
        }
    }
    return v;
}

// --- poses ------------------------------------------------------------------------

struct Layer {
    const char* slot;  // slot name; written with a two-character prefix
    // The position is where the sprite's anchor lands in the 128 x 128 frame; rotation is in
    // degrees.
    int row, column, x, y, rotation;
};

enum class Action { Attack1, Attack2, ThrowAttack, ActingNormal, WalkInjure, ActingInjure, Damage, Jump, Move, Stand, Grave };

// The defaults describe an upright figure at rest, so ShapeOf sets just the fields an action
// changes.
struct PoseShape {
    int bob = 0;         // body offset, pixels down
    int swing = 0;       // legs apart, pixels
    int armTurn = 0;     // arm and weapon turn, degrees counter-clockwise
    int bodyTurn = 0;    // torso and head tilt
    bool lying = false;  // the graveyard pose
};

// Frames count from 0. The walk tables have six entries, so Move and WalkInjure accept frames 0 to
// 5 only.
PoseShape ShapeOf(Action action, int frame) {
    static const int walkSwing[6] = {-3, -1, 1, 3, 1, -1};
    static const int walkBob[6] = {0, 1, 0, 0, 1, 0};
    PoseShape s;
    switch (action) {
        // The arm goes from -15 to -90 degrees over six frames, and Attack2 carries on from there,
        // from -75 back to 0, so the two series join without a jump.
        case Action::Attack1: s.armTurn = -15 * (frame + 1); break;    // winding up and striking
        case Action::Attack2: s.armTurn = -90 + 15 * (frame + 1); break;  // recovering
        // Raises the arm to 30, 60 and 90 degrees, then brings it down through 50 and 10 to -30.
        case Action::ThrowAttack: s.armTurn = frame < 3 ? 30 * (frame + 1) : 90 - 40 * (frame - 2); break;
        case Action::ActingNormal: s.bob = frame % 3 == 1 ? 1 : 0; s.armTurn = frame >= 3 ? 10 : 0; break;
        // The integer division rounds towards zero, so the swings -3, -1, 1, 3, 1, -1 become -1,
        // 0, 0, 1, 0, 0: a shuffle in place of full steps.
        case Action::WalkInjure: s.swing = walkSwing[frame] / 2; s.bob = 2; s.bodyTurn = -8; break;
        case Action::ActingInjure: s.bob = 2 + frame % 2; s.bodyTurn = -10; break;
        case Action::Damage: s.bodyTurn = 12 - 2 * frame; s.bob = 1; s.armTurn = 30; break;
        case Action::Jump: s.swing = 4; s.bob = -3; s.armTurn = 45; break;
        case Action::Move: s.swing = walkSwing[frame]; s.bob = walkBob[frame]; break;
        case Action::Stand: s.bob = 0; s.bodyTurn = frame == 1 ? 5 : frame == 2 ? -5 : 0; break;
        case Action::Grave: s.lying = true; break;
    }
    return s;
}

// Layers are listed from back to front, with the back hair ahead of the face and the fringe after
// it. Reordering them changes which part covers which.
std::vector<Layer> PoseLayers(Action action, int frame) {
    PoseShape s = ShapeOf(action, frame);
    std::vector<Layer> l;
    if (s.lying) {
        // Lying on the ground, head to the left.
        l.push_back({"cloth", 1, 0, 84, 110, 90});
        l.push_back({"cloth", 0, 0, 70, 108, 90});
        l.push_back({"hair", 0, 0, 50, 108, 90});
        l.push_back({"face", 0, 0, 52, 106, 90});
        l.push_back({"cloth", 0, 1, 66, 104, 90});
        return l;
    }
    // The heights fit the sprites' sizes and anchors: the face covers rows 63 to 80, the torso 81
    // to 100 and the legs 101 to 114, just above the feet line at 115. A change to one sprite's
    // height or anchor needs a matching change here.
    int hip = 101 + s.bob, chest = 91 + s.bob, head = 72 + s.bob;
    l.push_back({"option", 0, 0, 70, chest - 8, s.bodyTurn});
    l.push_back({"hair", 0, 0, 66, head, s.bodyTurn});
    // The two legs move in opposite directions: swing 3 puts them at x = 69 and 58, swing -3 at 63
    // and 64. They take no body turn, so only the upper body tilts.
    l.push_back({"cloth", 1, 0, 66 + s.swing, hip, 0});
    l.push_back({"cloth", 1, 0, 61 - s.swing, hip, 0});
    l.push_back({"cloth", 0, 0, 64, chest, s.bodyTurn});
    l.push_back({"face", 0, 0, 63, head, s.bodyTurn});
    l.push_back({"hair", 0, 1, 63, head - 4, s.bodyTurn});
    l.push_back({"middle_headgear", 0, 0, 63, head - 4, s.bodyTurn});
    l.push_back({"headgear", 0, 0, 64, head - 7, s.bodyTurn});
    // The weapon comes before the arm so that the hand covers the grip, and both take the same
    // turn to stay together.
    l.push_back({"weapon", 0, 0, 56, chest + 2, s.armTurn});
    l.push_back({"cloth", 0, 1, 60, chest - 8, s.armTurn});
    return l;
}

struct Pose {
    std::string name;
    std::vector<Layer> layers;
};

// Builds 237 poses: 66 for attacks, 120 for the four six-frame groups, 5 jumps, 30 walking, 15
// standing and the graveyard. Animations() refers to them by name, so the spelling here and there
// must agree.
std::vector<Pose> Poses() {
    std::vector<Pose> poses;
    auto add = [&](const std::string& name, Action a, int frame) { poses.push_back({name, PoseLayers(a, frame)}); };
    const char* const attackWords[6] = {"launcher", "gun", "bow", "throw", "wand", "staff"};
    for (const char* w : attackWords) {
        // Throwing has one series of six frames, named without a part number, where the other
        // words have two series of six.
        if (std::string(w) == "throw") {
            for (int f = 0; f < 6; ++f) add("throw_attack0" + std::to_string(f + 1), Action::ThrowAttack, f);
            continue;
        }
        for (int f = 0; f < 6; ++f) add(std::string(w) + "_attack01_" + std::to_string(f + 1), Action::Attack1, f);
        for (int f = 0; f < 6; ++f) add(std::string(w) + "_attack02_" + std::to_string(f + 1), Action::Attack2, f);
    }
    // No "wand" here: the wand has attack poses only and borrows the staff's for the rest, as
    // kBodyWord shows.
    const char* const words[5] = {"launcher", "gun", "bow", "throw", "staff"};
    struct Group {
        const char* suffix;
        Action action;
        int frames;
    };
    const Group groups[] = {{"_acting_normal0", Action::ActingNormal, 6}, {"_walk_injure0", Action::WalkInjure, 6},
                            {"_acting_injure0", Action::ActingInjure, 6}, {"_damage0", Action::Damage, 6}};
    for (const Group& g : groups)
        for (const char* w : words)
            for (int f = 0; f < g.frames; ++f) add(std::string(w) + g.suffix + std::to_string(f + 1), g.action, f);
    for (const char* w : words) add(std::string(w) + "_jump", Action::Jump, 0);
    for (const char* w : words)
        for (int f = 0; f < 6; ++f) add(std::string(w) + "_move_normal0" + std::to_string(f + 1), Action::Move, f);
    for (const char* w : words)
        for (int f = 0; f < 3; ++f) add(std::string(w) + "_stand0" + std::to_string(f + 1), Action::Stand, f);
    add("graveyard", Action::Grave, 0);
    return poses;
}

std::vector<V> ActionSetValues(const std::vector<Pose>& poses) {
    std::vector<V> v;
    // The pose count is signed 16-bit, while the element and animation tables store theirs
    // unsigned.
    v.push_back(N(S::S16, static_cast<int64_t>(poses.size())).EndLine());
    for (const Pose& p : poses) {
        v.push_back(V::Text(p.name));
        v.push_back(N(S::U16, static_cast<int64_t>(p.layers.size())).EndLine());
        for (const Layer& l : p.layers) {
            // Gives "0_cloth" for "cloth": two characters of prefix, the same length as in the
            // element table's kind names.
            v.push_back(V::Text(std::string("0_") + l.slot));
            v.push_back(N(S::U16, l.row));
            v.push_back(N(S::U16, l.column));
            v.push_back(N(S::S16, l.x));
            v.push_back(N(S::S16, l.y));
            v.push_back(N(S::S16, l.rotation).EndLine());
        }
    }
    return v;
}

// --- animations -------------------------------------------------------------------

struct Animation {
    std::string name;
    std::vector<std::pair<std::string, int>> frames;  // pose name, milliseconds
};

// Weapon words of the categories 0..5: staff, wand, throw, bow, gun and
// launcher. The wand has attack poses of its own and otherwise moves as a staff.
const char* const kAttackWord[6] = {"staff", "wand", "throw", "bow", "gun", "launcher"};
const char* const kBodyWord[6] = {"staff", "staff", "throw", "bow", "gun", "launcher"};

// The position in the list is the animation's number, so each group has a fixed range: 0-17
// attacks, three per category; 18-47 six groups of five; 48-62 standing, three per category; 63
// dead. Together they fill all 64 entries.
std::vector<Animation> Animations() {
    std::vector<Animation> a(64);
    // Both ends are included, and the number is appended as it is: "throw_attack0" with 1 to 2
    // gives "throw_attack01" and "throw_attack02".
    auto frames = [](const std::string& prefix, int from, int to, int ms) {
        std::vector<std::pair<std::string, int>> f;
        for (int i = from; i <= to; ++i) f.push_back({prefix + std::to_string(i), ms});
        return f;
    };
    for (int c = 0; c < 6; ++c) {
        std::string w = kAttackWord[c];
        if (w == "throw") {
            a[c * 3] = {"throw windup", frames("throw_attack0", 1, 2, 100)};
            a[c * 3 + 1] = {"throw fire", frames("throw_attack0", 3, 4, 80)};
            a[c * 3 + 2] = {"throw recover", frames("throw_attack0", 5, 6, 100)};
        } else {
            // The first attack series is split into windup (frames 1-3, 300 ms) and fire (4-6, 240
            // ms); the whole second series is the recovery, 360 ms.
            a[c * 3] = {w + " windup", frames(w + "_attack01_", 1, 3, 100)};
            a[c * 3 + 1] = {w + " fire", frames(w + "_attack01_", 4, 6, 80)};
            a[c * 3 + 2] = {w + " recover", frames(w + "_attack02_", 1, 6, 60)};
        }
    }
    // The per-category groups run over categories 0, 1, 2, 3, 5.
    const int cats[5] = {0, 1, 2, 3, 5};
    // Here i is the place within a group, not the category. The launcher, category 5, has i = 4,
    // so its idle animation is 22 and its standing ones are 60 to 62. Category 4 has no entries in
    // these groups.
    for (int i = 0; i < 5; ++i) {
        std::string w = kBodyWord[cats[i]];
        a[18 + i] = {w + " idle", frames(w + "_acting_normal0", 1, 6, 150)};
        a[23 + i] = {w + " injured walk", frames(w + "_walk_injure0", 1, 6, 120)};
        a[28 + i] = {w + " injured stand", frames(w + "_acting_injure0", 1, 6, 200)};
        a[33 + i] = {w + " hurt", frames(w + "_damage0", 1, 6, 70)};
        a[38 + i] = {w + " ride", {{w + "_jump", 500}}};
        a[43 + i] = {w + " walk", frames(w + "_move_normal0", 1, 6, 100)};
        a[48 + i * 3] = {w + " stand", {{w + "_stand01", 1000}}};
        a[49 + i * 3] = {w + " stand down", {{w + "_stand02", 1000}}};
        a[50 + i * 3] = {w + " stand up", {{w + "_stand03", 1000}}};
    }
    a[63] = {"dead", {{"graveyard", 1000}}};
    return a;
}

std::vector<V> AnimationValues(const std::vector<Animation>& anims) {
    std::vector<V> v;
    v.push_back(N(S::U16, static_cast<int64_t>(anims.size())).EndLine());
    for (size_t i = 0; i < anims.size(); ++i) {
        const Animation& a = anims[i];
        // A stand-by name keeps an unfilled entry in the table, so the numbers of the later ones
        // do not shift.
        v.push_back(V::Text(a.name.empty() ? "unused" + std::to_string(i) : a.name));
        v.push_back(N(S::U16, static_cast<int64_t>(a.frames.size())).EndLine());
        for (const auto& f : a.frames) {
            v.push_back(V::Text(f.first));
            v.push_back(N(S::U16, f.second).EndLine());
        }
    }
    return v;
}

// --- palettes, launch points, sounds ---------------------------------------------

std::vector<V> PaletteValues(const std::vector<std::vector<uint32_t>>& rows) {
    std::vector<V> v;
    v.push_back(N(S::U16, static_cast<int64_t>(rows.size())));
    v.push_back(N(S::U16, static_cast<int64_t>(rows[0].size())).EndLine());
    for (const auto& row : rows) {
        for (uint32_t c : row) v.push_back(N(S::U32, c));
        // Marks the last colour pushed, which gives one line of text per palette row.
        v.back().EndLine();
    }
    return v;
}

const std::vector<std::vector<uint32_t>> kHairPalette = {
    {kHairBase[0], kHairBase[1]}, {0x202020, 0x383838}, {0xC09030, 0xE0B850},
    {0xA02818, 0xC84830},         {0x3050A0, 0x4870C8}, {0xC8C8C8, 0xF0F0F0},
};
// Row numbers are what the looks in Records store: eye and skin colours run from 0 to 3, hair
// colours from 0 to 5.
const std::vector<std::vector<uint32_t>> kEyePalette = {{kEyeBase[0]}, {0x306020}, {0x603018}, {0x802080}};
const std::vector<std::vector<uint32_t>> kSkinPalette = {
    {kSkinBase[0], kSkinBase[1]}, {0xC89870, 0xA87850}, {0x8C5A38, 0x704428}, {0xF8E0D0, 0xE0C4B0}};

std::vector<V> LaunchValues() {
    // Fire frame, launch point in the frame (facing left), by category 0..5.
    const int rows[6][3] = {{1, 48, 70}, {1, 50, 82}, {0, 50, 78}, {1, 46, 86}, {1, 40, 90}, {1, 38, 92}};
    // No row count is written; a row's category is known by its position alone, so all six must
    // stay, in this order.
    std::vector<V> v;
    for (const auto& r : rows) {
        v.push_back(N(S::U16, r[0]));
        v.push_back(N(S::S16, r[1]));
        v.push_back(N(S::S16, r[2]).EndLine());
    }
    return v;
}

struct DemoSound {
    const char* name;
    // This number goes into the sound table; the pitch and length below are used only to
    // synthesise the WAV file.
    int frame;
    double hz;
    int ms;
};
// Walk, injured walk, ride for appearance kinds 0 and 1, then the cast sound.
const DemoSound kSounds[7] = {
    {"e-data/avatar_step0", 1, 180, 60},   {"e-data/avatar_step1", 1, 240, 60},
    {"e-data/avatar_limp0", 2, 140, 90},   {"e-data/avatar_limp1", 2, 190, 90},
    {"e-data/avatar_whoosh0", 0, 90, 250}, {"e-data/avatar_whoosh1", 0, 110, 250},
    {"e-data/avatar_cast", 0, 660, 300},
};

std::vector<uint8_t> Tone(const DemoSound& s, int index) {
    const int rate = 44100;
    // A 60 ms step gives 44100 * 60 / 1000 = 2646 frames.
    size_t frames = static_cast<size_t>(rate) * s.ms / 1000;
    std::vector<int16_t> pcm(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / rate;
        // Falls in a straight line from 1 at the first frame to almost 0 at the last, so the tone
        // does not break off at full level.
        double fade = 1.0 - static_cast<double>(i) / frames;
        double noise = index < 4 ? ((i * 2654435761u >> 7) % 200 - 100) / 100.0 : 0.0;
        // For the cast sound the factor grows from 1.0 to 1.6 over its 300 ms. As it multiplies a
        // time that grows as well, the pitch heard climbs faster than the factor.
        double hz = index == 6 ? s.hz * (1.0 + t * 2.0) : s.hz;
        double x = (0.6 * std::sin(2 * M_PI * hz * t) + 0.4 * noise) * fade * 9000;
        // The same sample goes to the left and right channels, which is why pcm holds twice as
        // many values as frames.
        pcm[2 * i] = pcm[2 * i + 1] = static_cast<int16_t>(x);
    }
    return WriteWav16(pcm.data(), frames, 2, rate);
}

std::vector<V> SoundValues() {
    std::vector<V> v;
    for (const DemoSound& s : kSounds) {
        // Stored without an extension; WriteAvatars adds ".wav" to the same name when it writes
        // the file, so the table and the files stay in step.
        v.push_back(V::Text(s.name));
        v.push_back(N(S::U16, s.frame).EndLine());
    }
    return v;
}

// --- avatar parameter records --------------------------------------------------

std::shared_ptr<const DataPicture> ToData(const Picture& p, bool alpha) {
    // Copies the pixels, so the result does not depend on the lifetime of `p`.
    auto d = std::make_shared<DataPicture>();
    d->width = p.width;
    d->height = p.height;
    d->alpha = alpha;
    d->argb = p.argb;
    return d;
}

// A small portrait card of the record: its cloth colour behind a head.
Picture Portrait(int index, int w, int h) {
    Picture p(w, h, Opaque(0x182030));
    // Leaves a two-pixel frame of the background. The head's radius is a quarter of the width: 6
    // on the 24 x 24 portrait, but 20 on the 80 x 40 card, where it spans the full height and
    // covers part of the frame.
    FillRect(p, 2, 2, w - 4, h - 4, kClothColours[index % 3]);
    FillDisc(p, w / 2.0, h / 2.0, w / 4.0, kSkinBase[0]);
    return p;
}

struct Record {
    DemoCombatant combatant;
    std::string text;
};

// One record per avatar record of the demo (the battle setup's combatants,
// the launcher so that category 5 is present, the computer opponents), each
// with its own looks.
std::vector<Record> Records() {
    std::vector<Record> records;
    // Each entry is an index into the item lists of ElementKinds or the rows of the palettes, so
    // it has to stay within them. The columns follow the record's field order, not the order of
    // the kinds.
    const int looks[8][10] = {
        // hair, face, hair colour, eye colour, skin colour, headgear, middle, cloth, carried, option
        {0, 0, 1, 1, 0, 0, 0, 0, 0, 0}, {1, 2, 2, 2, 1, 1, 1, 1, 0, 1}, {2, 0, 3, 3, 2, 2, 0, 2, 0, 0},
        {0, 2, 4, 0, 3, 0, 1, 1, 0, 1}, {1, 0, 5, 2, 1, 2, 1, 2, 0, 0}, {2, 2, 0, 1, 3, 1, 0, 1, 0, 1},
        {0, 1, 2, 3, 0, 2, 1, 0, 0, 0}, {1, 2, 4, 0, 2, 0, 0, 2, 0, 1},
    };
    const char* const texts[8] = {"A patient staff bearer.", "Quick with a wand.", "Throws whatever is near.",
                                  "Never misses twice.",     "Carries the heavy tube.", "Throws wide and often.",
                                  "Builds walls where it aims.", "Raises pillars from afar."};
    std::vector<DemoCombatant> combatants = DemoAvatarRecords();
    // There are looks and texts for eight records; combatants beyond the eighth are left out.
    for (size_t i = 0; i < combatants.size() && i < 8; ++i) {
        records.push_back({combatants[i], texts[i]});
        // Overwrites values 24 to 33 with the looks. Value 34 and those before 24 keep what
        // DemoAvatarRecords supplied.
        for (int e = 0; e < 10; ++e) records[i].combatant.values[24 + e] = looks[i][e];
    }
    return records;
}

std::vector<V> ParamValues(const std::vector<Record>& records) {
    std::vector<V> v;
    v.push_back(N(S::U16, static_cast<int64_t>(records.size())).EndLine());
    for (size_t i = 0; i < records.size(); ++i) {
        const Record& r = records[i];
        v.push_back(V::Text(r.combatant.name));
        v.push_back(V::Text(r.text));
        V a{S::Image, 0, "portrait", ToData(Portrait(static_cast<int>(i), 24, 24), false), 64, 64, false};
        // Only even records get a badge; odd ones carry a null picture, so the table holds both
        // cases. The index plus one gives the badge a different cloth colour from the portrait.
        V b{S::Image, 0, "badge", i % 2 == 0 ? ToData(Portrait(static_cast<int>(i) + 1, 8, 8), true) : nullptr,
            64, 64, false};
        // At 80 pixels the card is wider than one 64-pixel tile, so it needs more than a single
        // tile.
        V t{S::TiledImage, 0, "card", ToData(Portrait(static_cast<int>(i), 80, 40), false), 64, 64, false};
        v.push_back(a);
        v.push_back(b);
        v.push_back(t.EndLine());
        // Writes all 35 parameters in index order, with line ends after the first 13, the next 11
        // and the last 11.
        for (int k = 0; k < 35; ++k) {
            v.push_back(N(S::S32, r.combatant.values[k]));
            if (k == 12 || k == 23 || k == 34) v.back().EndLine();
        }
    }
    return v;
}

void WriteAvatars(const DemoOutput& out) {
    std::vector<Sprite> sprites;
    // Has to run before the loop below, because it is what fills `sprites`.
    std::vector<Kind> kinds = ElementKinds(sprites);
    for (const Sprite& s : sprites) {
        // Chooses the encoder from the extension AddCell gave the file; the length test keeps the
        // start position for compare from going below zero.
        bool psd = s.file.size() > 4 && s.file.compare(s.file.size() - 4, 4, ".psd") == 0;
        out.Write(s.file, psd ? EncodePSD(s.picture) : EncodeTGA(s.picture));
    }
    out.Write("0-avatar/element.txt", WriteTable(ElementValues(kinds), DataForm::Text));
    // The pose table is large: the binary form.
    out.Write("0-avatar/action_set.bin", WriteTable(ActionSetValues(Poses()), DataForm::Binary));
    out.Write("0-avatar/animation.txt", WriteTable(AnimationValues(Animations()), DataForm::Text));
    out.Write("0-avatar/hair_palette.txt", WriteTable(PaletteValues(kHairPalette), DataForm::Text));
    out.Write("0-avatar/eye_palette.txt", WriteTable(PaletteValues(kEyePalette), DataForm::Text));
    out.Write("0-avatar/skin_palette.bin", WriteTable(PaletteValues(kSkinPalette), DataForm::Binary));
    out.Write("0-avatar/launch_params.txt", WriteTable(LaunchValues(), DataForm::Text));
    for (int i = 0; i < 7; ++i) out.Write(std::string(kSounds[i].name) + ".wav", Tone(kSounds[i], i));
    out.Write("e-data/avatar_sound.txt", WriteTable(SoundValues(), DataForm::Text));
    // Embedded portraits: the binary form.
    out.Write("e-data/avatar_params.bin", WriteTable(ParamValues(Records()), DataForm::Binary));
}

}  // namespace

ZK_DEMO_CONTENT(avatars, WriteAvatars);

// Demo abilities: the ability table with a row for every ability type and
// every effect kind (each parameter of the avatar and team effects), the
// icons drawn by code (enabled ones embedded in a binary table, disabled ones
// as TGA files named by a text table) and eight short ability sounds
// (44100 Hz, 16-bit, mono WAV) synthesized by code.
//
// Ids the demo battle's combatants can use (slot 0 is the turn's normal shot,
// prepared for free at the start of every turn):
//   skills  Arlen {0, 2, 4}  Brisk {26, 3, 8}  Corra {0, 1, 6}  Dunmore {0, 21, 5}
//   items   team 0 (Arlen, Corra)   {22, 17, 24, 19, 11, 28}
//           team 1 (Brisk, Dunmore) {23, 25, 10, 9, 27, 30}
// (team-mates hold the same items: using one empties it for both). The
// computer opponents of the stage battles carry the rest (7, 12-16, 18, 20,
// 29, 31-33; tools/common/game_layouts.cpp). The shot abilities name every
// demo bullet definition (0-11).
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/data_writer.h"
#include "tools/common/game_layouts.h"
#include "tools/common/image_encoders.h"
#include "tools/common/wav_writer.h"
#include "tools/zarkel_demo/demo_content.h"

namespace {

// Icons fill the item buttons (36 x 36): the drawing sits inside the
// buttons' 2-pixel bevel, at the top left of the larger skill buttons.
constexpr int kIconSize = 36;
constexpr int kIconInset = 2;
constexpr int kRate = 44100;
constexpr int kSounds = 8;

struct DemoAbility {
    const char* name;
    const char* description;
    int sound;  // -1 none
    int type;   // 0 shot, 1 shot (focus), 2 regenerate, 3 cast ending the turn, 4 cast, 5 spread shot
    int kind;   // 0 next shot, 1 avatar, 2 team, 3 attack count
    int p1, p2, p3, p4;
    int cost, extra;
};

// Row i is ability id i; its icon is icon i.
const DemoAbility kAbilities[] = {
    {"Shot", "A ball that explodes.", -1, 0, 0, 0, 1, 0, 0, 0, 0},
    {"Double Shot", "Two exploding balls.", 0, 0, 0, 0, 2, 3, 0, 15, 30},
    {"Fire Ball", "A rolling ball that hits three times.", 1, 1, 0, 1, 1, 0, 0, 25, 40},
    {"Scatter", "Three pellets fanned at once.", 2, 5, 0, 9, 3, 12, 0, 30, 50},
    {"Regenerate", "Restores 5% hp every turn.", -1, 2, 1, 0, 1, 5, 0, 0, 0},
    {"Mana Spring", "Restores 8 mana every turn.", -1, 2, 1, 1, 0, 8, 0, 0, 0},
    {"Heal", "Restores 30% hp.", 3, 4, 1, 0, 1, 30, 0, 20, 20},
    {"Iron Skin", "Defence +20% for 3 turns.", 4, 4, 1, 3, 1, 20, 3, 15, 10},
    {"Fury", "Attack +15 for 3 turns.", 4, 3, 1, 2, 0, 15, 3, 20, 30},
    {"Swift", "Move points +50% for 2 turns.", 4, 4, 1, 4, 1, 50, 2, 0, 10},
    {"Haste", "Turn delay -20% for 2 turns.", 4, 3, 1, 5, 1, -20, 2, 0, 20},
    {"Focus Mind", "Mana regeneration +10 for 3 turns.", 3, 4, 1, 6, 0, 10, 3, 0, 10},
    {"Poison", "Poisons for 3 turns.", 5, 4, 1, 7, 0, 100, 3, 10, 10},
    {"Burn", "Burns for 2 turns.", 5, 4, 1, 8, 0, 100, 2, 10, 10},
    {"Stun", "Stuns for 1 turn.", 5, 4, 1, 9, 0, 80, 1, 10, 10},
    {"Blind", "Blinds for 2 turns.", 5, 4, 1, 10, 0, 80, 2, 10, 10},
    {"Freeze", "Freezes for 2 turns.", 5, 4, 1, 11, 0, 70, 2, 10, 10},
    {"Cure", "Clears every status.", 3, 4, 1, 12, 0, 0, 0, 0, 10},
    {"Team Heal", "Restores 20% of the caster's hp to the team.", 6, 3, 2, 0, 1, 20, 0, 40, 40},
    {"Team Mana", "Restores 30 mana to the team.", 6, 4, 2, 1, 0, 30, 0, 0, 20},
    {"Team Cure", "Clears the team's statuses.", 6, 4, 2, 12, 0, 0, 0, 25, 20},
    {"Rapid Fire", "Three attacks this turn.", 7, 1, 3, 3, 0, 0, 0, 35, 60},
    {"Potion", "Restores 150 hp.", 3, 4, 1, 0, 0, 150, 0, 0, 10},
    {"Elixir", "Restores 60 mana.", 3, 4, 1, 1, 0, 60, 0, 0, 10},
    {"Bomb", "The next shot is a fused bomb.", 1, 0, 0, 4, 1, 0, 0, 0, 20},
    {"Twin Strike", "Two attacks this turn.", 7, 1, 3, 2, 0, 0, 0, 0, 30},
    {"Split Arrow", "An arrow that splits at its apex.", 0, 0, 0, 2, 1, 0, 0, 0, 0},
    {"Homing Arrow", "An arrow that seeks the nearest foe.", 1, 1, 0, 5, 1, 0, 0, 20, 30},
    {"Pillar Shot", "Raises a pillar where it lands.", 1, 1, 0, 8, 1, 0, 0, 25, 30},
    {"Wall Shot", "Leaves an obstacle where it lands.", 1, 1, 0, 10, 1, 0, 0, 25, 30},
    {"Star Rain", "A star that rains small balls.", 2, 1, 0, 7, 1, 0, 0, 30, 40},
    {"Ride", "Rides its own shot.", 0, 1, 0, 6, 1, 0, 0, 20, 30},
    {"Cluster", "Drops and bursts into two.", 1, 1, 0, 3, 1, 0, 0, 20, 30},
    {"Marked Shot", "Seeks the marked point.", 1, 1, 0, 11, 1, 0, 0, 20, 30},
};
constexpr int kAbilityCount = static_cast<int>(sizeof kAbilities / sizeof kAbilities[0]);

uint32_t Grey(uint32_t argb) {
    uint32_t r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint32_t y = (r * 30 + g * 59 + b * 11) / 100 / 2 + 40;
    return (argb & 0xFF000000u) | (y << 16) | (y << 8) | y;
}

void Disc(Picture& p, int cx, int cy, int r, uint32_t c) {
    for (int y = cy - r; y <= cy + r; y++)
        for (int x = cx - r; x <= cx + r; x++)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                p.At(x, y) = c;
}

void Box(Picture& p, int x0, int y0, int w, int h, uint32_t c) {
    for (int y = y0; y < y0 + h; y++)
        for (int x = x0; x < x0 + w; x++)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.At(x, y) = c;
}

// A framed square in the type's colour with a glyph for the effect:
// a shot and its trail, a plus (hp), a drop (mana), an arrow (buffs), a
// skull-like dot pair (statuses), a ring (cure), two figures (team), dots
// for the attack count.
Picture DrawGlyphSquare(const DemoAbility& a);

Picture DrawIcon(const DemoAbility& a) {
    Picture square = DrawGlyphSquare(a);
    Picture p(kIconSize, kIconSize, 0x00000000u);
    for (int y = 0; y < square.height; y++)
        for (int x = 0; x < square.width; x++) p.At(x + kIconInset, y + kIconInset) = square.At(x, y);
    return p;
}

Picture DrawGlyphSquare(const DemoAbility& a) {
    Picture p(32, 32, 0x00000000u);
    uint32_t frame = DemoAbilityTypeColour(a.type);
    Box(p, 1, 1, 30, 30, frame);
    Box(p, 4, 4, 24, 24, 0xFF202028u);
    const uint32_t ink = 0xFFF0F0F0u;
    switch (a.kind) {
        case 0: {
            int shots = a.p2 < 1 ? 1 : (a.p2 > 3 ? 3 : a.p2);
            for (int k = 0; k < shots; k++) {
                int cy = 16 + (k - (shots - 1) / 2) * 7;
                Box(p, 7, cy - 1, 10, 2, 0xFF808080u);
                Disc(p, 20, cy, 3, a.p1 >= 0 ? 0xFFFF7020u : ink);
            }
            break;
        }
        case 1:
        case 2: {
            int p1 = a.p1;
            bool team = a.kind == 2;
            int cx = team ? 12 : 16;
            if (p1 == 0) {
                Box(p, cx - 6, 14, 12, 4, 0xFFE03030u);
                Box(p, cx - 2, 10, 4, 12, 0xFFE03030u);
            } else if (p1 == 1) {
                Disc(p, cx, 18, 5, 0xFF3070F0u);
                Box(p, cx - 1, 9, 2, 5, 0xFF3070F0u);
            } else if (p1 <= 6) {
                int up = a.p3 >= 0 ? 1 : -1;
                for (int k = 0; k < 6; k++) Box(p, cx - k, 16 - up * (6 - k), 2 * k + 1, 1, ink);
                Box(p, cx - 1, 16, 3, 7, ink);
            } else if (p1 <= 11) {
                const uint32_t statusColours[5] = {0xFF60C030u, 0xFFFF8020u, 0xFFFFE040u, 0xFF606060u, 0xFF80E0FFu};
                Disc(p, cx, 16, 8, statusColours[p1 - 7]);
                Disc(p, cx - 3, 14, 2, 0xFF202028u);
                Disc(p, cx + 3, 14, 2, 0xFF202028u);
            } else {
                Disc(p, cx, 16, 8, ink);
                Disc(p, cx, 16, 5, 0xFF202028u);
            }
            if (team) {
                Disc(p, 23, 12, 3, ink);
                Box(p, 20, 16, 7, 8, ink);
            }
            break;
        }
        case 3:
            for (int k = 0; k < a.p1 && k < 4; k++) Disc(p, 8 + k * 5, 16, 2, 0xFFFFD040u);
            break;
    }
    return p;
}

std::vector<uint8_t> Pcm(int index) {
    // A short chirp: rising for shots and casts, a two-tone chime for the rest.
    const int frames = kRate / 5;
    std::vector<int16_t> samples(frames);
    const double base = 330.0 * std::pow(2.0, index / 4.0);
    double phase = 0.0;
    for (int i = 0; i < frames; i++) {
        double t = static_cast<double>(i) / frames;
        double f = index % 2 == 0 ? base * (1.0 + t) : (t < 0.5 ? base : base * 1.5);
        phase += 6.283185307179586 * f / kRate;
        double envelope = (1.0 - t) * (i < 200 ? i / 200.0 : 1.0);
        samples[i] = static_cast<int16_t>(std::lround(std::sin(phase) * envelope * 12000.0));
    }
    return WriteWav16(samples.data(), samples.size(), 1, kRate);
}

std::string IconName(const char* kind, int i) {
    std::string n = std::to_string(i);
    if (n.size() < 2) n = "0" + n;
    return std::string("c-ability/") + kind + n;
}

void WriteAbilities(const DemoOutput& out) {
    // Enabled icons embedded in the binary form of "e-data/ability_icon".
    DataWriter icons(DataForm::Binary);
    icons.U16(kAbilityCount);
    // Disabled icons as TGA files named by the text form of
    // "e-data/ability_disableicon".
    DataWriter disabled(DataForm::Text);
    disabled.U16(kAbilityCount);
    disabled.EndLine();
    for (int i = 0; i < kAbilityCount; i++) {
        Picture icon = DrawIcon(kAbilities[i]);
        DataPicture embedded;
        embedded.width = icon.width;
        embedded.height = icon.height;
        embedded.alpha = true;
        embedded.argb = icon.argb;
        icons.Image(&embedded, "");
        Picture off = icon;
        for (uint32_t& c : off.argb) c = Grey(c);
        std::string name = IconName("off", i);
        out.Write(name + ".tga", EncodeTGA(off));
        disabled.Image(nullptr, name);
        disabled.EndLine();
    }
    out.Write("e-data/ability_icon.bin", icons.Bytes());
    out.Write("e-data/ability_disableicon.txt", disabled.Bytes());

    DataWriter table(DataForm::Text);
    table.Comment("name, description, icon, sound, type, effect kind, p1, p2, p3, p4, cost, extra delay");
    table.U16(kAbilityCount);
    table.EndLine();
    for (int i = 0; i < kAbilityCount; i++) {
        const DemoAbility& a = kAbilities[i];
        table.String(a.name);
        table.String(a.description);
        table.U16(static_cast<uint16_t>(i));
        table.S16(static_cast<int16_t>(a.sound));
        table.U16(static_cast<uint16_t>(a.type));
        for (int v : {a.kind, a.p1, a.p2, a.p3, a.p4, a.cost, a.extra}) table.S16(static_cast<int16_t>(v));
        table.EndLine();
    }
    out.Write("e-data/ability.txt", table.Bytes());

    DataWriter sounds(DataForm::Text);
    sounds.U16(kSounds);
    sounds.EndLine();
    for (int i = 0; i < kSounds; i++) {
        std::string name = "c-ability/sound" + std::to_string(i);
        out.Write(name + ".wav", Pcm(i));
        sounds.String(name);
        sounds.EndLine();
    }
    out.Write("e-data/ability_sound.txt", sounds.Bytes());
}

}  // namespace

ZK_DEMO_CONTENT(abilities, WriteAbilities);

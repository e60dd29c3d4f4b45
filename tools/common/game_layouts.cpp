/*
 * Builds the demo content in code: small pictures drawn pixel by pixel, and data tables as flat
 * lists of typed values. Functions such as DemoTestInit and DemoStageBattles return plain records,
 * the Values functions lay these out in table order with each count ahead of its list, and
 * FrontendTableLayouts gathers the named tables. The parts refer to each other by position and by
 * name: battles pick combatants by their index in DemoAvatarRecords, and tables name pictures that
 * FrontendPictures makes. Reordering or renaming one side therefore means changing the other.
 */
#include "tools/common/game_layouts.h"

#include <stdexcept>

#include "tools/common/demo_stages.h"

namespace {

using S = TableSlot;

TableValue Num(S slot, int64_t v) { return TableValue::Number(slot, v); }

// A 5 x 7 dot font of the letters the maker's name uses, one row per string.
const char* Glyph(char c) {
    // The seven rows of a letter run together in one string, so the dot at row r and column c is
    // character r * 5 + c. A character not listed gives a blank cell.
    switch (c) {
        case 'T': return "#####..#....#....#....#....#....#..";
        case 'I': return ".###...#....#....#....#....#...###.";
        case 'V': return "#...##...##...##...#.#.#..#.#...#..";
        case 'R': return "####.#...##...#####.#.#..#..#.#...#";
        case 'U': return "#...##...##...##...##...##...#.###.";
        case 'N': return "#...###..##.#.##..###...##...##...#";
        case 'Q': return ".###.#...##...##...##.#.##..#..##.#";
        case 'A': return ".###.#...##...#######...##...##...#";
        case 'Y': return "#...##...#.#.#..#....#....#....#..";
    }
    return "...................................";
}

// Parts outside the picture are skipped, and a width or height of zero or less draws nothing.
void FillRect(Picture& p, int x0, int y0, int w, int h, uint32_t c) {
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.At(x, y) = c;
}

// Seven-segment glyphs for '0'-'9', then '+', '-', '%', ',', '.'.
// Segments: a top, b upper right, c lower right, d bottom, e lower left,
// f upper left, g middle.
const char* const kSegments[15] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg",
                                   "abcdfg", "+", "g", "%", ",", "."};

// Fifteen cells side by side in the order of kSegments, so glyph i starts at column i * cellWidth;
// '+' is cell 10 and '.' cell 14.
Picture DigitStrip(int cellWidth, int cellHeight, uint32_t colour) {
    Picture p(cellWidth * 15, cellHeight, 0);
    // A sixth of the cell but at least one pixel: 2 for a cell of 16, 1 for a cell of 10.
    int t = cellWidth / 6 > 1 ? cellWidth / 6 : 1;  // stroke
    int half = cellHeight / 2;
    for (int i = 0; i < 15; ++i) {
        // Leaves a free column on each side so neighbouring glyphs do not touch: in a cell of 16
        // the strokes use columns 1 to 14.
        int x0 = i * cellWidth + 1, w = cellWidth - 2;
        // The letters name segments to lay over each other; the signs that segments cannot form
        // have a case of their own.
        for (const char* s = kSegments[i]; *s; ++s) {
            switch (*s) {
                case 'a': FillRect(p, x0, 0, w, t, colour); break;
                case 'b': FillRect(p, x0 + w - t, 0, t, half, colour); break;
                case 'c': FillRect(p, x0 + w - t, half, t, cellHeight - half, colour); break;
                case 'd': FillRect(p, x0, cellHeight - t, w, t, colour); break;
                case 'e': FillRect(p, x0, half, t, cellHeight - half, colour); break;
                case 'f': FillRect(p, x0, 0, t, half, colour); break;
                case 'g': FillRect(p, x0, half - t / 2, w, t, colour); break;
                case '+':
                    FillRect(p, x0, half - t / 2, w, t, colour);
                    FillRect(p, x0 + w / 2 - t / 2, half - w / 2, t, w, colour);
                    break;
                case '%':
                    FillRect(p, x0, 0, t * 2, t * 2, colour);
                    FillRect(p, x0 + w - 2 * t, cellHeight - 2 * t, t * 2, t * 2, colour);
                    // One short dash per row, from the top right to the bottom left: with w = 14
                    // and a height of 24 the step to the left grows from 0 to 13.
                    for (int k = 0; k < cellHeight; ++k) FillRect(p, x0 + w - 1 - k * w / cellHeight, k, t, 1, colour);
                    break;
                case ',': FillRect(p, x0 + w / 2 - t / 2, cellHeight - 2 * t, t, 2 * t, colour); break;
                case '.': FillRect(p, x0 + w / 2 - t / 2, cellHeight - t, t, t, colour); break;
            }
        }
    }
    return p;
}

Picture ArrowFrame(uint32_t fill) {
    Picture p(16, 16, 0);
    for (int y = 0; y < 12; ++y) {
        // Row y is y + 1 pixels wide, up to 10, with black on the left edge, the slanted edge and
        // the closing row 11. The tip is pixel (0, 0), which is why the arrow frames have no
        // offset.
        for (int x = 0; x <= y && x < 10; ++x) p.At(x, y) = (x == 0 || x == y || y == 11) ? 0xFF000000u : fill;
    }
    // The shaft moves right by one pixel every two rows: it starts at columns 4, 4, 5, 5 and 6.
    for (int y = 11; y < 16; ++y) FillRect(p, 4 + (y - 11) / 2, y, 3, 1, 0xFF000000u);
    return p;
}

// Four arms that stop `gap` pixels short of the middle dot. With a gap of 1 the upper arm covers
// rows 0 to 6, row 7 is free, the dot is at 8 and the lower arm starts at row 10.
Picture CrossFrame(int gap) {
    Picture p(17, 17, 0);
    uint32_t c = 0xFFFF4040u;
    FillRect(p, 8, 0, 1, 8 - gap, c);
    FillRect(p, 8, 9 + gap, 1, 8 - gap, c);
    FillRect(p, 0, 8, 8 - gap, 1, c);
    FillRect(p, 9 + gap, 8, 8 - gap, 1, c);
    p.At(8, 8) = c;
    return p;
}

Picture StageListPicture(int stage) {
    Picture p(96, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            // The first row of earth in each column. Stage 0 gets a zigzag between 40 and 48 that
            // repeats every 32 columns. For the other stage every third column drops by 0 to 6
            // rows, growing to the right, and the columns between stay at 40: column 93 gives 46,
            // column 94 gives 40.
            int ground = 40 + (stage == 0 ? (x % 32 < 16 ? x % 16 : 16 - x % 16) / 2 : (x * 7 / 96) * (x % 3 == 0));
            uint32_t sky = stage == 0 ? 0xFF80B0F0u : 0xFFF0A060u;
            uint32_t earth = stage == 0 ? 0xFF308030u : 0xFF806040u;
            p.At(x, y) = y < ground ? sky : earth;
        }
    }
    return p;
}

}  // namespace

// The file name alone chooses the format, compared with case; another ending throws.
std::vector<uint8_t> DemoPicture::Encode() const {
    auto ends = [this](const char* ext) {
        size_t n = std::char_traits<char>::length(ext);
        return file.size() >= n && file.compare(file.size() - n, n, ext) == 0;
    };
    if (ends(".bmp")) return EncodeBMP(picture);
    if (ends(".tga")) return EncodeTGA(picture);
    if (ends(".psd")) return EncodePSD(picture);
    throw std::runtime_error("no encoder for " + file);
}

Picture MakerLogoPicture() {
    Picture p(800, 600);
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            // Rises from 16 in the top row to 55 in the bottom one. Red and green get half of it,
            // which makes a dark blue fade.
            uint32_t v = static_cast<uint32_t>(16 + y * 40 / 600);
            p.At(x, y) = 0xFF000000u | (v / 2) << 16 | (v / 2) << 8 | v;
        }
    }
    // A ring behind the name.
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            int dx = x - 400, dy = y - 260, d2 = dx * dx + dy * dy;
            // Compares squared distances, which needs no roots: the ring lies between radius 136
            // and 150 around (400, 260).
            if (d2 < 150 * 150 && d2 > 136 * 136) p.At(x, y) = 0xFFE0A020u;
            // Fills the disc of radius 120 below a curve that is lowest in the middle: the fill
            // starts at row 301 in column 400 and higher up towards the sides.
            if (d2 < 120 * 120 && dy > 40 - (dx * dx) / 200) p.At(x, y) = 0xFF2060C0u;
        }
    }
    const std::string name = "TIVRUNQUAY";
    // Each letter takes six dot columns, five drawn and one free.
    const int scale = 8, advance = 6 * scale;
    // Centres the name on column 400. Ten letters of 48 pixels take 480, and half a dot is added
    // for the free column after the last letter: 400 - 240 + 4 = 164, so the dots end at 636, as
    // far from the right edge as they start from the left.
    int x0 = 400 - static_cast<int>(name.size()) * advance / 2 + scale / 2, y0 = 440;
    for (size_t i = 0; i < name.size(); ++i) {
        const char* g = Glyph(name[i]);
        for (int r = 0; r < 7; ++r)
            for (int c = 0; c < 5; ++c)
                if (g[r * 5 + c] == '#')
                    FillRect(p, x0 + static_cast<int>(i) * advance + c * scale, y0 + r * scale, scale, scale,
                             0xFFF0F0F0u);
    }
    return p;
}

// Each shape has a table name prefix, its frames with offsets, and a sequence of frame indices.
// The arrow's 0, 1, 2, 1 runs forward and back without a jump. The aim frames are shifted by -8
// because the middle dot of CrossFrame is at (8, 8).
std::vector<DemoCursorShape> DemoCursorShapes() {
    return {
        {"e-data/cursor_arrow_",
         {{"e-data/cursor_arrow0", 0, 0}, {"e-data/cursor_arrow1", 0, 0}, {"e-data/cursor_arrow2", 0, 0}},
         {0, 1, 2, 1}},
        {"e-data/cursor_aim_", {{"e-data/cursor_aim0", -8, -8}, {"e-data/cursor_aim1", -8, -8}}, {0, 0, 1, 1}},
    };
}

// The names made here, without their extension, are those used by DemoCursorShapes and
// DemoStageCatalogue; the loop limits must follow the number of frames and stages listed there.
std::vector<DemoPicture> FrontendPictures() {
    std::vector<DemoPicture> out;
    out.push_back({"tivrunquay_title.bmp", MakerLogoPicture()});
    const uint32_t colours[3] = {0xFFFFFFFFu, 0xFFFF5040u, 0xFF50FF60u};
    const char* const sizes[2] = {"big", "small"};
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 3; ++k)
            out.push_back({std::string("5-digit/50number_") + sizes[s] + std::to_string(k) + ".tga",
                           s == 0 ? DigitStrip(16, 24, colours[k]) : DigitStrip(10, 14, colours[k])});
    const uint32_t arrowFills[3] = {0xFFFFFFFFu, 0xFFE0E0A0u, 0xFFC0C060u};
    for (int i = 0; i < 3; ++i) out.push_back({"e-data/cursor_arrow" + std::to_string(i) + ".tga", ArrowFrame(arrowFills[i])});
    // Gaps of 1 and 3, so the cross seems to open and close.
    for (int i = 0; i < 2; ++i) out.push_back({"e-data/cursor_aim" + std::to_string(i) + ".tga", CrossFrame(1 + i * 2)});
    for (int i = 0; i < 2; ++i) out.push_back({"9-stage/list" + std::to_string(i) + ".bmp", StageListPicture(i)});
    return out;
}

DemoBattleSetup DemoTestInit() {
    DemoBattleSetup s{0, 0, 0, 0, {}};
    // maxHp, maxMana, manaRegen, appearance, attack, defence, movePoints,
    // turnDelay, 5 resistances, climbAngle, aimRange, 3 skills, 6 items,
    // 11 equipment (the last is the weapon).
    // Skill slot 0 is the turn's normal shot: without it a turn fires nothing.
    // Team-mates share one set of items.
    struct Slots {
        int32_t skills[3];
        int32_t items[6];
    };
    auto make = [](int team, const char* name, int hp, int appearance, int attack, int delay, int weapon,
                   const Slots& slots) {
        DemoCombatant c{team, name, {}};
        // The positions are fixed, and other functions write to them by number: skills at 15 to
        // 17, items at 18 to 23, equipment from 24, the weapon at 34. The -1 entries only hold the
        // places that the next two loops fill.
        int32_t v[35] = {hp, 100, 10, appearance, attack, 20, 120, delay, 0, 0, 0, 0, 0, 60, 40,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, weapon};
        for (int i = 0; i < 3; ++i) v[15 + i] = slots.skills[i];
        for (int i = 0; i < 6; ++i) v[18 + i] = slots.items[i];
        for (int i = 0; i < 35; ++i) c.values[i] = v[i];
        return c;
    };
    // Between them they carry every ability type, every effect kind, a
    // volley (Double Shot) and a spread shot (Scatter); the computer
    // opponents' records carry the remaining abilities.
    const Slots arlen{{0, 2, 4}, {22, 17, 24, 19, 11, 28}};
    const Slots brisk{{26, 3, 8}, {23, 25, 10, 9, 27, 30}};
    const Slots corra{{0, 1, 6}, {22, 17, 24, 19, 11, 28}};
    const Slots dunmore{{0, 21, 5}, {23, 25, 10, 9, 27, 30}};
    // The order counts: DemoAvatarRecords copies these in sequence and takes the first one as the
    // pattern for its further records.
    s.combatants.push_back(make(0, "Arlen", 500, 0, 60, 600, 0, arlen));
    s.combatants.push_back(make(1, "Brisk", 480, 1, 64, 620, 6, brisk));
    s.combatants.push_back(make(0, "Corra", 520, 1, 58, 580, 8, corra));
    s.combatants.push_back(make(1, "Dunmore", 460, 0, 66, 640, 9, dunmore));
    return s;
}

uint32_t DemoAbilityTypeColour(int type) {
    const uint32_t colours[6] = {0xFFC08030u, 0xFFE05020u, 0xFF40B060u, 0xFF8050D0u, 0xFF3090E0u, 0xFFE0C030u};
    // A type outside 0 to 5 gets grey instead of reading past the table.
    return type >= 0 && type < 6 ? colours[type] : 0xFF808080u;
}

// A record's position is its number in the battle tables: first the combatants of DemoTestInit,
// then the launcher, then the opponents in the order of their array. New records belong at the
// end, or the numbers used by DemoStageBattles shift.
std::vector<DemoCombatant> DemoAvatarRecords() {
    std::vector<DemoCombatant> records;
    DemoBattleSetup setup = DemoTestInit();
    // Stops at kDemoLauncherRecord so that the next record lands on that index; this needs at
    // least that many combatants in the setup.
    for (size_t i = 0; i < setup.combatants.size() && i < kDemoLauncherRecord; ++i)
        records.push_back(setup.combatants[i]);
    // A copy of the first combatant. What is not set below, such as the items and the first two
    // skills, stays as it was there.
    DemoCombatant launcher = setup.combatants[0];
    launcher.name = "Eskelind";
    launcher.values[0] = 540;
    launcher.values[34] = 10;
    // No regeneration: it is also a computer opponent of the second stage.
    launcher.values[17] = 3;
    records.push_back(launcher);
    // The computer opponents. Slot 0 is a plain ballistic shot, the flight
    // their shot search simulates; the other slots hold the abilities the
    // hand-played combatants do not carry. "ZOB" gets the wider aim error.
    struct Opponent {
        const char* name;
        int hp, appearance, attack, delay, weapon;
        int32_t skills[3];
        int32_t items[6];
    };
    const Opponent opponents[] = {
        {"ZOB", 380, 0, 62, 610, 8, {0, 7, 12}, {13, 14, 15, 16, 20, 18}},
        {"Fenwick", 360, 1, 58, 590, 6, {29, 31, 32}, {33, 7, 18, -1, -1, -1}},
        {"Gorse", 400, 1, 60, 630, 9, {28, 33, 20}, {12, 13, 14, -1, -1, -1}},
    };
    for (const Opponent& o : opponents) {
        // Starts from the first combatant too, so mana, defence, move points, climb angle and aim
        // range are shared, and only the listed fields differ.
        DemoCombatant c = setup.combatants[0];
        c.team = 1;
        c.name = o.name;
        c.values[0] = o.hp;
        c.values[3] = o.appearance;
        c.values[4] = o.attack;
        c.values[7] = o.delay;
        for (int i = 0; i < 3; ++i) c.values[15 + i] = o.skills[i];
        for (int i = 0; i < 6; ++i) c.values[18 + i] = o.items[i];
        c.values[34] = o.weapon;
        records.push_back(c);
    }
    return records;
}

std::vector<DemoStageBattle> DemoStageBattles() {
    std::vector<DemoStageBattle> battles;
    for (const DemoStageShape& s : DemoStageShapes()) {
        // Puts a combatant on the ground at a start point. In stage 0, point 0 is column 116,
        // where the surface is at terrain row 248: 260 + 248 - 1 = 507 is the world row of the
        // feet.
        auto place = [&s](int point, int facesRight) {
            int x = s.StartX(point);
            return DemoPlace{x, s.StandingY(x), facesRight};
        };
        DemoStageBattle b;
        // Must equal the "battle" name that DemoStageCatalogue builds, since the catalogue refers
        // to this table by name.
        b.file = "9-stage/stage" + std::to_string(s.index) + "_battle";
        b.stage = s.index;
        // The pair on the left facing right, the opponents beyond them
        // within a full charge's reach.
        b.pair[0] = place(0, 1);
        b.pair[1] = place(1, 1);
        // Each entry holds the AI kind, the record number and the place. Points 0 and 1 belong to
        // the pair, so opponents start from point 2 on.
        b.opponents = {{0, kDemoOpponentRecord, place(4, 0)},
                       {1, kDemoOpponentRecord + 1, place(5, 0)},
                       {2, kDemoOpponentRecord + 2, place(3, 0)}};
        // Point 2 is free in both stages but used in this one only, which makes four opponents
        // against three.
        if (s.index == 1) b.opponents.push_back({0, kDemoLauncherRecord, place(2, 0)});
        if (s.index == 0) {
            b.victoryMode = 1, b.victoryValue = 1;
            b.objectives = {{1, {{0, 30}}}, {2, {{1, 50}, {2, 1}}}};
        } else {
            b.victoryMode = 2, b.victoryValue = 3;
            b.objectives = {{1, {{0, 40}, {1, 25}}}, {2, {{2, 1}}}, {3, {{1, 75}}}};
        }
        battles.push_back(b);
    }
    return battles;
}

// Stage 0 comes to 35 values: 6 for the pair, 1 count, 3 opponents of 5, 2 for victory, 1 count,
// and objectives of 4 and 6.
std::vector<TableValue> StageBattleValues(const DemoStageBattle& b) {
    std::vector<TableValue> v;
    auto place = [&v](const DemoPlace& p) {
        // The slots are unsigned 16-bit, so coordinates have to lie between 0 and 65535.
        v.push_back(Num(S::U16, p.x));
        v.push_back(Num(S::U16, p.y));
        v.push_back(Num(S::U16, p.facesRight).EndLine());
    };
    place(b.pair[0]);
    place(b.pair[1]);
    v.push_back(Num(S::U16, static_cast<int64_t>(b.opponents.size())).EndLine());
    for (const DemoOpponent& o : b.opponents) {
        v.push_back(Num(S::U16, o.aiKind));
        v.push_back(Num(S::U16, o.record));
        place(o.place);
    }
    v.push_back(Num(S::U16, b.victoryMode));
    v.push_back(Num(S::U16, b.victoryValue).EndLine());
    v.push_back(Num(S::U16, static_cast<int64_t>(b.objectives.size())).EndLine());
    for (const DemoObjective& o : b.objectives) {
        v.push_back(Num(S::S16, o.firstValue));
        v.push_back(Num(S::U16, static_cast<int64_t>(o.parts.size())));
        for (const auto& part : o.parts) {
            v.push_back(Num(S::U16, part.first));
            v.push_back(Num(S::U16, part.second));
        }
        // Ends the line after the last part or, for an objective without parts, after its count.
        v.back().EndLine();
    }
    return v;
}

// Five leading values, then a team, a name and 35 numbers for each combatant: 153 values for the
// four of DemoTestInit.
std::vector<TableValue> TestInitValues(const DemoBattleSetup& setup) {
    std::vector<TableValue> v;
    v.push_back(Num(S::U32, setup.first));
    v.push_back(Num(S::U32, setup.second));
    v.push_back(Num(S::U16, setup.stageIndex));
    v.push_back(Num(S::S16, setup.firstCombatant));
    v.push_back(Num(S::U16, static_cast<int64_t>(setup.combatants.size())).EndLine());
    for (const DemoCombatant& c : setup.combatants) {
        v.push_back(Num(S::U16, c.team));
        v.push_back(TableValue::Text(c.name));
        for (int i = 0; i < 35; ++i) {
            v.push_back(Num(S::S32, c.values[i]));
            // Breaks the lines where the groups end: basic values, resistances with the two
            // ranges, skills with items, equipment. The values themselves are not affected.
            if (i == 7 || i == 14 || i == 23 || i == 34) v.back().EndLine();
        }
    }
    return v;
}

// A stage does not name its files but gives one index into each of the five lists, in the order of
// `kinds`. The second stage therefore holds five times 1.
DemoCatalogue DemoStageCatalogue() {
    DemoCatalogue c;
    c.list1Images = {"9-stage/list0", "9-stage/list1"};
    c.list1Names = {"Green Hills", "Amber Dunes"};
    const char* const kinds[5] = {"back", "terrain", "weather", "script", "battle"};
    for (int l = 0; l < 5; ++l)
        for (int i = 0; i < 2; ++i) c.lists[l].push_back(std::string("9-stage/stage") + std::to_string(i) + "_" + kinds[l]);
    c.stages.push_back({"Green Hills", 0, {0, 0, 0, 0, 0}, "-"});
    c.stages.push_back({"Amber Dunes", 0, {1, 1, 1, 1, 1}, "-"});
    return c;
}

std::vector<TableValue> StageCatalogueValues(const DemoCatalogue& c) {
    std::vector<TableValue> v;
    // One count covers images and names alike, and the loop indexes both by it, so list1Images
    // needs an entry for each name.
    v.push_back(Num(S::U16, static_cast<int64_t>(c.list1Names.size())).EndLine());
    for (size_t i = 0; i < c.list1Names.size(); ++i) {
        TableValue image{S::Image, 0, c.list1Images[i], nullptr, 64, 64, false};
        v.push_back(image);
        v.push_back(TableValue::Text(c.list1Names[i]).EndLine());
    }
    for (const auto& list : c.lists) {
        v.push_back(Num(S::U16, static_cast<int64_t>(list.size())));
        for (const std::string& s : list) v.push_back(TableValue::Text(s));
        // For an empty list the last value is the count itself, so the line still ends.
        v.back().EndLine();
    }
    v.push_back(Num(S::U16, static_cast<int64_t>(c.stages.size())).EndLine());
    for (const DemoStage& s : c.stages) {
        v.push_back(TableValue::Text(s.name));
        v.push_back(Num(S::U16, s.unused));
        // Positions within the five lists above, in the same order.
        for (int i : s.index) v.push_back(Num(S::U16, i));
        v.push_back(TableValue::Text(s.extra).EndLine());
    }
    return v;
}

namespace {

// Writes one cursor shape: the frames with their offsets, then the sequence. Without `embed` an
// image carries its name alone; with it the matching picture is attached as well, while the number
// and order of the values stay the same.
void ShapeValues(const DemoCursorShape& shape, std::vector<TableValue>& v, const std::vector<DemoPicture>* embed) {
    v.push_back(Num(S::U16, static_cast<int64_t>(shape.frames.size())).EndLine());
    for (const DemoCursorFrame& f : shape.frames) {
        TableValue image{S::Image, 0, f.image, nullptr, 64, 64, false};
        if (embed) {
            for (const DemoPicture& p : *embed) {
                // The file must be the image name plus exactly four characters:
                // "e-data/cursor_arrow0" matches "e-data/cursor_arrow0.tga" but not a longer name
                // with the same start. When nothing matches, the picture stays null.
                if (p.file.compare(0, f.image.size(), f.image) == 0 && p.file.size() == f.image.size() + 4) {
                    // The pixels are copied into an object that the value shares, so the table
                    // stays valid after the picture list is gone.
                    auto d = std::make_shared<DataPicture>();
                    d->width = p.picture.width;
                    d->height = p.picture.height;
                    d->alpha = true;
                    d->argb = p.picture.argb;
                    image.picture = d;
                }
            }
        }
        v.push_back(image);
        v.push_back(Num(S::S16, f.dx));
        v.push_back(Num(S::S16, f.dy).EndLine());
    }
    v.push_back(Num(S::U16, static_cast<int64_t>(shape.sequence.size())));
    for (int i : shape.sequence) v.push_back(Num(S::U16, i));
    v.back().EndLine();
}

}  // namespace

// First a table that lists the shapes by prefix, then one table for each shape. The prefix
// "e-data/cursor_arrow_" leads to the table "e-data/cursor_arrow_animate".
std::vector<TableLayout> CursorLayouts(const std::vector<DemoCursorShape>& shapes) {
    std::vector<TableLayout> out;
    TableLayout list{"e-data/cursor", true, false, {}};
    list.values.push_back(Num(S::U16, static_cast<int64_t>(shapes.size())));
    for (const DemoCursorShape& s : shapes) list.values.push_back(TableValue::Text(s.table));
    out.push_back(list);
    for (const DemoCursorShape& s : shapes) {
        TableLayout t{s.table + "animate", true, false, {}};
        ShapeValues(s, t.values, nullptr);
        out.push_back(t);
    }
    return out;
}

// Puts all shapes into one table behind a count, with no prefixes, as no separate tables have to
// be found. It shares ShapeValues with CursorLayouts, so both describe a shape in the same order.
std::vector<TableValue> CompiledCursorValues(const std::vector<DemoCursorShape>& shapes,
                                             const std::vector<DemoPicture>& pictures) {
    std::vector<TableValue> v;
    v.push_back(Num(S::U16, static_cast<int64_t>(shapes.size())).EndLine());
    for (const DemoCursorShape& s : shapes) ShapeValues(s, v, &pictures);
    return v;
}

// Gives seven tables for the current data: three for the cursors, the stage catalogue, the test
// setup and two battles.
std::vector<TableLayout> FrontendTableLayouts() {
    std::vector<TableLayout> out = CursorLayouts(DemoCursorShapes());
    out.push_back({"9-stage/stage", true, false, StageCatalogueValues(DemoStageCatalogue())});
    out.push_back({"test_init", true, false, TestInitValues(DemoTestInit())});
    for (const DemoStageBattle& b : DemoStageBattles()) out.push_back({b.file, true, false, StageBattleValues(b)});
    return out;
}

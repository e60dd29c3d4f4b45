// The screens' demo content: the layouts of the in-game console, the options
// dialog and the credits screen, the credits text, and every picture they
// name, drawn here by code (flat panels, bevelled buttons and a small block
// font of our own).
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tools/common/data_writer.h"
#include "tools/common/image_encoders.h"
#include "tools/zarkel_demo/demo_content.h"

namespace {

// --- drawing ------------------------------------------------------------------

uint32_t Argb(uint32_t a, uint32_t rgb) { return a << 24 | (rgb & 0xFFFFFFu); }

// Takes a size, unlike a corner-to-corner fill, and clips pixel by pixel, so callers may pass
// rectangles that hang over the edge. It overwrites the pixel, alpha included, and does not blend:
// where shapes overlap, the last one drawn wins.
void Fill(Picture& p, int x, int y, int w, int h, uint32_t argb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (i >= 0 && j >= 0 && i < p.width && j < p.height) p.At(i, j) = argb;
}

// A one-pixel outline inside the rectangle. A second ring directly inside it starts one pixel
// further in and is two pixels smaller each way, as in (1, 1, w - 2, h - 2).
void Frame(Picture& p, int x, int y, int w, int h, uint32_t argb) {
    Fill(p, x, y, w, 1, argb);
    Fill(p, x, y + h - 1, w, 1, argb);
    Fill(p, x, y, 1, h, argb);
    Fill(p, x + w - 1, y, 1, h, argb);
}

// Vertical blend from `top` to `bottom` (opaque colours).
void Gradient(Picture& p, int x, int y, int w, int h, uint32_t top, uint32_t bottom) {
    for (int j = 0; j < h; ++j) {
        uint32_t c = 0xFF000000u;
        // Blue, green and red in turn; alpha was set to opaque above and the alpha of the two
        // colours is ignored.
        for (int shift = 0; shift < 24; shift += 8) {
            int a = (top >> shift) & 255, b = (bottom >> shift) & 255;
            // Signed ints, because b - a is negative when the channel darkens. Dividing by h - 1
            // makes the last row exactly `bottom`, and the h > 1 test avoids a division by zero
            // for a single row. With a = 42, b = 20 and h = 320, row 160 gives 42 - 11 = 31.
            int v = h > 1 ? a + (b - a) * j / (h - 1) : a;
            c |= static_cast<uint32_t>(v) << shift;
        }
        Fill(p, x, y + j, w, 1, c);
    }
}

// A 5 x 7 block font: each glyph is seven rows of five bits, top row first.
const std::map<char, std::array<uint8_t, 7>>& Glyphs() {
    // Bit 4 is the leftmost column: 16 is a single block at the left, 31 a full row, 14 the middle
    // three. Only characters listed here are drawn, so a new label with another letter (there is
    // no B, F, J or Z, and no lower case) needs its glyph added first.
    static const std::map<char, std::array<uint8_t, 7>> glyphs = {
        {'0', {14, 17, 19, 21, 25, 17, 14}}, {'1', {4, 12, 4, 4, 4, 4, 14}},
        {'2', {14, 17, 1, 2, 4, 8, 31}},     {'3', {30, 1, 1, 14, 1, 1, 30}},
        {'4', {2, 6, 10, 18, 31, 2, 2}},     {'5', {31, 16, 30, 1, 1, 17, 14}},
        {'6', {6, 8, 16, 30, 17, 17, 14}},   {'7', {31, 1, 2, 4, 8, 8, 8}},
        {'8', {14, 17, 17, 14, 17, 17, 14}}, {'9', {14, 17, 17, 15, 1, 2, 12}},
        {'.', {0, 0, 0, 0, 0, 12, 12}},      {'!', {4, 4, 4, 4, 4, 0, 4}},
        {'A', {14, 17, 17, 31, 17, 17, 17}}, {'C', {14, 17, 16, 16, 16, 17, 14}},
        {'D', {30, 17, 17, 17, 17, 17, 30}}, {'E', {31, 16, 16, 30, 16, 16, 31}},
        {'G', {14, 17, 16, 23, 17, 17, 15}}, {'H', {17, 17, 17, 31, 17, 17, 17}},
        {'I', {14, 4, 4, 4, 4, 4, 14}},      {'K', {17, 18, 20, 24, 20, 18, 17}},
        {'L', {16, 16, 16, 16, 16, 16, 31}}, {'M', {17, 27, 21, 21, 17, 17, 17}},
        {'N', {17, 25, 21, 19, 17, 17, 17}}, {'O', {14, 17, 17, 17, 17, 17, 14}},
        {'P', {30, 17, 17, 30, 16, 16, 16}}, {'Q', {14, 17, 17, 17, 21, 18, 13}},
        {'R', {30, 17, 17, 30, 20, 18, 17}}, {'S', {15, 16, 16, 14, 1, 1, 30}},
        {'T', {31, 4, 4, 4, 4, 4, 4}},       {'U', {17, 17, 17, 17, 17, 17, 14}},
        {'V', {17, 17, 17, 17, 17, 10, 4}},  {'W', {17, 17, 17, 21, 21, 21, 10}},
        {'Y', {17, 17, 10, 4, 4, 4, 4}},     {'X', {17, 17, 10, 4, 10, 17, 17}},
    };
    return glyphs;
}

// Each character takes six columns, five of glyph and one of gap, and the gap after the last one
// is taken off. "OPTIONS" at scale 3 is 7 * 18 - 3 = 123 pixels wide.
int TextWidth(const std::string& s, int scale) { return static_cast<int>(s.size()) * 6 * scale - scale; }

void Text(Picture& p, int x, int y, const std::string& s, int scale, uint32_t argb) {
    for (char c : s) {
        auto g = Glyphs().find(c);
        if (g != Glyphs().end()) {
            for (int row = 0; row < 7; ++row)
                for (int col = 0; col < 5; ++col)
                    if (g->second[row] >> (4 - col) & 1) Fill(p, x + col * scale, y + row * scale, scale, scale, argb);
        }
        // Outside the test, so a character without a glyph, such as a space, leaves a blank cell
        // and the result still agrees with TextWidth.
        x += 6 * scale;
    }
}

// "OPTIONS" at scale 3 on the 384 x 40 title starts at ((384 - 123) / 2, (40 - 21) / 2) = (130,
// 9). Text larger than the picture gets a negative start and is clipped by Fill.
void CentredText(Picture& p, const std::string& s, int scale, uint32_t argb) {
    Text(p, (p.width - TextWidth(s, scale)) / 2, (p.height - 7 * scale) / 2, s, scale, argb);
}

// Picks the encoder and adds the matching extension, so callers pass the bare name that the layout
// tables also use. It only refers to the DemoOutput, which must outlive it.
struct Out {
    const DemoOutput& out;
    void Tga(const std::string& name, const Picture& p) const { out.Write(name + ".tga", EncodeTGA(p)); }
    void Bmp(const std::string& name, const Picture& p) const { out.Write(name + ".bmp", EncodeBMP(p)); }
    void Psd(const std::string& name, const Picture& p) const { out.Write(name + ".psd", EncodePSD(p)); }
};

// The four states of a bevelled button: normal, pressed, hover, disabled.
// Hover is an outline drawn over the normal face, so it is transparent inside.
// A button whose background carries a picture (the console puts the skill
// and item icons there, under the face) gets `clearInside` faces: only the
// bevel is drawn, and the disabled face dims the picture instead of hiding it.
void WriteButtonImages(const Out& o, const std::string& base, int w, int h, uint32_t face, bool clearInside = false) {
    // With `clearInside` the face colour is not used at all; zero means fully transparent pixels.
    uint32_t inside = clearInside ? 0u : Argb(255, face);
    Picture normal(w, h, inside);
    Fill(normal, 0, 0, w, 2, 0xFFFFFFFFu);
    Fill(normal, 0, 0, 2, h, 0xFFFFFFFFu);
    // The dark edges come after the light ones and so own the top right and bottom left corners.
    Fill(normal, 0, h - 2, w, 2, 0xFF303030u);
    Fill(normal, w - 2, 0, 2, h, 0xFF303030u);
    Picture pressed(w, h, inside);
    // Light and dark swap sides, which makes the button look sunk.
    Fill(pressed, 0, 0, w, 2, 0xFF303030u);
    Fill(pressed, 0, 0, 2, h, 0xFF303030u);
    // A clear face has no colour of its own to mark the lower and right edges, so they are drawn
    // here.
    if (clearInside) {
        Fill(pressed, 0, h - 2, w, 2, 0xFFC0C0C0u);
        Fill(pressed, w - 2, 0, 2, h, 0xFFC0C0C0u);
    }
    Picture hover(w, h, 0);
    Frame(hover, 0, 0, w, h, 0xFFFFE060u);
    Frame(hover, 1, 1, w - 2, h - 2, 0xFFFFE060u);
    // Alpha 0x90 is 144 of 255, so a bit less than half of the picture underneath still shows.
    Picture disabled(w, h, clearInside ? 0x90303030u : 0xFF5A5A5Au);
    Frame(disabled, 0, 0, w, h, 0xFF404040u);
    if (clearInside) Frame(disabled, 1, 1, w - 2, h - 2, 0xFF505050u);
    // ButtonRecord builds its image names from the same four suffixes; change them in both places.
    o.Tga(base + "_normal", normal);
    o.Tga(base + "_pressed", pressed);
    o.Tga(base + "_hover", hover);
    o.Tga(base + "_disabled", disabled);
}

// The order of the writes is the record's format: a zero, the rectangle, the four state images,
// then the icon count and each icon with its position. All icons of one button share iconX and
// iconY, and an empty list writes just the count 0. Values are cast to 16 bits without a check, so
// coordinates must not be negative.
void ButtonRecord(DataWriter& w, int x, int y, int width, int height, const std::string& base,
                  const std::vector<std::string>& icons, int iconX, int iconY) {
    w.U16(0);
    w.U16(static_cast<uint16_t>(x));
    w.U16(static_cast<uint16_t>(y));
    w.U16(static_cast<uint16_t>(width));
    w.U16(static_cast<uint16_t>(height));
    // Only the name goes into the table, with no pixels; the picture is a file of its own, written
    // by WriteButtonImages.
    w.Image(nullptr, base + "_normal");
    w.Image(nullptr, base + "_pressed");
    w.Image(nullptr, base + "_hover");
    w.Image(nullptr, base + "_disabled");
    w.U16(static_cast<uint16_t>(icons.size()));
    for (const std::string& icon : icons) {
        w.U16(static_cast<uint16_t>(iconX));
        w.U16(static_cast<uint16_t>(iconY));
        w.Image(nullptr, icon);
    }
    w.EndLine();
}

// The same zero, position and image name as the start of a simple record in both layouts; the size
// is not stored.
void PlacedImage(DataWriter& w, int x, int y, const std::string& name) {
    w.U16(0);
    w.U16(static_cast<uint16_t>(x));
    w.U16(static_cast<uint16_t>(y));
    w.Image(nullptr, name);
    w.EndLine();
}

// Differs from PlacedImage only in the image field, which also carries the 64 x 64 tile size.
// Which of the two a record uses is part of the layout, so they can't be swapped freely.
void PlacedTiledImage(DataWriter& w, int x, int y, const std::string& name) {
    w.U16(0);
    w.U16(static_cast<uint16_t>(x));
    w.U16(static_cast<uint16_t>(y));
    w.TiledImage(nullptr, 64, 64, name);
    w.EndLine();
}

// --- credits --------------------------------------------------------------------

struct Page {
    const char* title;
    // Line breaks are part of the string; an empty line separates paragraphs.
    const char* body;
};

const Page kCredits[] = {
    {"Zarkel", "A turn-based artillery battle\nfor up to eight combatants\n\nThank you for playing"},
    {"Made by", "The Zarkel team\n\nEngine, battle, screens,\nsound, pictures and demo content\nwritten from scratch"},
    {"Built with", "SDL2 - window, input and audio\nFreeType - text\nzlib - the resource archive\n"
                   "libogg and libvorbis - music and sound"},
    {"Thanks", "To everyone who keeps\nthese libraries free and alive\n\nPress any key to leave"},
};

void WriteCredits(const Out& o) {
    DataWriter w(DataForm::Text);
    w.Comment("credits: page count, then a title and a body per page");
    // Counted from the array, so a page added to kCredits needs no change here.
    w.U16(static_cast<uint16_t>(sizeof kCredits / sizeof kCredits[0]));
    w.EndLine();
    for (const Page& page : kCredits) {
        w.String(page.title);
        w.EndLine();
        w.String(page.body);
        w.EndLine();
    }
    o.out.Write("a-ui/game_end/credit.txt", w.Bytes());

    // The screen's rectangle, in the binary form.
    DataWriter layout(DataForm::Binary);
    // Position and size alone, without the leading zero that the rectangles of the options and
    // console tables have.
    for (uint16_t v : {0, 0, 800, 600}) layout.U16(v);
    o.out.Write("a-ui/game_end/gameend_script.bin", layout.Bytes());
}

// --- options dialog ---------------------------------------------------------------

// Dialog at (208, 140), 384 x 320 (whole 64-pixel tiles, so no tile seams
// show). Tracks 220 x 16 with 20 x 24 knobs.
constexpr int kTrackWidth = 220, kKnobWidth = 20;

// Draws the pictures first, then writes the table that places them. The two halves are tied
// together only by the names built from `dir`, so renaming a picture means changing both.
void WriteOptions(const Out& o) {
    const std::string dir = "a-ui/option/";
    Picture back(384, 320, 0xFF1E2A3Cu);
    Gradient(back, 0, 0, 384, 320, 0x2A3A54, 0x141C28);
    Frame(back, 0, 0, 384, 320, 0xFF8CA0C0u);
    // The second ring is two pixels in, which leaves one pixel of the gradient between the rings.
    Frame(back, 2, 2, 380, 316, 0xFF46566Eu);
    o.Bmp(dir + "back", back);

    Picture title(384, 40, 0xFF34507Au);
    CentredText(title, "OPTIONS", 3, 0xFFFFFFFFu);
    o.Psd(dir + "title", title);

    Picture track(kTrackWidth, 16, 0xFF0C1018u);
    Frame(track, 0, 0, kTrackWidth, 16, 0xFF8CA0C0u);
    // Eleven ticks, 20 pixels apart, from column 10 to column 210. The 10 is half the knob's
    // width, so they mark the knob's centre as its left edge goes from 0 to 200 on the track.
    for (int i = 0; i <= 10; ++i) Fill(track, 10 + i * (kTrackWidth - 20) / 10, 12, 1, 3, 0xFF8CA0C0u);
    o.Tga(dir + "track", track);

    const char* labels[] = {"CURSOR", "SOUND", "MUSIC"};
    for (int i = 0; i < 3; ++i) {
        Picture label(110, 20, 0);
        Text(label, 0, 3, labels[i], 2, 0xFFE8E8E8u);
        o.Tga(dir + "label" + std::to_string(i), label);
    }

    Picture knob(kKnobWidth, 24, 0);
    // The body is 16 pixels wide, with two transparent columns on each side of the 20-pixel
    // picture.
    Fill(knob, 2, 0, kKnobWidth - 4, 24, 0xFFD8B040u);
    Frame(knob, 2, 0, kKnobWidth - 4, 24, 0xFF604010u);
    Fill(knob, kKnobWidth / 2 - 1, 4, 2, 16, 0xFF604010u);
    o.Tga(dir + "knob", knob);

    const char* buttonNames[] = {"ok", "cancel", "quit"};
    const char* buttonText[] = {"OK", "CANCEL", "QUIT"};
    for (int i = 0; i < 3; ++i) {
        WriteButtonImages(o, dir + buttonNames[i], 100, 36, i == 2 ? 0x8A3030 : 0x3A5A8A);
        // Four pixels smaller each way than the 100 x 36 button; the icon offset (2, 2) in the
        // record below centres it and keeps it off the bevel.
        Picture icon(96, 32, 0);
        CentredText(icon, buttonText[i], 2, 0xFFFFFFFFu);
        o.Tga(dir + buttonNames[i] + "_text", icon);
    }

    // The records have no names, so their order tells them apart: background, title, three tracks,
    // three labels, three buttons, three knobs.
    DataWriter w(DataForm::Text);
    w.Comment("options dialog: rectangle; images 1-8; buttons OK, Cancel, quit; knobs 1-3");
    for (uint16_t v : {0, 208, 140, 384, 320}) w.U16(v);
    w.EndLine();
    PlacedTiledImage(w, 0, 0, dir + "back");
    PlacedTiledImage(w, 0, 0, dir + "title");
    // Rows are 60 pixels apart. Track, label and knob differ in height (16, 20 and 24), so their
    // tops at 80, 78 and 76 put all three on the same centre line, 88 for the first row.
    for (int i = 0; i < 3; ++i) PlacedTiledImage(w, 150, 80 + i * 60, dir + "track");
    for (int i = 0; i < 3; ++i) PlacedTiledImage(w, 30, 78 + i * 60, dir + "label" + std::to_string(i));
    for (int i = 0; i < 3; ++i) ButtonRecord(w, 24 + i * 120, 268, 100, 36, dir + buttonNames[i],
                                             {dir + buttonNames[i] + "_text"}, 2, 2);
    // Each knob is placed at the left end of its track, x = 150.
    for (int i = 0; i < 3; ++i) PlacedTiledImage(w, 150, 76 + i * 60, dir + "knob");
    o.out.Write(dir + "option_script.txt", w.Bytes());
}

// --- in-game console --------------------------------------------------------------

// Digit strip: ten cells of `cell` x `height` pixels, each digit drawn in the
// cell's right part (its first column stays empty: it is not drawn).
Picture DigitStrip(int cell, int height, int scale, uint32_t argb) {
    Picture p(cell * 10, height, 0);
    // For a cell of 20 at scale 3 the glyph is 15 wide and starts at 1 + (19 - 15) / 2 = 3 within
    // its cell. Cells follow in digit order, so digit d begins at column d * cell.
    for (int d = 0; d < 10; ++d) Text(p, d * cell + 1 + (cell - 1 - 5 * scale) / 2, (height - 7 * scale) / 2,
                                      std::string(1, static_cast<char>('0' + d)), scale, argb);
    return p;
}

Picture Word(const std::string& s, int scale, uint32_t argb) {
    // Leaves a margin of 4 * scale on every side, which also gives the outline room. "READY" at
    // scale 10 is 290 wide, so its picture is 370 x 150.
    Picture p(TextWidth(s, scale) + 8 * scale, 7 * scale + 8 * scale, 0);
    // Drawing the word in black at all 25 offsets up to two pixels away builds the outline; the
    // coloured word has to come last or it would be covered.
    for (int dx = -2; dx <= 2; ++dx)
        for (int dy = -2; dy <= 2; ++dy) Text(p, 4 * scale + dx, 4 * scale + dy, s, scale, 0xFF000000u);
    Text(p, 4 * scale, 4 * scale, s, scale, argb);
    return p;
}

// Makes the pictures and the layout table of the console. The first group is not named in the
// table; the layout pictures are, and their sizes must fit the coordinates written at the end.
void WriteConsole(const Out& o) {
    const std::string dir = "a-ui/in_game/";

    // HUD pictures loaded by name.
    o.Tga(dir + "number_big", DigitStrip(16, 24, 3, 0xFFFFFFFFu));
    o.Tga(dir + "number_small", DigitStrip(10, 14, 2, 0xFFFFD060u));
    Picture dot(6, 6, 0);
    Fill(dot, 1, 1, 4, 4, 0xFFFFFFFFu);
    o.Tga(dir + "dot", dot);
    o.Tga(dir + "numbernew", DigitStrip(20, 28, 3, 0xFFFFE040u));
    o.Tga(dir + "dotnew", dot);
    Picture face(42, 42, 0);
    Fill(face, 6, 6, 30, 30, 0xFFE0C090u);
    Fill(face, 13, 14, 4, 4, 0xFF202020u);
    Fill(face, 25, 14, 4, 4, 0xFF202020u);
    Fill(face, 14, 27, 14, 3, 0xFF802020u);
    o.Tga(dir + "face_normal_shoot", face);

    Picture arrowPic(20, 16, 0);
    // An arrow pointing down: the inset grows from 0 in the top row to 9 in the bottom one, so the
    // width shrinks from 20 to 2.
    for (int j = 0; j < 16; ++j) Fill(arrowPic, j * 10 / 16, j, 20 - 2 * (j * 10 / 16), 1, 0xFFFFE040u);
    o.Tga("1-avatar_effect/10arrow", arrowPic);
    Picture pointer(60, 10, 0);
    Fill(pointer, 0, 4, 52, 2, 0xFFFF4040u);
    // The head of the pointer: five columns 10, 8, 6, 4 and 2 high, narrowing to the right around
    // the shaft in rows 4 and 5.
    for (int i = 0; i < 5; ++i) Fill(pointer, 52 + i, i, 1, 10 - 2 * i, 0xFFFF4040u);
    o.Tga("1-avatar_effect/10angle_pointer", pointer);
    // Drawn facing left from its pivot (55, 55); mirrored for a right facing.
    Picture ray(110, 110, 0);
    Fill(ray, 5, 54, 50, 2, Argb(160, 0xFFFFFF));
    o.Tga("1-avatar_effect/10avatar_ray", ray);
    Picture mark(57, 4, 0);
    Fill(mark, 45, 1, 10, 2, Argb(200, 0x80FF80));
    o.Tga("1-avatar_effect/10radius3degree", mark);
    o.Tga("b-wording/b0word_ready", Word("READY", 10, 0xFFFFD040u));
    o.Tga("b-wording/b0word_go", Word("GO!", 12, 0xFF60FF60u));

    // Layout pictures.
    Picture frame(232, 40, 0);
    Frame(frame, 0, 0, 232, 40, 0xFFC0C8D8u);
    // The inner ring leaves a clear space 224 wide that starts at (4, 4). With the frame at (256,
    // 556) that is (260, 560), where the power gauge is placed; the move gauge lies below the
    // ring, still inside the outer frame.
    Frame(frame, 3, 3, 226, 20, 0xFF707888u);
    o.Tga(dir + "gauge_frame", frame);
    // Both bars are 100 wide and are placed at x = 300 and x = 400, so they meet in the middle of
    // the 800-pixel screen.
    Picture windLeft(100, 8, 0xFF4080FFu);
    Picture windRight(100, 8, 0xFFFF8040u);
    o.Bmp(dir + "wind_left", windLeft);
    o.Bmp(dir + "wind_right", windRight);
    // Takes places 4 and 10 of the layout, so the records after them keep their numbers.
    Picture spare(8, 8, 0xFF808080u);
    o.Bmp(dir + "spare", spare);
    Picture panel(800, 100, 0);
    Gradient(panel, 0, 0, 800, 100, 0x303848, 0x181C24);
    Fill(panel, 0, 0, 800, 2, 0xFF8090A8u);
    // Relative to the panel, which is placed at y = 500, so the box appears at (140, 528) on the
    // screen.
    Frame(panel, 140, 28, 50, 50, 0xFF506070u);
    o.Bmp(dir + "panel", panel);
    Picture hp(110, 10, 0xFFD03030u);
    Fill(hp, 0, 0, 110, 3, 0xFFFF7070u);
    o.Bmp(dir + "hp_bar", hp);
    Picture mana(110, 10, 0xFF3050D0u);
    Fill(mana, 0, 0, 110, 3, 0xFF7090FFu);
    o.Bmp(dir + "mana_bar", mana);
    Picture hpLabel(20, 10, 0);
    Text(hpLabel, 4, 1, "HP", 1, 0xFFFFFFFFu);
    o.Tga(dir + "hp_label", hpLabel);
    Picture mpLabel(20, 10, 0);
    Text(mpLabel, 4, 1, "MP", 1, 0xFFFFFFFFu);
    o.Tga(dir + "mp_label", mpLabel);
    Picture windLabel(40, 10, 0);
    Text(windLabel, 8, 1, "WIND", 1, 0xFFFFFFFFu);
    o.Tga(dir + "wind_label", windLabel);
    // Black at alpha 96 lets the scene show through. The frame replaces those pixels, so its own
    // alpha is exactly 160.
    Picture timerBack(110, 44, Argb(96, 0x000000));
    Frame(timerBack, 0, 0, 110, 44, Argb(160, 0xFFFFFF));
    o.Tga(dir + "timer_back", timerBack);
    Picture power(224, 14, 0);
    // Red rises with the column from 31 to 223 + 31 = 254 while green and blue stay fixed. A wider
    // gauge would need another formula, since red must stay within 255.
    for (int i = 0; i < 224; ++i) Fill(power, i, 0, 1, 14, Argb(255, static_cast<uint32_t>(i + 31) << 16 | 0x4020));
    o.Tga(dir + "power_gauge", power);
    Picture move(224, 8, 0xFF40C060u);
    o.Bmp(dir + "move_gauge", move);
    Picture markPointer(9, 8, 0);
    // Points down, from 9 pixels wide in row 3 to a single one in row 7. Placed at y = 548, its
    // tip is in row 555, just above the gauge frame.
    for (int j = 0; j < 5; ++j) Fill(markPointer, j, j + 3, 9 - 2 * j, 1, 0xFFFFFFFFu);
    o.Tga(dir + "mark_pointer", markPointer);
    Picture lastPointer(9, 8, 0);
    // The same shape pointing up, with its tip in row 0; at y = 574 it touches the lower edge of
    // the power gauge (560 + 14).
    for (int j = 0; j < 5; ++j) Fill(lastPointer, j, 4 - j, 9 - 2 * j, 1, 0xFFFFD040u);
    o.Tga(dir + "last_pointer", lastPointer);

    const char* buttons[] = {"skill", "pause", "pass", "map", "item"};
    WriteButtonImages(o, dir + "skill", 42, 42, 0x405070, true);
    WriteButtonImages(o, dir + "item", 36, 36, 0x405070, true);
    WriteButtonImages(o, dir + "small", 50, 24, 0x3A5A8A);
    const char* smallText[] = {"MENU", "PASS", "MAP"};
    for (int i = 0; i < 3; ++i) {
        Picture icon(46, 20, 0);
        CentredText(icon, smallText[i], 1, 0xFFFFFFFFu);
        // i + 1 skips "skill", so MENU goes with "pause", PASS with "pass" and MAP with "map".
        o.Tga(dir + buttons[i + 1] + "_text", icon);
    }

    // As in the options table, a record is known by its place, so the numbers at the line ends
    // must stay true when one is added or moved. Items 15 and 16 come after all the buttons.
    DataWriter w(DataForm::Text);
    w.Comment("in-game console: rectangle; items 1-14; buttons 16-27; items 15 and 16");
    for (uint16_t v : {0, 0, 0, 800, 600}) w.U16(v);
    w.EndLine();
    PlacedTiledImage(w, 256, 556, dir + "gauge_frame");  // 1
    PlacedImage(w, 300, 14, dir + "wind_left");          // 2
    PlacedImage(w, 400, 14, dir + "wind_right");         // 3
    PlacedImage(w, 0, 0, dir + "spare");                 // 4
    PlacedTiledImage(w, 0, 500, dir + "panel");          // 5
    PlacedImage(w, 24, 540, dir + "hp_bar");             // 6
    PlacedImage(w, 24, 560, dir + "mana_bar");           // 7
    PlacedImage(w, 2, 540, dir + "hp_label");            // 8
    PlacedImage(w, 2, 560, dir + "mp_label");            // 9
    PlacedImage(w, 0, 0, dir + "spare");                 // 10
    PlacedImage(w, 380, 2, dir + "wind_label");          // 11
    PlacedImage(w, 345, 45, dir + "timer_back");         // 12
    PlacedTiledImage(w, 260, 560, dir + "power_gauge");  // 13
    PlacedTiledImage(w, 260, 584, dir + "move_gauge");   // 14
    // All three share one set of faces and have no icon. They are 42 wide at a step of 46, which
    // leaves gaps of four pixels.
    for (int i = 0; i < 3; ++i) ButtonRecord(w, 500 + i * 46, 506, 42, 42, dir + "skill", {}, 0, 0);  // 16-18
    // One column at y = 506, 536 and 566, sharing the "small" faces; only the caption icon
    // differs.
    for (int i = 0; i < 3; ++i) ButtonRecord(w, 740, 506 + i * 30, 50, 24, dir + "small",
                                             {dir + buttons[i + 1] + "_text"}, 2, 2);  // 19-21
    // The last one starts at 700 and ends at 736, just short of the column of small buttons at
    // 740.
    for (int i = 0; i < 6; ++i) ButtonRecord(w, 500 + i * 40, 556, 36, 36, dir + "item", {}, 0, 0);  // 22-27
    PlacedImage(w, 0, 548, dir + "mark_pointer");  // 15
    PlacedImage(w, 0, 574, dir + "last_pointer");  // 16
    o.out.Write(dir + "console_script.txt", w.Bytes());
}

// The three parts write different files and share nothing but the output folder, so their order
// does not matter.
void WriteScreens(const DemoOutput& out) {
    Out o{out};
    WriteCredits(o);
    WriteOptions(o);
    WriteConsole(o);
}

}  // namespace

// Only adds WriteScreens to the list of pieces at start-up; the drawing happens when the
// registered function is called.
ZK_DEMO_CONTENT(screens, WriteScreens);

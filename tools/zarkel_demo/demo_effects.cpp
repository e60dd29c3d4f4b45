// The demo's visual effects: the catalogue "e-data/effect" with one row of
// every effect kind (and one of a kind the game does not know, which gets no
// factory), each kind's table, and the effect sprites, all drawn by code.
// Some tables are in the text form with their images as TGA and PSD files,
// the others in the binary form with their images embedded.
//
// Catalogue rows (the demo stages name row 0 as their blast debris):
//   0 debris (multi-burst)   1 damage number   2 heal number   3 inert
//   4 null   5 sparks (burst)   6 smoke (drift)   7 spark trail   8 light beam
//   9 an unknown kind (empty slot)   10-199 null
//   200 damage, 201 heal, 202 mana: the numbers the avatars raise over
//   themselves
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/data_writer.h"
#include "tools/common/image_encoders.h"
#include "tools/zarkel_demo/demo_content.h"
#include "tools/zarkel_demo/demo_pictures.h"

namespace {

// The first of the three number rows the avatars spawn (damage, heal, mana).
constexpr size_t kAvatarNumberRow = 200;

void Fill(Picture& p, int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (x >= 0 && y >= 0 && x < p.width && y < p.height) p.At(x, y) = c;
}

// Glyph ink: the same, one pixel in from the rim.
void Ink(Picture& p, int x0, int y0, int x1, int y1, uint32_t c) { Fill(p, x0 + 1, y0 + 1, x1 + 1, y1 + 1, c); }

// Glyphs 12 x 16 (ink 10 x 14 inside a 1-pixel rim): seven-segment digits, then '+', '-', '%', ',' and '.'.
// White with a dark rim, so the effect's colour tints them.
Picture Glyph(int index) {
    Picture p(12, 16, 0);
    const uint32_t ink = Argb(255, 255, 255, 255);
    // Segments a..g as rectangles.
    const int seg[7][4] = {{2, 0, 7, 1},  {8, 2, 9, 5}, {8, 8, 9, 11}, {2, 12, 7, 13},
                           {0, 8, 1, 11}, {0, 2, 1, 5}, {2, 6, 7, 7}};
    const char* const digits[10] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                    "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    if (index < 10) {
        for (const char* s = digits[index]; *s; ++s) {
            const int* r = seg[*s - 'a'];
            Ink(p, r[0], r[1], r[2], r[3], ink);
        }
    } else if (index == 10) {  // '+'
        Ink(p, 1, 6, 8, 7, ink);
        Ink(p, 4, 3, 5, 10, ink);
    } else if (index == 11) {  // '-'
        Ink(p, 1, 6, 8, 7, ink);
    } else if (index == 12) {  // '%'
        Ink(p, 0, 0, 2, 2, ink);
        Ink(p, 7, 11, 9, 13, ink);
        for (int y = 0; y < 14; ++y) Ink(p, 8 - y * 8 / 13, y, 9 - y * 8 / 13, y, ink);
    } else if (index == 13) {  // ','
        Ink(p, 4, 11, 5, 12, ink);
        Ink(p, 3, 13, 4, 13, ink);
    } else {  // '.'
        Ink(p, 4, 12, 5, 13, ink);
    }
    // A half-transparent dark rim around the ink.
    Picture out = p;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (p.At(x, y) != 0) continue;
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && p.At(nx, ny) != 0) near = true;
                }
            if (near) out.At(x, y) = Argb(160, 40, 20, 20);
        }
    return out;
}

// A lumpy rock of n x n, turned by `turn` quarter steps (the burst tumbles).
Picture Rock(int n, int turn, int r, int g, int b) {
    Picture p(n, n, 0);
    double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = x - c, dy = y - c;
            double a = std::atan2(dy, dx) + turn * 0.8;
            double radius = c * (0.75 + 0.25 * std::sin(a * 3));
            if (std::hypot(dx, dy) > radius + 0.3) continue;
            int shade = int(40 * (dx - dy) / (c + 1));
            p.At(x, y) = Argb(255, r + shade, g + shade, b + shade);
        }
    return p;
}

// A four-pointed star with a soft glow; `size` 0 big, 1 small.
Picture Star(int size) {
    Picture p(7, 7, 0);
    double reach = size == 0 ? 3.4 : 2.2;
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x) {
            double dx = std::fabs(x - 3.0), dy = std::fabs(y - 3.0);
            double d = std::min(dx, dy) * 2.5 + std::max(dx, dy);
            if (d > reach * 1.6) continue;
            int a = int(255 * (1.0 - d / (reach * 1.6)));
            p.At(x, y) = Argb(a, 255, 240, 160 + int(60 * (1.0 - d / 6)));
        }
    return p;
}

// A soft round puff of n x n; `lobes` gives it a cauliflower edge.
Picture Puff(int n, int lobes) {
    Picture p(n, n, 0);
    double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = x - c, dy = y - c;
            double a = std::atan2(dy, dx);
            double radius = c * (0.85 + 0.15 * std::cos(a * lobes));
            double d = std::hypot(dx, dy) / (radius + 0.5);
            if (d >= 1.0) continue;
            int alpha = int(220 * (1.0 - d * d));
            int grey = 200 + int(40 * (-dy / (c + 1)));
            p.At(x, y) = Argb(alpha, grey, grey, grey);
        }
    return p;
}

// A glowing dot of n x n.
Picture Dot(int n) {
    Picture p(n, n, 0);
    double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double d = std::hypot(x - c, y - c) / (c + 0.5);
            if (d >= 1.0) continue;
            p.At(x, y) = Argb(int(255 * (1.0 - d)), 255, 255, 255);
        }
    return p;
}

// One piece of a light column, 16 wide and 16 high: bright core, soft
// edges; `phase` shifts the ripple so two pieces alternate.
Picture BeamPiece(int phase) {
    Picture p(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            double d = std::fabs(x - 7.5) / 8.0;
            double ripple = 0.85 + 0.15 * std::sin((y + phase * 8) * 0.4);
            int a = int(255 * (1.0 - d * d) * ripple);
            int core = d < 0.25 ? 255 : 180;
            p.At(x, y) = Argb(a, core, core, 255);
        }
    return p;
}

struct Frame {
    Picture picture;
    std::string name;  // the image file without extension (text form)
    int dx, dy;
};

// Items 1-6 of a kind table.
void WriteKind(DataWriter& w, const std::vector<Frame>& frames, const std::vector<int>& sequence,
               const std::vector<int64_t>& params) {
    w.Comment("frames: image, dx, dy");
    w.U16(static_cast<uint16_t>(frames.size()));
    w.EndLine();
    for (const Frame& f : frames) {
        DataPicture d = ToData(f.picture);
        w.Image(&d, f.name);
        w.S16(static_cast<int16_t>(f.dx));
        w.S16(static_cast<int16_t>(f.dy));
        w.EndLine();
    }
    w.Comment("sequence of frame indices");
    w.U16(static_cast<uint16_t>(sequence.size()));
    for (int s : sequence) w.U16(static_cast<uint16_t>(s));
    w.EndLine();
    w.Comment("parameters");
    w.U16(static_cast<uint16_t>(params.size()));
    for (size_t i = 0; i < params.size(); ++i) {
        if (i < 2) {
            w.U32(static_cast<uint32_t>(params[i]));
        } else {
            w.S32(static_cast<int32_t>(params[i]));
        }
    }
    w.EndLine();
}

std::vector<Frame> Glyphs(const std::string& prefix) {
    std::vector<Frame> frames;
    for (int i = 0; i < 15; ++i) frames.push_back({Glyph(i), prefix + std::to_string(i), 0, 0});
    return frames;
}

// Named frames of a text table become image files, alternating TGA and PSD.
void WriteImageFiles(const DemoOutput& out, const std::vector<Frame>& frames) {
    for (size_t i = 0; i < frames.size(); ++i) {
        if (i % 2 == 0) {
            TGAOptions tga;
            tga.bits = 32;
            tga.rle = true;
            out.Write(frames[i].name + ".tga", EncodeTGA(frames[i].picture, tga));
        } else {
            PSDOptions psd;
            psd.channels = 4;
            out.Write(frames[i].name + ".psd", EncodePSD(frames[i].picture, psd));
        }
    }
}

void WriteEffects(const DemoOutput& out) {
    // The catalogue.
    const std::vector<std::pair<int, std::string>> firstRows = {
        {3, "e-data/effect_debris"}, {1, "e-data/effect_damage"}, {1, "e-data/effect_heal"},
        {2, "e-data/effect_inert"},  {0, "e-data/effect_null"},   {4, "e-data/effect_sparks"},
        {5, "e-data/effect_smoke"},  {6, "e-data/effect_trail"},  {7, "e-data/effect_beam"},
        {8, "e-data/effect_future"},
    };
    std::vector<std::pair<int, std::string>> rows = firstRows;
    while (rows.size() < kAvatarNumberRow) rows.push_back({0, "-"});
    rows.push_back({1, "e-data/effect_damage"});
    rows.push_back({1, "e-data/effect_heal"});
    rows.push_back({1, "e-data/effect_mana"});
    DataWriter catalogue(DataForm::Text);
    catalogue.Comment("effect catalogue: row count, then kind and table per row");
    catalogue.U16(static_cast<uint16_t>(rows.size()));
    catalogue.EndLine();
    for (const auto& row : rows) {
        catalogue.U16(static_cast<uint16_t>(row.first));
        catalogue.String(row.second);
        catalogue.EndLine();
    }
    out.Write("e-data/effect.txt", catalogue.Bytes());

    // Damage: counts up over 8 frames, then rises steadily, grows and fades.
    {
        std::vector<Frame> glyphs = Glyphs("e-effect/damage_");
        DataWriter w(DataForm::Text);
        WriteKind(w, glyphs, {0}, {0xFFFF5040, 0x08000000, 1, 1, 0, -2, 8, 1, 30});
        out.Write("e-data/effect_damage.txt", w.Bytes());
        WriteImageFiles(out, glyphs);
    }
    // Heal: shown at once, rising faster every 4 frames.
    {
        DataWriter w(DataForm::Binary);
        WriteKind(w, Glyphs(""), {0}, {0xFF50FF60, 0x06000000, 1, 0, 4, -1, 0, 0, 36});
        out.Write("e-data/effect_heal.bin", w.Bytes());
    }
    // Mana: as the heal, in blue.
    {
        DataWriter w(DataForm::Binary);
        WriteKind(w, Glyphs(""), {0}, {0xFF60A0FF, 0x06000000, 1, 0, 4, -1, 0, 0, 36});
        out.Write("e-data/effect_mana.bin", w.Bytes());
    }
    // Debris: tumbling rocks and small clods, fading with age.
    {
        DataWriter w(DataForm::Binary);
        w.U16(2);
        w.U16(24);
        std::vector<Frame> rocks, clods;
        for (int t = 0; t < 3; ++t) rocks.push_back({Rock(7, t, 120, 100, 80), "", 0, 0});
        for (int t = 0; t < 2; ++t) clods.push_back({Rock(4, t * 2, 90, 70, 40), "", 0, 0});
        WriteKind(w, rocks, {0, 1, 2, 0, 1, 2}, {0xFFFFFFFF, 0x08000000, 2, 0});
        WriteKind(w, clods, {0, 0, 1, 1}, {0xFFFFFFFF, 0x0A000000, -1, 0});
        out.Write("e-data/effect_debris.bin", w.Bytes());
    }
    // Sparks: twinkling stars, dimmer on the small frame.
    {
        DataWriter w(DataForm::Binary);
        WriteKind(w, {{Star(0), "", 0, 0}, {Star(1), "", 0, 0}}, {0, 1, 0, 1}, {0xFFFFFFFF, 0x40000000, 2, 0, 12, 16});
        out.Write("e-data/effect_sparks.bin", w.Bytes());
    }
    // Smoke: a puff that rises, drifts with the wind, grows and fades.
    {
        std::vector<Frame> puffs;
        for (int i = 0; i < 4; ++i) puffs.push_back({Puff(12, 3 + i), "e-effect/smoke_" + std::to_string(i), 0, 0});
        std::vector<int> sequence;
        for (int i = 0; i < 20; ++i) sequence.push_back(i / 5);
        DataWriter w(DataForm::Text);
        WriteKind(w, puffs, sequence, {0xC0FFFFFF, 0x08000000, 0, 1, 1, 1, 1});
        out.Write("e-data/effect_smoke.txt", w.Bytes());
        WriteImageFiles(out, puffs);
    }
    // Trail: glowing dots behind a falling spark, dimmer and smaller with age.
    {
        DataWriter w(DataForm::Binary);
        WriteKind(w, {{Dot(6), "", 0, 0}, {Dot(4), "", 0, 0}}, {0, 0, 1, 1, 1}, {0xE0FFD080, 0x0E000000, 0, 0, 1, 30});
        out.Write("e-data/effect_trail.bin", w.Bytes());
    }
    // Beam: a column of light falling onto its target, 16 pixels a frame.
    {
        DataWriter w(DataForm::Binary);
        WriteKind(w, {{BeamPiece(0), "", 0, 8}, {BeamPiece(1), "", 0, 8}}, {0, 1}, {0xE0FFFFFF, 0, 0, 0, 0, 0, 30});
        out.Write("e-data/effect_beam.bin", w.Bytes());
    }
}

}  // namespace

ZK_DEMO_CONTENT(effects, WriteEffects);

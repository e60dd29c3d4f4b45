// The demo's bullets: the six catalogues ("e-data/bullet_animate",
// "_movement", "_particle", "_processor", "_sound" and "e-data/bullet"), a
// data file for every animator, movement, particle and processor kind, the
// bullet sprites and the smoke puff drawn by code, and the fire and hit
// sounds synthesised by code. Some files are in the text form with their
// images as TGA files, the others in the binary form with images embedded.
//
// Definitions (each kind appears in at least one):
//   0 ball: ballistic, afterimages, explosion          1 ball: rolling, smoke, shrinking explosion (3 hits)
//   2 arrow: apex, sprite trail, split into 3 x def 9   3 ball: drop, ribbon, two sub-bullets (def 9)
//   4 ball: fuse, silent trail, explosion               5 arrow: homing on the nearest, effect trail, explosion
//   6 ball: ride, column, no processor                  7 none: still, growing sprite, rain of def 9
//   8 ball: ballistic, growing sprite, pillar           9 small ball: ballistic, no particle, small explosion
//  10 ball: ballistic, afterimages, obstacle           11 none: homing on the mark point, afterimages, explosion
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/data_writer.h"
#include "tools/common/image_encoders.h"
#include "tools/common/wav_writer.h"
#include "tools/zarkel_demo/demo_content.h"
#include "tools/zarkel_demo/demo_pictures.h"

namespace {

constexpr int kWindFactor = 512;
constexpr int kGravity = 512;

// A shaded ball of radius r; `phase` turns a highlight around it so that
// the frames animate.
Picture Ball(int r, int phase, int red, int green, int blue) {
    int size = 2 * r + 2;
    Picture p(size, size, 0);
    double hx = std::cos(phase * 1.5708) * r * 0.4, hy = std::sin(phase * 1.5708) * r * 0.4;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
            double d = std::sqrt(dx * dx + dy * dy);
            if (d > r) continue;
            double light = 1.0 - std::sqrt((dx - hx) * (dx - hx) + (dy - hy) * (dy - hy)) / (2.0 * r);
            int edge = d > r - 1 ? 160 : 255;
            p.At(x, y) = Argb(edge, int(red * light) + 30, int(green * light) + 30, int(blue * light) + 30);
        }
    }
    return p;
}

// An arrow pointing right, 20 x 7.
Picture Arrow(int phase) {
    Picture p(20, 7, 0);
    for (int x = 2; x < 16; x++) p.At(x, 3) = Argb(255, 150, 100, 50);
    for (int i = 0; i < 4; i++) {
        p.At(16 + i, 3) = Argb(255, 220, 220, 230);
        if (i < 3) {
            p.At(15 + i, 3 - (3 - i)) = Argb(255, 200, 200, 210);
            p.At(15 + i, 3 + (3 - i)) = Argb(255, 200, 200, 210);
        }
    }
    uint32_t feather = phase ? Argb(255, 230, 60, 60) : Argb(255, 240, 240, 240);
    for (int x = 0; x < 4; x++) {
        p.At(x, 1) = feather;
        p.At(x, 5) = feather;
    }
    return p;
}

// A soft round puff (the smoke) of 15 x 15 with its centre at (7, 7).
Picture Puff(int size, uint32_t rgb) {
    Picture p(size, size, 0);
    double c = (size - 1) / 2.0;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            double d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c)) / (c + 0.5);
            if (d < 1.0) p.At(x, y) = uint32_t(255 * (1.0 - d) * (1.0 - d)) << 24 | (rgb & 0xFFFFFF);
        }
    }
    return p;
}

// A vertical beam tile (the column), 12 x 16.
Picture Beam(int phase) {
    Picture p(12, 16, 0);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 12; x++) {
            int d = std::abs(2 * x - 11);
            int glow = 255 - d * 22 + ((y + phase * 4) % 8 < 4 ? 0 : -40);
            p.At(x, y) = Argb(glow, 120, 200, 255);
        }
    }
    return p;
}

// A star (the sprite trail and the growing sprite), size x size.
Picture Star(int size, int phase) {
    Picture p(size, size, 0);
    double c = (size - 1) / 2.0;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            double dx = x - c, dy = y - c;
            double a = std::atan2(dy, dx) + phase * 0.4;
            double r = std::sqrt(dx * dx + dy * dy) / c;
            double edge = 0.55 + 0.45 * std::cos(5 * a);
            if (r <= edge) p.At(x, y) = Argb(255, 255, 230 - int(100 * r), 80);
        }
    }
    return p;
}

struct Frame {
    Picture picture;
    int dx, dy;
    std::string name;  // text form: the image file's name (without extension)
};

// A frame file: frames, sequence, then values (first two u32, the rest
// s32); `extras` writes the animator's u32 extras instead of the values.
void WriteFrames(DataWriter& w, const std::vector<Frame>& frames, const std::vector<int>& sequence,
                 const std::vector<int64_t>& values, bool extras = false) {
    w.U16(uint16_t(frames.size()));
    w.EndLine();
    for (const Frame& f : frames) {
        DataPicture d = ToData(f.picture);
        w.Image(&d, f.name);
        w.S16(int16_t(f.dx));
        w.S16(int16_t(f.dy));
        w.EndLine();
    }
    w.U16(uint16_t(sequence.size()));
    for (int s : sequence) w.U16(uint16_t(s));
    w.EndLine();
    w.U16(uint16_t(values.size()));
    for (size_t i = 0; i < values.size(); i++) {
        if (extras || i < 2) {
            w.U32(uint32_t(values[i]));
        } else {
            w.S32(int32_t(values[i]));
        }
    }
    w.EndLine();
}

void WriteTga(const DemoOutput& out, const Frame& f) {
    TGAOptions tga;
    tga.bits = 32;
    tga.rle = true;
    out.Write(f.name + ".tga", EncodeTGA(f.picture, tga));
}

void WriteTable(const DemoOutput& out, const std::string& name, const DataWriter& w) {
    out.Write(name + (w.Form() == DataForm::Text ? ".txt" : ".bin"), w.Bytes());
}

void WriteU16s(const DemoOutput& out, const std::string& name, const std::vector<int>& values, DataForm form) {
    DataWriter w(form);
    for (int v : values) w.U16(uint16_t(v));
    w.EndLine();
    WriteTable(out, name, w);
}

void WriteCatalogue(const DemoOutput& out, const std::string& name,
                    const std::vector<std::pair<int, std::string>>& rows) {
    DataWriter w(DataForm::Text);
    w.Comment("row count, then kind and data file per row");
    w.U16(uint16_t(rows.size()));
    w.EndLine();
    for (const auto& r : rows) {
        w.U16(uint16_t(r.first));
        w.String(r.second);
        w.EndLine();
    }
    WriteTable(out, name, w);
}

// A short mono 44.1 kHz sound: a falling tone with noise mixed in.
std::vector<uint8_t> Sound(double f0, double f1, double seconds, double noise) {
    const int rate = 44100;
    size_t n = size_t(seconds * rate);
    std::vector<int16_t> s(n);
    uint32_t lcg = 12345;
    double phase = 0;
    for (size_t i = 0; i < n; i++) {
        double t = double(i) / n;
        phase += 2 * 3.14159265 * (f0 + (f1 - f0) * t) / rate;
        lcg = lcg * 1103515245u + 12345u;
        double white = ((lcg >> 16) & 0x7FFF) / 16384.0 - 1.0;
        double v = ((1 - noise) * std::sin(phase) + noise * white) * (1 - t) * 0.6;
        s[i] = int16_t(v * 32767);
    }
    return WriteWav16(s.data(), n, 1, rate);
}

void WriteBullets(const DemoOutput& out) {
    // --- animators ---
    WriteCatalogue(out, "e-data/bullet_animate",
                   {{0, "-"}, {1, "e-data/bullet_ball"}, {1, "e-data/bullet_arrow"}, {1, "e-data/bullet_pellet"}});
    {
        std::vector<Frame> frames;
        for (int i = 0; i < 4; i++)
            frames.push_back({Ball(6, i, 200, 80, 40), 7, 7, "bullet/ball/0" + std::to_string(i)});
        DataWriter w(DataForm::Text);
        WriteFrames(w, frames, {0, 1, 2, 3}, {0}, true);
        WriteTable(out, "e-data/bullet_ball", w);
        for (const Frame& f : frames) WriteTga(out, f);
    }
    {
        DataWriter w(DataForm::Binary);
        WriteFrames(w, {{Arrow(0), 17, 3, ""}, {Arrow(1), 17, 3, ""}}, {0, 0, 1, 1}, {}, true);
        WriteTable(out, "e-data/bullet_arrow", w);
    }
    {
        DataWriter w(DataForm::Binary);
        WriteFrames(w, {{Ball(3, 0, 80, 200, 80), 4, 4, ""}}, {0}, {}, true);
        WriteTable(out, "e-data/bullet_pellet", w);
    }

    // --- movements: one row per kind, then the homing on the mark point ---
    WriteCatalogue(out, "e-data/bullet_movement",
                   {{0, "-"},
                    {1, "e-data/bullet_move_ballistic"},
                    {2, "e-data/bullet_move_rolling"},
                    {3, "e-data/bullet_move_apex"},
                    {4, "e-data/bullet_move_drop"},
                    {5, "e-data/bullet_move_fuse"},
                    {6, "e-data/bullet_move_homing"},
                    {7, "e-data/bullet_move_ride"},
                    {6, "e-data/bullet_move_mark"}});
    // Wind factor and gravity 512: half a pixel per frame squared downwards
    // and wind / 512 sideways, the flight the computer opponents' shot search
    // simulates.
    WriteU16s(out, "e-data/bullet_move_ballistic", {kWindFactor, kGravity}, DataForm::Text);
    WriteU16s(out, "e-data/bullet_move_rolling", {kWindFactor, kGravity}, DataForm::Binary);
    WriteU16s(out, "e-data/bullet_move_apex", {kWindFactor, kGravity}, DataForm::Text);
    WriteU16s(out, "e-data/bullet_move_drop", {0, 0}, DataForm::Binary);
    WriteU16s(out, "e-data/bullet_move_fuse", {kWindFactor, kGravity, 30}, DataForm::Text);
    WriteU16s(out, "e-data/bullet_move_homing", {1, 0, 0}, DataForm::Binary);
    WriteU16s(out, "e-data/bullet_move_ride", {kWindFactor, kGravity}, DataForm::Text);
    WriteU16s(out, "e-data/bullet_move_mark", {0, 0, 0}, DataForm::Text);

    // --- particles: one row per kind ---
    WriteCatalogue(out, "e-data/bullet_particle",
                   {{0, "-"},
                    {1, "e-data/bullet_particle_afterimage"},
                    {2, "e-data/bullet_particle_ribbon"},
                    {3, "-"},
                    {4, "e-data/bullet_particle_stars"},
                    {5, "e-data/bullet_particle_silent"},
                    {6, "e-data/bullet_particle_sparks"},
                    {7, "e-data/bullet_particle_column"},
                    {8, "e-data/bullet_particle_glow"}});
    {
        DataWriter w(DataForm::Text);
        w.U16(2);
        w.U32(0xC0FFFFFFu);
        w.U32(0x18000000u);
        WriteTable(out, "e-data/bullet_particle_afterimage", w);
    }
    {
        DataWriter w(DataForm::Binary);
        w.U16(4);
        w.U32(0xE0FFC040u);
        w.U32(0x0E000000u);
        w.S32(5);
        w.S32(-1);  // narrows towards its tail
        WriteTable(out, "e-data/bullet_particle_ribbon", w);
    }
    {
        Frame puff{Puff(15, 0xB0B0B0), 7, 7, "bullet/particle/smoke_1/01"};
        WriteTga(out, puff);
    }
    {
        DataWriter w(DataForm::Binary);
        WriteFrames(w, {{Star(9, 0), 4, 4, ""}, {Star(9, 1), 4, 4, ""}, {Star(9, 2), 4, 4, ""}}, {0, 1, 2, 1},
                    {0xF0FFFFFFu, 0x10000000u, 0, 1});
        WriteTable(out, "e-data/bullet_particle_stars", w);
    }
    {
        DataWriter w(DataForm::Binary);
        WriteFrames(w, {{Puff(3, 0xFFFFFF), 1, 1, ""}}, {0}, {});
        WriteTable(out, "e-data/bullet_particle_silent", w);
    }
    WriteU16s(out, "e-data/bullet_particle_sparks", {7}, DataForm::Text);  // the effects' spark trail row
    {
        DataWriter w(DataForm::Text);
        std::vector<Frame> frames = {{Beam(0), 6, 8, "bullet/particle/column_0"},
                                     {Beam(1), 6, 8, "bullet/particle/column_1"}};
        WriteFrames(w, frames, {0, 1}, {0xA0FFFFFFu, 0, 0});
        WriteTable(out, "e-data/bullet_particle_column", w);
        for (const Frame& f : frames) WriteTga(out, f);
    }
    {
        DataWriter w(DataForm::Binary);
        WriteFrames(w, {{Star(15, 0), 7, 7, ""}, {Star(15, 1), 7, 7, ""}}, {0, 1, 0, 1, 0, 1}, {0x90FFFFFFu, 0, 0, 2});
        WriteTable(out, "e-data/bullet_particle_glow", w);
    }

    // --- processors ---
    WriteCatalogue(out, "e-data/bullet_processor",
                   {{0, "-"},
                    {1, "e-data/bullet_proc_blast"},
                    {1, "e-data/bullet_proc_shrinking"},
                    {2, "e-data/bullet_proc_split"},
                    {3, "e-data/bullet_proc_sub"},
                    {3, "e-data/bullet_proc_rain"},
                    {3, "e-data/bullet_proc_pillar"},
                    {3, "e-data/bullet_proc_obstacle"},
                    {1, "e-data/bullet_proc_small"}});
    // Explosion: rx, ry, mode, effect list (5 sparks, 6 smoke).
    WriteU16s(out, "e-data/bullet_proc_blast", {32, 24, 0, 2, 5, 6}, DataForm::Text);
    WriteU16s(out, "e-data/bullet_proc_shrinking", {40, 30, 1, 1, 5}, DataForm::Binary);
    WriteU16s(out, "e-data/bullet_proc_small", {14, 12, 0, 1, 5}, DataForm::Text);
    // Split: rx, ry, children, effects.
    WriteU16s(out, "e-data/bullet_proc_split", {16, 12, 3, 9, 9, 9, 1, 5}, DataForm::Text);
    // Spawn: rx, ry, mode, a, b, entries, effects.
    WriteU16s(out, "e-data/bullet_proc_sub", {20, 16, 0, 0, 0, 2, 9, 9, 1, 5}, DataForm::Binary);
    WriteU16s(out, "e-data/bullet_proc_rain", {0, 0, 1, 120, 3, 6, 9, 9, 9, 9, 9, 9, 0}, DataForm::Text);
    WriteU16s(out, "e-data/bullet_proc_pillar", {10, 10, 2, 3, 0, 1, 0, 1, 6}, DataForm::Text);
    WriteU16s(out, "e-data/bullet_proc_obstacle", {10, 10, 3, 0, 0, 1, 0, 0}, DataForm::Binary);

    // --- sounds ---
    {
        DataWriter w(DataForm::Text);
        w.U16(2);
        w.EndLine();
        w.String("bullet/sound/fire");
        w.EndLine();
        w.String("bullet/sound/hit");
        w.EndLine();
        WriteTable(out, "e-data/bullet_sound", w);
        out.Write("bullet/sound/fire.wav", Sound(900, 300, 0.15, 0.3));
        out.Write("bullet/sound/hit.wav", Sound(160, 40, 0.35, 0.7));
    }

    // --- definitions: animator, movement, particle, processor, element
    // state, power, max hits, fire sound slot, hit sound slot ---
    const std::vector<std::vector<int>> definitions = {
        {1, 1, 1, 1, 0, 100, 1, 0, 1},  // 0
        {1, 2, 3, 2, 1, 80, 3, 0, 1},   // 1
        {2, 3, 4, 3, 2, 60, 1, 0, 1},   // 2
        {1, 4, 2, 4, 3, 70, 1, 0, 1},   // 3
        {1, 5, 5, 1, 0, 90, 1, 0, 1},   // 4
        {2, 6, 6, 1, 4, 90, 1, 0, 1},   // 5
        {1, 7, 7, 0, 0, 0, 1, 0, 1},    // 6
        {0, 0, 8, 5, 0, 50, 1, -1, 1},  // 7
        {1, 1, 8, 6, 0, 40, 1, 0, 1},   // 8
        {3, 1, 0, 8, 0, 30, 1, -1, 1},  // 9
        {1, 1, 1, 7, 0, 40, 1, 0, 1},   // 10
        {0, 8, 1, 1, 0, 100, 1, 0, 1},  // 11
    };
    DataWriter w(DataForm::Binary);
    w.U16(uint16_t(definitions.size()));
    for (const auto& row : definitions) {
        for (size_t i = 0; i < row.size(); i++) {
            if (i < 7) {
                w.U16(uint16_t(row[i]));
            } else {
                w.S16(int16_t(row[i]));
            }
        }
    }
    WriteTable(out, "e-data/bullet", w);
}

}  // namespace

ZK_DEMO_CONTENT(bullets, WriteBullets);

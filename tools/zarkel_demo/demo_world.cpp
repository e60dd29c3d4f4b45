// The demo's obstacles, pillars and stage scripts.
//
// Obstacle catalogue "e-data/obstacle" (rows = factory ids):
//   0 kind 0 (nothing stays),
//   1 kind 1 drifting poison cloud, two animations (text form, TGA frames),
//   2 kind 1 campfire sitting on the ground, no spread (binary form),
//   3 kind 2 caltrops thrown into the air (text form, BMP frames),
//   4 kind 3 gravity well pulling combatants in (binary form).
// Pillars: tornado in "e-data/" (text form, PSD frames), thunder as the
// "8-pillar/" override (binary form), force in "e-data/" (binary form).
// Stage scripts "9-stage/stage0_script" and "9-stage/stage1_script" play
// every weather mode and every pillar kind between them.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/data_writer.h"
#include "tools/common/image_encoders.h"
#include "tools/zarkel_demo/demo_content.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t Argb(int a, int r, int g, int b) {
    auto clamp = [](int v) { return uint32_t(v < 0 ? 0 : v > 255 ? 255 : v); };
    return clamp(a) << 24 | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
}

DataPicture ToData(const Picture& p) {
    DataPicture d;
    d.width = p.width;
    d.height = p.height;
    d.alpha = true;
    d.argb = p.argb;
    return d;
}

// --- obstacle sprites ---------------------------------------------------------

// A soft green puff of n x n whose lobes turn with `phase`.
Picture Puff(int n, double phase, int red, int green, int blue) {
    Picture p(n, n, 0);
    double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = x - c, dy = y - c;
            double r = std::sqrt(dx * dx + dy * dy) / c;
            double a = std::atan2(dy, dx);
            double edge = 0.8 + 0.2 * std::sin(3 * a + phase);
            if (r <= edge) {
                int alpha = int(220 * (1.0 - r / edge));
                p.At(x, y) = Argb(alpha, red + int(20 * r), green, blue);
            }
        }
    return p;
}

// A flame of w x h whose tip sways with `sway` pixels.
Picture Flame(int w, int h, double sway) {
    Picture p(w, h, 0);
    for (int y = 0; y < h; ++y) {
        double t = double(y) / (h - 1);  // 0 at the tip
        double centre = (w - 1) / 2.0 + sway * (1.0 - t);
        double half = (w / 2.0) * std::sqrt(t);
        for (int x = 0; x < w; ++x) {
            double d = std::fabs(x - centre);
            if (d <= half) {
                double core = half > 0 ? 1.0 - d / half : 1.0;
                p.At(x, y) = Argb(255, 255, int(80 + 170 * core * t), int(40 * core));
            }
        }
    }
    for (int x = 1; x < w - 1; ++x) p.At(x, h - 1) = Argb(255, 90, 50, 20);  // a log
    return p;
}

// A four-pointed caltrop of n x n, turned by `angle`.
Picture Caltrop(int n, double angle) {
    Picture p(n, n, 0);
    double c = (n - 1) / 2.0;
    for (int arm = 0; arm < 4; ++arm) {
        double a = angle + arm * kPi / 2;
        for (double t = 0; t <= c; t += 0.25) {
            int x = int(std::lround(c + std::cos(a) * t)), y = int(std::lround(c + std::sin(a) * t));
            p.At(x, y) = Argb(255, 150 + int(t * 10), 150 + int(t * 10), 160);
        }
    }
    return p;
}

// A violet spiral of n x n turned by `phase`.
Picture Well(int n, double phase) {
    Picture p(n, n, 0);
    double c = (n - 1) / 2.0;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            double dx = x - c, dy = y - c;
            double r = std::sqrt(dx * dx + dy * dy);
            if (r > c) continue;
            double a = std::atan2(dy, dx) + phase;
            double arm = std::fmod(a * 2 + r * 0.5 + 8 * kPi, 2 * kPi);
            if (arm < 1.6) p.At(x, y) = Argb(int(240 * (1 - r / c)) + 15, 160, 80, 230);
        }
    return p;
}

// --- pillar frames (64 x 64; the middle 30 columns are the part that acts) ---

Picture TornadoFrame(int k) {
    Picture p(64, 64, 0);
    for (int y = 0; y < 64; ++y) {
        double swirl = std::sin((y + k * 8) * 2 * kPi / 64);
        for (int x = 17; x < 47; ++x) {
            double u = (x - 31.5) / 15.0;
            double band = std::sin(u * 3 + swirl * 2 + k);
            if (band > 0.2) p.At(x, y) = Argb(int(120 + 100 * band), 200, 205, 215);
        }
    }
    return p;
}

Picture ThunderFrame(int k) {
    Picture p(64, 64, 0);
    int x = 32;
    for (int y = 0; y < 64; ++y) {
        x += ((y * 7 + k * 13) % 5) - 2;
        if (x < 20) x = 20;
        if (x > 43) x = 43;
        for (int d = -2; d <= 2; ++d) p.At(x + d, y) = Argb(255 - 50 * std::abs(d), 250, 250, 120 + 40 * std::abs(d));
        for (int g = 17; g < 47; ++g)
            if (p.At(g, y) == 0) p.At(g, y) = Argb(40, 120, 120, 255);
    }
    return p;
}

Picture ForceFrame(int k) {
    Picture p(64, 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 17; x < 47; ++x) {
            double wave = std::sin((y - k * 6) * 2 * kPi / 32);
            double u = std::fabs(x - 31.5) / 15.0;
            int alpha = int(60 + 120 * (1 - u) * (0.5 + 0.5 * wave));
            p.At(x, y) = Argb(alpha, 255, 120 + int(60 * wave), 40);
        }
    return p;
}

// --- table writers --------------------------------------------------------------

struct Frame {
    Picture picture;
    int offsetX, offsetY;
};

// Frames either named (text form; the picture written with `encode`) or
// embedded (binary form).
void WriteFrames(const DemoOutput& out, DataWriter& w, const std::vector<Frame>& frames, const std::string& base,
                 const std::string& ext) {
    w.U16(static_cast<uint16_t>(frames.size()));
    w.EndLine();
    for (size_t i = 0; i < frames.size(); ++i) {
        if (w.Form() == DataForm::Text) {
            std::string name = base + std::to_string(i);
            if (ext == ".tga") {
                out.Write(name + ext, EncodeTGA(frames[i].picture));
            } else if (ext == ".bmp") {
                out.Write(name + ext, EncodeBMP(frames[i].picture));
            } else {
                out.Write(name + ext, EncodePSD(frames[i].picture));
            }
            w.ImageByName(name);
        } else {
            DataPicture d = ToData(frames[i].picture);
            w.Image(&d, "");
        }
        if (frames[i].offsetX != INT32_MIN) {
            w.S16(static_cast<int16_t>(frames[i].offsetX));
            w.S16(static_cast<int16_t>(frames[i].offsetY));
        }
        w.EndLine();
    }
}

void WriteSequence(DataWriter& w, const std::vector<int>& sequence) {
    w.U16(static_cast<uint16_t>(sequence.size()));
    for (int s : sequence) w.U16(static_cast<uint16_t>(s));
    w.EndLine();
}

// Parameters: entries 0 and 1 u32, the others s32.
void WriteParams(DataWriter& w, const std::vector<int64_t>& params) {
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

void WriteAnimation(const DemoOutput& out, DataWriter& w, const std::vector<Frame>& frames, const std::string& base,
                    const std::string& ext, const std::vector<int>& sequence, const std::vector<int64_t>& params) {
    WriteFrames(out, w, frames, base, ext);
    WriteSequence(w, sequence);
    WriteParams(w, params);
}

std::string Extension(const DataWriter& w) { return w.Form() == DataForm::Text ? ".txt" : ".bin"; }

void WriteObstacles(const DemoOutput& out) {
    // Row 1: a poison cloud drifting with the wind, big and small puffs.
    {
        DataWriter w(DataForm::Text);
        w.Comment("kind 1: animations; spread, drift, turns, ability");
        w.U16(2);
        w.U16(24);
        w.U16(1);
        w.U16(4);
        w.U16(1);
        w.EndLine();
        std::vector<Frame> big, small;
        for (int i = 0; i < 3; ++i) big.push_back({Puff(20, i * 2.1, 90, 200, 70), 0, 0});
        for (int i = 0; i < 2; ++i) small.push_back({Puff(12, i * 3.0, 140, 230, 90), 0, 0});
        WriteAnimation(out, w, big, "e-data/obstacle_cloud_big", ".tga", {0, 0, 1, 1, 2, 2},
                       {0xC0FFFFFF, 0x08000000, 6, 0, 3});
        WriteAnimation(out, w, small, "e-data/obstacle_cloud_small", ".tga", {0, 0, 1, 1},
                       {0x90FFFFFF, 0x06000000, 2, 0, 4});
        out.Write("e-data/obstacle_cloud" + Extension(w), w.Bytes());
    }
    // Row 2: a campfire on the ground where the shot landed.
    {
        DataWriter w(DataForm::Binary);
        w.U16(1);
        w.U16(0);
        w.U16(0);
        w.U16(3);
        w.U16(2);
        std::vector<Frame> flames;
        for (int i = 0; i < 4; ++i) flames.push_back({Flame(14, 20, std::sin(i * kPi / 2) * 2), 0, -10});
        WriteAnimation(out, w, flames, "", "", {0, 1, 2, 3, 2, 1, 0, 3}, {0xF0FFFFFF, 0x10000000, 4, 0});
        out.Write("e-data/obstacle_campfire" + Extension(w), w.Bytes());
    }
    // Row 3: caltrops scattered around the hit point.
    {
        DataWriter w(DataForm::Text);
        w.Comment("kind 2: one animation; params colour, step, size, -, fragments, -, turns, ability");
        std::vector<Frame> frames;
        for (int i = 0; i < 2; ++i) frames.push_back({Caltrop(9, i * kPi / 4), 0, 0});
        WriteAnimation(out, w, frames, "e-data/obstacle_caltrop", ".bmp", {0, 0, 0, 1, 1, 1},
                       {0xFFFFFFFF, 0x11000000, 2, 0, 6, 0, 3, 0});
        out.Write("e-data/obstacle_caltrops" + Extension(w), w.Bytes());
    }
    // Row 4: a gravity well that pulls combatants in.
    {
        DataWriter w(DataForm::Binary);
        std::vector<Frame> frames;
        for (int i = 0; i < 4; ++i) frames.push_back({Well(32, i * kPi / 2), 0, 0});
        WriteAnimation(out, w, frames, "", "", {0, 0, 1, 1, 2, 2, 3, 3}, {0xE0FFFFFF, 0x0E000000, 8, 0, 0, 120, 3});
        out.Write("e-data/obstacle_well" + Extension(w), w.Bytes());
    }
    // The catalogue.
    {
        DataWriter w(DataForm::Text);
        w.Comment("obstacle catalogue: rows of kind and data file");
        w.U16(5);
        w.EndLine();
        const std::pair<int, const char*> rows[] = {{0, "-"},
                                                    {1, "e-data/obstacle_cloud"},
                                                    {1, "e-data/obstacle_campfire"},
                                                    {2, "e-data/obstacle_caltrops"},
                                                    {3, "e-data/obstacle_well"}};
        for (const auto& row : rows) {
            w.U16(static_cast<uint16_t>(row.first));
            w.String(row.second);
            w.EndLine();
        }
        out.Write("e-data/obstacle.txt", w.Bytes());
    }
}

void WritePillar(const DemoOutput& out, DataForm form, const std::string& table, const std::string& imageBase,
                 Picture (*frame)(int), int frames, const std::vector<int>& sequence) {
    DataWriter w(form);
    std::vector<Frame> list;
    for (int i = 0; i < frames; ++i) list.push_back({frame(i), INT32_MIN, 0});
    WriteFrames(out, w, list, imageBase, ".psd");
    WriteSequence(w, sequence);
    out.Write(table + Extension(w), w.Bytes());
}

void WritePillars(const DemoOutput& out) {
    WritePillar(out, DataForm::Text, "e-data/pillar_tornado", "8-pillar/tornado", TornadoFrame, 4,
                {0, 0, 1, 1, 2, 2, 3, 3});
    WritePillar(out, DataForm::Binary, "8-pillar/pillar_thunder", "", ThunderFrame, 3, {0, 1, 0, 2, 1, 2});
    WritePillar(out, DataForm::Binary, "e-data/pillar_force", "", ForceFrame, 4, {0, 0, 1, 1, 2, 2, 3, 3});
}

struct Event {
    int type, value, param;
};

void WriteScript(const DemoOutput& out, DataForm form, const std::string& table, const std::vector<int>& head,
                 const std::vector<Event>& a, const std::vector<Event>& b) {
    DataWriter w(form);
    if (form == DataForm::Text) w.Comment("rounds of range A, range A, range B, weather, switch round");
    for (int v : head) w.U16(static_cast<uint16_t>(v));
    w.EndLine();
    for (const auto* events : {&a, &b}) {
        w.U16(static_cast<uint16_t>(events->size()));
        w.EndLine();
        for (const Event& e : *events) {
            w.U16(static_cast<uint16_t>(e.type));
            w.U16(static_cast<uint16_t>(e.value));
            w.U16(static_cast<uint16_t>(e.param));
            w.EndLine();
        }
    }
    out.Write(table + Extension(w), w.Bytes());
}

void WriteScripts(const DemoOutput& out) {
    // Green Hills: leaves, then a tornado and a thunder column; from round 4
    // rain and a force column.
    WriteScript(out, DataForm::Text, "9-stage/stage0_script", {3, 6, 12, 1, 4},
                {{4, 1, 40}, {0, 0, 0}, {5, 1, 36}, {1, 0, 0}}, {{2, 0, 0}, {6, 1, 44}, {3, 0, 0}});
    // Amber Dunes: every pillar kind and every weather mode in one table.
    WriteScript(out, DataForm::Binary, "9-stage/stage1_script", {2, 10, 20, 0, 0},
                {{6, 1, 40}, {2, 0, 0}, {4, 2, 30}, {3, 0, 0}, {5, 1, 50}, {1, 0, 0}}, {});
}

void WriteWorld(const DemoOutput& out) {
    WriteObstacles(out);
    WritePillars(out);
    WriteScripts(out);
}

}  // namespace

ZK_DEMO_CONTENT(world, WriteWorld);

// The demo stages' background and terrain files, drawn by code: "Green Hills"
// (rolling grassland with a floating ledge under a cloudy sky) and "Amber
// Dunes" (sand dunes with a sandstone arch under a sunset). File names follow
// the demo stage catalogue: "9-stage/stage<N>_back.bin", "..._terrain.bin".
#include "tools/zarkel_demo/demo_terrain.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/demo_stages.h"
#include "tools/zarkel_demo/demo_content.h"

namespace {

// The debris row of the demo effect catalogue (a multi-burst of rocks).
constexpr int kDebrisEffectRow = 0;

using demo_terrain::BackgroundFile;
using demo_terrain::TerrainFile;

// Depends only on its arguments, so each run draws the same grain. The shifts fold high bits into
// the low ones, which matters because callers take small remainders such as h % 24.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// Clamps each channel to 0..255, so callers may pass sums that overshoot. Alpha is forced to 255:
// every pixel made here counts as solid when the terrain writer looks for empty tiles.
uint32_t Rgb(int r, int g, int b) {
    auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
    return 0xFF000000u | c(r) << 16 | c(g) << 8 | c(b);
}

// Blends per channel: t256 = 0 gives a, 256 gives b. Larger values run past b and are stopped only
// by the clamp in Rgb.
uint32_t Mix(uint32_t a, uint32_t b, int t256) {
    auto ch = [&](int s) {
        int x = (a >> s) & 255, y = (b >> s) & 255;
        return x + (y - x) * t256 / 256;
    };
    return Rgb(ch(16), ch(8), ch(0));
}

// Channels are split before adding, so a negative or large delta cannot borrow from or carry into
// its neighbour.
uint32_t Shade(uint32_t c, int delta) {
    return Rgb(static_cast<int>((c >> 16) & 255) + delta, static_cast<int>((c >> 8) & 255) + delta,
               static_cast<int>(c & 255) + delta);
}

// Picks a colour by depth d below the top edge: grass, a blend into earth, then ledge stone or
// banded soil. The grass tests come first, so the ledge gets a grassy top too.
uint32_t HillsGround(int x, int y, int d, bool ledge) {
    uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 1);
    if (d < 5) return Shade(Rgb(70, 170, 60), static_cast<int>(h % 24) - 12);
    // The weight climbs from 0 at d = 5 to 216 at d = 11, so the blend ends just short of full
    // earth brown.
    if (d < 12) return Mix(Rgb(60, 130, 45), Rgb(120, 85, 50), (d - 5) * 36);
    if (ledge) return Shade(Rgb(125, 120, 115), static_cast<int>(h % 20) - 10);
    // Bands are 22 rows thick and bent by a sine of up to 8 rows. Near y = 0 the sum can be
    // negative, but the division truncates it to 0, keeping band within 0..2.
    int band = ((y + static_cast<int>(8 * std::sin(x / 40.0))) / 22) % 3;
    uint32_t soil = band == 0 ? Rgb(125, 88, 52) : (band == 1 ? Rgb(110, 76, 44) : Rgb(138, 98, 60));
    if (h % 97 == 0) return Rgb(150, 150, 140);  // pebbles
    return Shade(soil, static_cast<int>(h % 14) - 7);
}

// The arch is banded by y alone and returns before d is looked at; open sand uses d for its bright
// crest and for darkening.
uint32_t DunesGround(int x, int y, int d, bool arch) {
    uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 2);
    if (arch) {
        int band = (y / 9) % 2;
        return Shade(band ? Rgb(190, 105, 60) : Rgb(170, 90, 50), static_cast<int>(h % 16) - 8);
    }
    if (d < 3) return Shade(Rgb(245, 205, 130), static_cast<int>(h % 10) - 5);
    int ripple = static_cast<int>(12 * std::sin((x + 2 * y) / 9.0));
    // Darkening levels off at 300 rows, which keeps the weight at 256 or less. At d = 150 it is
    // 128, giving (205, 150, 80).
    uint32_t sand = Mix(Rgb(230, 180, 100), Rgb(180, 120, 60), d < 300 ? d * 256 / 300 : 256);
    return Shade(sand, ripple / 2 + static_cast<int>(h % 8) - 4);
}

// Draws the pixels column by column, asking the shape where ground is and the ground callback for
// its colour. The sizes and start positions end up in 16-bit fields, and the writer throws on
// values that do not fit.
TerrainFile BuildTerrain(const DemoStageShape& s, uint32_t rim,
                         uint32_t (*ground)(int x, int y, int d, bool extra)) {
    TerrainFile t;
    t.worldWidth = s.worldWidth;
    t.worldHeight = s.worldHeight;
    t.originX = 0;
    t.originY = s.originY;
    t.rimColour = rim;
    t.debrisEffect = kDebrisEffectRow;
    // Must come before the loops: it sets the width and height they run to and fills the picture
    // with transparent pixels, which the skipped ones keep.
    t.Resize(s.worldWidth, s.terrainHeight);
    for (int x = 0; x < t.width; ++x) {
        int top = s.surface(x);
        for (int y = 0; y < t.height; ++y) {
            bool extra = s.extra(x, y);
            int d = y - top;
            if (d < 0 && !extra) continue;
            if (extra && d < 0) {
                // Depth inside the shape: rows since its top in this column.
                int e = y;
                while (e > 0 && s.extra(x, e - 1)) --e;
                // With a ledge starting at row 100 over ground at row 300, row 104 gets depth 4
                // and so grass, instead of -196.
                d = y - e;
            }
            // The flag is passed only above the surface, so where the shape dips into the ground
            // it is drawn as ordinary soil.
            t.argb[static_cast<size_t>(y) * t.width + x] = ground(x, y, d, extra && y < top);
        }
    }
    for (int i = 0; i < 8; ++i) {
        t.startX[i] = s.StartX(i);
        t.startY[i] = s.StandingY(t.startX[i]);
    }
    return t;
}

// Paints five overlapping discs, clipped to the picture. Offsets and radii are in quarters of
// size, so size 4 uses the table as it stands.
void Cloud(std::vector<uint32_t>& p, int width, int height, int cx, int cy, int size) {
    const int lobes[5][3] = {{0, 0, 10}, {-12, 4, 8}, {12, 3, 8}, {-22, 8, 5}, {22, 8, 5}};
    for (const auto& l : lobes) {
        int r = l[2] * size / 4, ox = cx + l[0] * size / 4, oy = cy + l[1] * size / 4;
        for (int y = oy - r; y <= oy + r; ++y) {
            for (int x = ox - r; x <= ox + r; ++x) {
                if (x < 0 || y < 0 || x >= width || y >= height) continue;
                int dx = x - ox, dy = y - oy;
                if (dx * dx + dy * dy > r * r) continue;
                uint32_t& c = p[static_cast<size_t>(y) * width + x];
                // The lower part of a disc is mixed more weakly, letting the sky tint the
                // underside. Overlaps are mixed twice and come out whiter.
                c = Mix(c, Rgb(250, 250, 255), dy > r / 3 ? 170 : 230);
            }
        }
    }
}

// Layers are painted back to front for each pixel, later ones replacing earlier ones: sky, far
// hills, near hills, sun.
BackgroundFile HillsBackground() {
    BackgroundFile b;
    b.width = 1000;
    b.height = 650;
    std::vector<uint32_t> base(static_cast<size_t>(b.width) * b.height);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) {
            uint32_t c = Mix(Rgb(80, 135, 215), Rgb(195, 225, 245), y * 256 / b.height);
            int far = 330 + static_cast<int>(60 * std::sin(x / 90.0) + 25 * std::sin(x / 37.0 + 1.5));
            int near = 470 + static_cast<int>(40 * std::sin(x / 140.0 + 0.7) + 12 * std::sin(x / 29.0));
            if (y > far) c = Mix(Rgb(120, 145, 185), Rgb(150, 170, 200), (y - far) * 2);
            if (y > near) c = Shade(Rgb(95, 140, 95), -(y - near) / 8);
            int sx = x - 780, sy = y - 110;
            if (sx * sx + sy * sy < 38 * 38) c = Rgb(255, 240, 170);
            base[static_cast<size_t>(y) * b.width + x] = c;
        }
    }
    // Two cloud frames, the second drifted a few pixels.
    for (int f = 0; f < 2; ++f) {
        // Both frames start from the same base, so they differ only where clouds are drawn.
        std::vector<uint32_t> p = base;
        const int clouds[5][3] = {{120, 70, 5}, {360, 120, 4}, {560, 50, 6}, {860, 160, 4}, {250, 200, 3}};
        for (const auto& c : clouds) Cloud(p, b.width, b.height, c[0] + f * 5, c[1], c[2]);
        b.pictures.push_back(p);
    }
    int columns = demo_terrain::TileCount(b.width);
    b.tileFrames.resize(static_cast<size_t>(b.Tiles()));
    // The first four tile rows cover y 0..255, and the lowest cloud ends near row 209. A cloud
    // placed lower would not drift there, since the other tiles hold a single frame.
    for (int i = 0; i < b.Tiles(); ++i)
        if (i / columns < 4) b.tileFrames[static_cast<size_t>(i)] = {0, 1};  // cloud rows
    // Each half of the 24 steps holds one cloud position. Tiles below the cloud rows must stay at
    // 0, their only frame.
    for (int s = 0; s < 24; ++s) {
        std::vector<uint8_t> step(static_cast<size_t>(b.Tiles()), 0);
        for (int i = 0; i < b.Tiles(); ++i)
            if (i / columns < 4) step[static_cast<size_t>(i)] = s < 12 ? 0 : 1;
        b.steps.push_back(step);
    }
    return b;
}

BackgroundFile DunesBackground() {
    BackgroundFile b;
    b.width = 1100;
    b.height = 700;
    const int sunX = 300, sunY = 300;
    for (int f = 0; f < 2; ++f) {
        std::vector<uint32_t> p(static_cast<size_t>(b.width) * b.height);
        for (int y = 0; y < b.height; ++y) {
            for (int x = 0; x < b.width; ++x) {
                uint32_t c = y < 350 ? Mix(Rgb(70, 40, 110), Rgb(240, 130, 70), y * 256 / 350)
                                     : Mix(Rgb(240, 130, 70), Rgb(250, 190, 110), (y - 350) * 256 / 350);
                int dx = x - sunX, dy = y - sunY;
                // Frame 1 widens the disc from 70 to 73 and brightens the halo, whose outer radius
                // becomes 98.
                int d2 = dx * dx + dy * dy, r = 70 + f * 3;
                if (d2 < r * r)
                    c = Mix(c, Rgb(255, 235, 160), 220);
                else if (d2 < (r + 25) * (r + 25))
                    c = Mix(c, Rgb(255, 200, 130), 70 + f * 20);
                // Mesas on the horizon.
                int m = x % 360, edge = m < 90 ? 90 - m : (m > 270 ? m - 270 : 0);
                // The top is flat at row 420 for m from 90 to 270 and falls two rows per column
                // beside it: m = 60 gives edge 30 and row 480.
                int mesa = m < 360 - 20 && m > 20 ? 420 + edge * 2 : 470;
                int hill = 520 + static_cast<int>(30 * std::sin(x / 110.0));
                if (y > mesa) c = Rgb(120, 70, 80);
                if (y > hill) c = Shade(Rgb(170, 100, 70), -(y - hill) / 6);
                p[static_cast<size_t>(y) * b.width + x] = c;
            }
        }
        b.pictures.push_back(p);
    }
    int columns = demo_terrain::TileCount(b.width);
    b.tileFrames.resize(static_cast<size_t>(b.Tiles()));
    std::vector<bool> sunTile(static_cast<size_t>(b.Tiles()), false);
    for (int i = 0; i < b.Tiles(); ++i) {
        int tx = (i % columns) * 64, ty = (i / columns) * 64;
        // Selects tiles overlapping a box 100 pixels either way from the sun's centre, enough for
        // the 98-pixel halo. That is tx and ty from 192 to 384, 16 tiles.
        bool nearSun = tx + 64 > sunX - 100 && tx < sunX + 100 && ty + 64 > sunY - 100 && ty < sunY + 100;
        sunTile[static_cast<size_t>(i)] = nearSun;
        if (nearSun) b.tileFrames[static_cast<size_t>(i)] = {0, 1};
    }
    // The sun glows: frame 1 for 6 of every 16 steps.
    for (int s = 0; s < 16; ++s) {
        // Entries index a tile's own frame list, not the pictures, so tiles away from the sun keep
        // 0.
        std::vector<uint8_t> step(static_cast<size_t>(b.Tiles()), 0);
        for (int i = 0; i < b.Tiles(); ++i)
            if (sunTile[static_cast<size_t>(i)] && s >= 10) step[static_cast<size_t>(i)] = 1;
        b.steps.push_back(step);
    }
    return b;
}

void WriteTerrain(const DemoOutput& out) {
    // Both arrays are indexed by the stage's index, so a further stage needs a rim colour and a
    // ground function here, plus its own background write below.
    const uint32_t rims[2] = {0xFF5A3A1Eu, 0xFF8A4A24u};
    uint32_t (*const grounds[2])(int, int, int, bool) = {HillsGround, DunesGround};
    for (const DemoStageShape& s : DemoStageShapes()) {
        std::string base = "9-stage/stage" + std::to_string(s.index);
        out.Write(base + "_terrain.bin",
                  demo_terrain::WriteTerrainFile(BuildTerrain(s, rims[s.index], grounds[s.index])));
    }
    out.Write("9-stage/stage0_back.bin", demo_terrain::WriteBackgroundFile(HillsBackground()));
    out.Write("9-stage/stage1_back.bin", demo_terrain::WriteBackgroundFile(DunesBackground()));
}

}  // namespace

ZK_DEMO_CONTENT(terrain, WriteTerrain);

// Writers of the stage background and terrain files (binary, little-endian),
// shared by the demo generator and the terrain tests. Pictures are ARGB8888
// words, row by row from the top; tiles are 64x64, the last column and row
// carrying the remainder.
#ifndef ZARKEL_TOOLS_DEMO_TERRAIN_H
#define ZARKEL_TOOLS_DEMO_TERRAIN_H

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace demo_terrain {

constexpr int kTile = 64;

inline void PutU8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
inline void PutU16(std::vector<uint8_t>& out, uint32_t v) {
    if (v > 0xFFFF) throw std::runtime_error("terrain file: value beyond 16 bits");
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline int TileCount(int size) { return (size + kTile - 1) / kTile; }
inline int TileExtent(int index, int size) {
    return index == TileCount(size) - 1 && size % kTile != 0 ? size % kTile : kTile;
}

struct TerrainFile {
    int worldWidth = 0, worldHeight = 0;
    int originX = 0, originY = 0;
    int minimapX = 0, minimapY = 0;
    uint32_t rimColour = 0;
    int debrisEffect = 0;
    int startX[8] = {}, startY[8] = {};
    int width = 0, height = 0;
    std::vector<uint32_t> argb;  // width x height
    // Tiles whose pixels are all transparent are stored as absent unless set.
    bool keepEmptyTiles = false;

    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
    void Resize(int w, int h, uint32_t fill = 0) {
        width = w, height = h;
        argb.assign(static_cast<size_t>(w) * h, fill);
    }
};

inline std::vector<uint8_t> WriteTerrainFile(const TerrainFile& t) {
    std::vector<uint8_t> out;
    PutU16(out, t.worldWidth);
    PutU16(out, t.worldHeight);
    PutU16(out, t.originX);
    PutU16(out, t.originY);
    PutU16(out, t.minimapX);
    PutU16(out, t.minimapY);
    PutU32(out, t.rimColour);
    PutU16(out, t.debrisEffect);
    for (int i = 0; i < 8; ++i) {
        PutU16(out, t.startX[i]);
        PutU16(out, t.startY[i]);
    }
    PutU16(out, t.width);
    PutU16(out, t.height);
    for (int r = 0; r < TileCount(t.height); ++r) {
        int th = TileExtent(r, t.height);
        for (int c = 0; c < TileCount(t.width); ++c) {
            int tw = TileExtent(c, t.width);
            bool any = t.keepEmptyTiles;
            for (int y = 0; y < th && !any; ++y)
                for (int x = 0; x < tw && !any; ++x) any = (t.At(c * kTile + x, r * kTile + y) >> 24) != 0;
            PutU8(out, any ? 1 : 0);
            if (!any) continue;
            for (int y = 0; y < th; ++y)
                for (int x = 0; x < tw; ++x) PutU32(out, t.At(c * kTile + x, r * kTile + y));
        }
    }
    return out;
}

struct BackgroundFile {
    int width = 0, height = 0;
    // Whole-background pictures (width x height, alpha ignored).
    std::vector<std::vector<uint32_t>> pictures;
    // Per tile (row-major), the pictures its frames are cut from; empty means
    // one frame from picture 0.
    std::vector<std::vector<int>> tileFrames;
    // Per step, one frame index per tile (row-major).
    std::vector<std::vector<uint8_t>> steps;

    int Tiles() const { return TileCount(width) * TileCount(height); }
};

inline std::vector<uint8_t> WriteBackgroundFile(const BackgroundFile& b) {
    std::vector<uint8_t> out;
    PutU16(out, b.width);
    PutU16(out, b.height);
    int columns = TileCount(b.width);
    for (int r = 0; r < TileCount(b.height); ++r) {
        int th = TileExtent(r, b.height);
        for (int c = 0; c < columns; ++c) {
            int tw = TileExtent(c, b.width);
            size_t tile = static_cast<size_t>(r) * columns + c;
            std::vector<int> frames = tile < b.tileFrames.size() ? b.tileFrames[tile] : std::vector<int>();
            if (frames.empty()) frames.push_back(0);
            PutU16(out, static_cast<uint32_t>(frames.size()));
            for (int f : frames) {
                const std::vector<uint32_t>& p = b.pictures.at(static_cast<size_t>(f));
                for (int y = 0; y < th; ++y) {
                    for (int x = 0; x < tw; ++x) {
                        uint32_t v = p[static_cast<size_t>(r * kTile + y) * b.width + c * kTile + x];
                        PutU8(out, v), PutU8(out, v >> 8), PutU8(out, v >> 16);
                    }
                }
            }
        }
    }
    PutU16(out, static_cast<uint32_t>(b.steps.size()));
    for (const std::vector<uint8_t>& step : b.steps) {
        if (static_cast<int>(step.size()) != b.Tiles()) throw std::runtime_error("background file: step table size");
        out.insert(out.end(), step.begin(), step.end());
    }
    return out;
}

}  // namespace demo_terrain

#endif

/*
 * Lets the terrain code load and draw without graphics hardware, by keeping images in plain memory
 * that tests can read back. SetUp installs an image manager on top of MemDevice, so the tiles a
 * terrain loads are MemImage objects. The load helpers feed file bytes to the terrain through a
 * reader, while SetMask skips loading and writes the collision mask directly. Images must go back
 * to the device before it is destroyed, because its destructor checks the count.
 */
#include "game/world/terrain/terrain_fixture.h"

#include <cstring>

#include "game/base/globals.h"
#include "game/data/data_binary_reader.h"
#include "game/data/image_manager.h"

namespace {

int BytesPerPixel(int format) { return format <= 1 ? 4 : (format == 2 ? 3 : 2); }

}  // namespace

// Rows are padded, so code that takes the pitch for width times pixel size lands on wrong pixels.
// The non-zero fill exposes pixels that were never written.
MemImage::MemImage(int width, int height, int format) : width(width), height(height), format(format) {
    pitch = width * BytesPerPixel(format) + kPadding;
    bits.assign(static_cast<size_t>(pitch) * height, 0xA5);
}

void MemImage::Lock(void** b, int* w, int* h, int* p, int* f) {
    ++lockDepth;
    *b = bits.data();
    *w = width;
    *h = height;
    *p = pitch;
    *f = format;
}

// Returns ARGB for any format. The 16-bit case leaves the lost low bits at zero, so a stored
// 0xFFFF reads as 0xFFF8FCF8.
uint32_t MemImage::At(int x, int y) const {
    const uint8_t* p = &bits[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel(format)];
    switch (format) {
        case 0:
            return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
        case 3: {
            uint32_t w = p[0] | p[1] << 8;
            return 0xFF000000u | ((w >> 11) & 31) << 19 | ((w >> 5) & 63) << 10 | (w & 31) << 3;
        }
        default:
            return 0xFF000000u | p[0] | p[1] << 8 | p[2] << 16;
    }
}

void MemImage::Set(int x, int y, uint32_t argb) {
    uint8_t* p = &bits[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel(format)];
    // Only formats 0 and 3 are written; for others the call changes nothing.
    if (format == 0) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(argb >> (8 * i));
    } else if (format == 3) {
        uint32_t r = (argb >> 16) & 255, g = (argb >> 8) & 255, b = argb & 255;
        uint32_t w = (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        p[0] = static_cast<uint8_t>(w), p[1] = static_cast<uint8_t>(w >> 8);
    }
}

uint16_t MemImage::Word(int x, int y) const {
    const uint8_t* p = &bits[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 2];
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

Graphics2D* RecordingScreen::AcquireGraphics2D() {
    // Only one holder at a time: a second acquire gets null, which callers must handle.
    if (acquired) return nullptr;
    acquired = true;
    ++acquires;
    colour = 0xFFFFFFFFu;
    return this;
}

MemDevice::~MemDevice() { EXPECT_EQ(live, 0) << "images not given back"; }

Image* MemDevice::CreateImage(int width, int height, int pixelFormat, int) {
    ++live;
    return new MemImage(width, height, pixelFormat);
}

void MemDevice::ReleaseImage(Image* image) {
    if (image == nullptr) return;
    --live;
    delete image;
}

void TerrainTest::SetUp() {
    previous = g_imageManager;
    images = std::make_unique<ImageManager>(&device);
    images->SetUp();
    g_imageManager = images.get();
}

void TerrainTest::TearDown() {
    // The global is restored first, so it never points at a destroyed manager.
    g_imageManager = previous;
    images.reset();
}

int TerrainTest::GroupCount(int group) const { return images->Count(group); }

void TerrainTest::LoadTerrain(Terrain& t, const std::vector<uint8_t>& bytes, const char* name) {
    // The reader takes a mutable buffer, so it gets a copy that lives only until loading returns.
    std::vector<uint8_t> copy = bytes;
    BinaryDataReader reader(name, copy.data(), static_cast<uint32>(copy.size()), nullptr);
    t.LoadTerrain(&reader);
}

void TerrainTest::LoadBackground(Terrain& t, const std::vector<uint8_t>& bytes, const char* name) {
    std::vector<uint8_t> copy = bytes;
    BinaryDataReader reader(name, copy.data(), static_cast<uint32>(copy.size()), nullptr);
    t.LoadBackground(&reader);
}

demo_terrain::TerrainFile MakeTerrainFile(int worldWidth, int worldHeight, int width, int height, uint32_t fill) {
    demo_terrain::TerrainFile f;
    f.worldWidth = worldWidth;
    f.worldHeight = worldHeight;
    f.Resize(width, height, fill);
    return f;
}

// Every row must be as long as the first. A worldHeight of 0 means the mask's bottom edge, originY
// + h.
void SetMask(Terrain& t, int originX, int originY, const std::vector<std::string>& rows, int worldHeight) {
    int h = static_cast<int>(rows.size()), w = h ? static_cast<int>(rows[0].size()) : 0;
    delete[] t.mask;
    t.mask = new uint8[static_cast<size_t>(w) * h + 1]();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.mask[y * w + x] = rows[y][x] == '#' ? 2 : 0;
    t.terrainWidth = w;
    t.terrainHeight = h;
    t.originX = originX;
    t.originY = originY;
    t.worldWidth = originX + w;
    t.worldHeight = worldHeight ? worldHeight : originY + h;
}

/*
 * Stands in for the image front end with images kept in plain byte buffers. A source installs
 * itself on construction, owns the images and grids it hands out, and counts or logs the calls
 * made to it. Code under test writes pixels through Lock; a test then reads them back with
 * PixelARGB and checks with paddingTouched that the writes stayed within each row.
 */
#include "fake_images.h"

#include <cstring>
#include <stdexcept>

namespace {

// An unknown format throws, so no FakeImage can be constructed with one.
int BytesPerPixel(int format) {
    switch (format) {
        case 0:
        case 1:
            return 4;
        case 2:
            return 3;
        case 3:
        case 4:
            return 2;
    }
    throw std::invalid_argument("unknown pixel format " + std::to_string(format));
}

// Reads the bytes lowest first. Formats other than 0 yield alpha 255, and format 1 ignores its
// fourth byte.
uint32_t Load(const uint8_t* p, int format) {
    switch (format) {
        case 0:
            // The cast keeps a top byte of 0x80 or more from overflowing a signed int. Bytes 10 20
            // 30 80 (hex) give 0x80302010.
            return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
        case 1:
            return 0xFF000000u | p[0] | (p[1] << 8) | (p[2] << 16);
        case 2:
            return 0xFF000000u | p[0] | (p[1] << 8) | (p[2] << 16);
        case 3: {
            uint32_t w = p[0] | (p[1] << 8);
            // Each field moves to the top of its 8-bit channel and the low bits stay zero, so
            // 0xFFFF reads back as 0xFFF8FCF8, not as full white.
            return 0xFF000000u | (((w >> 11) & 31) << 19) | (((w >> 5) & 63) << 10) | ((w & 31) << 3);
        }
        case 4: {
            uint32_t w = p[0] | (p[1] << 8);
            return 0xFF000000u | (((w >> 10) & 31) << 19) | (((w >> 5) & 31) << 11) | ((w & 31) << 3);
        }
    }
    return 0;
}

}  // namespace

FakeImage::FakeImage(int width, int height, int pixelFormat, int group)
    : width(width), height(height), pixelFormat(pixelFormat), group(group) {
    // Ten pixels of format 2 take 30 bytes, giving a pitch of 42.
    pitch = width * BytesPerPixel(pixelFormat) + kPitchPadding;
    // The 0xCD fill is the mark that paddingTouched looks for, so the two values must stay equal.
    // A height of zero or less gives an empty buffer.
    bits.assign(static_cast<size_t>(pitch) * static_cast<size_t>(height > 0 ? height : 0), 0xCD);
}

Graphics* FakeImage::AcquireGraphics() {
    ++acquires;
    return this;
}

// Hands out the live buffer, not a copy, so writes show up in PixelARGB at once.
void FakeImage::Lock(void** outBits, int* outWidth, int* outHeight, int* outPitch, int* outFormat) {
    ++locks;
    *outBits = bits.data();
    *outWidth = width;
    *outHeight = height;
    *outPitch = pitch;
    *outFormat = pixelFormat;
}

// Coordinates are not checked, so x and y must lie inside the image.
uint32_t FakeImage::PixelARGB(int x, int y) const {
    return Load(bits.data() + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * BytesPerPixel(pixelFormat),
                pixelFormat);
}

bool FakeImage::paddingTouched() const {
    int rowBytes = width * BytesPerPixel(pixelFormat);
    for (int y = 0; y < height; ++y) {
        for (int i = rowBytes; i < pitch; ++i) {
            if (bits[static_cast<size_t>(y) * pitch + i] != 0xCD) return true;
        }
    }
    return false;
}

// Sources may be nested, but must then be destroyed in reverse order, because each one restores
// the pointer it found.
FakeImageSource::FakeImageSource() : previous(g_dataImageSource) { g_dataImageSource = this; }

FakeImageSource::~FakeImageSource() { g_dataImageSource = previous; }

Image* FakeImageSource::CreateImage(int width, int height, int pixelFormat, int group) {
    // Failed calls count too. With failAt 2, calls 0 and 1 succeed and later ones return null
    // without storing an image.
    int call = creates++;
    if (failAt >= 0 && call >= failAt) return nullptr;
    images.push_back(std::make_unique<FakeImage>(width, height, pixelFormat, group));
    return images.back().get();
}

TiledImage* FakeImageSource::CreateTiledImage(int width, int height, int tileWidth, int tileHeight) {
    auto t = std::make_unique<FakeTiledImage>();
    t->width = width, t->height = height, t->tileWidth = tileWidth, t->tileHeight = tileHeight;
    // Rounds up so that a partial tile gets its own column: width 100 with 32-pixel tiles gives
    // 131 / 32 = 4. Tile sizes must be above zero.
    t->columns = (width + tileWidth - 1) / tileWidth;
    t->rows = (height + tileHeight - 1) / tileHeight;
    t->tiles.assign(static_cast<size_t>(t->columns * t->rows), nullptr);
    tiledImages.push_back(std::move(t));
    // The result is only a handle to a FakeTiledImage; turn it back with AsFake before using it.
    return reinterpret_cast<TiledImage*>(tiledImages.back().get());
}

void FakeImageSource::SetTile(TiledImage* tiled, int row, int column, Image* tile) {
    FakeTiledImage* t = AsFake(tiled);
    if (row < 0 || row >= t->rows || column < 0 || column >= t->columns) throw std::out_of_range("tile outside grid");
    // The grid borrows the tile, and images keeps owning it.
    t->tiles[static_cast<size_t>(row * t->columns + column)] = AsFake(tile);
}

void FakeImageSource::ReleaseTiledImage(TiledImage* tiled) {
    if (tiled == nullptr) return;
    // Counts each non-null call, even when the pointer matches no stored grid.
    ++released;
    for (auto it = tiledImages.begin(); it != tiledImages.end(); ++it) {
        if (it->get() == AsFake(tiled)) {
            tiledImages.erase(it);
            return;
        }
    }
}

// Returns a 1x1 image whatever the name, and neither advances creates nor obeys failAt.
Image* FakeImageSource::LoadImage(const char* name, int pixelFormat, int group) {
    loads.push_back("image " + std::string(name) + " " + std::to_string(pixelFormat) + " " + std::to_string(group));
    images.push_back(std::make_unique<FakeImage>(1, 1, pixelFormat, group));
    return images.back().get();
}

TiledImage* FakeImageSource::LoadTiledImage(const char* name, int pixelFormat, int group, int tileWidth,
                                            int tileHeight) {
    loads.push_back("tiled " + std::string(name) + " " + std::to_string(pixelFormat) + " " + std::to_string(group) +
                    " " + std::to_string(tileWidth) + " " + std::to_string(tileHeight));
    // A 1x1 picture makes a grid of one cell, which stays null until SetTile fills it.
    return CreateTiledImage(1, 1, tileWidth, tileHeight);
}

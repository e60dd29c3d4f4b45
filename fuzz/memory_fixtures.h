// In-memory stand-ins shared by the game-file fuzz targets: an archive whose
// entries live in a map, and images on a small device that draws nothing.
#ifndef ZARKEL_FUZZ_MEMORY_FIXTURES_H
#define ZARKEL_FUZZ_MEMORY_FIXTURES_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz/null_target.h"
#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/resource_manager.h"
#include "tests/support/null_graphics.h"

// Entries held in memory; every other name is missing.
class MemoryArchive : public ResourceManager {
public:
    void Open() override {}
    void Close() override {}
    bool Exists(const chr* name) override { return entries.count(name) != 0; }
    int Acquire(const chr* name, void** data, uint32* size) override {
        auto e = entries.find(name);
        if (e == entries.end()) {
            static const chr kErrorFile[] = "resource_manager";
            ZK_THROW("File not found");
        }
        // Exactly the entry's size, so that an overrun shows.
        void* block = std::malloc(e->second.empty() ? 1 : e->second.size());
        if (!e->second.empty()) std::memcpy(block, e->second.data(), e->second.size());
        *data = block;
        *size = static_cast<uint32>(e->second.size());
        ++open;
        return 0;
    }
    void Unacquire(void* data) override {
        std::free(data);
        --open;
    }
    void* AcquireStream(const chr*) override { return nullptr; }
    void UnacquireStream(void*) override {}

    void Put(const std::string& name, const std::string& text) { entries[name].assign(text.begin(), text.end()); }

    std::map<std::string, std::vector<uint8_t>> entries;
    int open = 0;
};

// Pixels in memory at 4, 3 or 2 bytes a pixel by format, made on the first
// lock; drawing into one touches what is drawn.
class MemImage : public NullImage {
public:
    MemImage(int w, int h, int f) : width(w), height(h), format(f) { pitch = w * (f <= 1 ? 4 : (f == 2 ? 3 : 2)); }
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    void Lock(void** b, int* w, int* h, int* p, int* f) override {
        // Made on the first lock: many images are only drawn into.
        if (bits.empty()) bits.assign(static_cast<size_t>(pitch) * height, 0);
        *b = bits.data(), *w = width, *h = height, *p = pitch, *f = format;
    }
    void Unlock() override {}
    Graphics2D* AcquireGraphics2D() override { return &context; }
    int width, height, format, pitch;
    std::vector<uint8_t> bits;
    TouchingGraphics2D context;
};

class MemDevice : public NullDevice {
public:
    Image* CreateImage(int w, int h, int f, int) override { return new MemImage(w, h, f); }
    void ReleaseImage(Image* image) override { delete image; }
};

// One ImageManager on a MemDevice for the whole run, installed as
// g_imageManager on the first call.
inline ImageManager* SharedImageManager() {
    static MemDevice device;
    static ImageManager* images = [] {
        ImageManager* m = new ImageManager(&device);
        m->SetUp();
        g_imageManager = m;
        return m;
    }();
    return images;
}

#endif

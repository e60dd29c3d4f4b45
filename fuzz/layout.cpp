// Fuzz target: the screens' layout and credits readers on arbitrary bytes,
// each table in its text and its binary form, through the screens'
// constructors. Refusals are Errors; anything else (a crash, an overrun, a
// table left open, images or fonts not given back) is a bug.
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fuzz/memory_fixtures.h"
#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "game/screens/game_end_screen.h"
#include "game/screens/in_game_console.h"
#include "game/screens/option_screen.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/resource_manager.h"
#include "tests/support/null_graphics.h"

namespace {

// Backs each image with real memory, so that a write through the pointer from Lock that runs past
// w * h pixels shows under ASan.
class PixelImage : public NullImage {
public:
    PixelImage(int w, int h) : w(w), h(h), pixels(static_cast<size_t>(w) * h) {}
    int GetWidth() override { return w; }
    int GetHeight() override { return h; }
    void Lock(void** bits, int* width, int* height, int* pitch, int* format) override {
        *bits = pixels.data();
        *width = w;
        *height = h;
        *pitch = w * 4;
        *format = 0;
    }
    void Unlock() override {}
    int w, h;
    std::vector<uint32_t> pixels;
};

// Counts the images handed out and not yet given back; Try expects zero at the end of each pass.
// Releasing null leaves the count alone.
class PixelDevice : public NullDevice {
public:
    int GetBitsPerPixel() override { return 32; }
    Image* CreateImage(int width, int height, int, int) override {
        ++live;
        return new PixelImage(width, height);
    }
    void ReleaseImage(Image* image) override {
        if (image == nullptr) return;
        --live;
        delete image;
    }
    int live = 0;
};

// Four little-endian 16-bit values: 0x20, 3 is 0x0320 = 800 and 0x58, 2 is 0x0258 = 600.
const uint8_t kScreenRect[] = {0, 0, 0, 0, 0x20, 3, 0x58, 2};  // 0, 0, 800, 600
const char kOneCredit[] = "1 Title Body\n";

template <class Screen>
void Try(MemoryArchive& archive, const std::string& name, const uint8_t* data, size_t size) {
    for (const char* ext : {".txt", ".bin"}) {
        // Both forms go first, as the archive outlives the pass: otherwise the text entry would
        // still be there when the binary one is tried.
        archive.entries.erase(name + ".txt");
        archive.entries.erase(name + ".bin");
        archive.entries[name + ext] = std::vector<uint8_t>(data, data + size);
        PixelDevice device;
        ImageManager images(&device);
        images.SetUp();
        g_imageManager = &images;
        try {
            // Constructing the screen is the whole exercise. It is destroyed at the end of the try
            // block, while g_imageManager is still set for its destructor.
            Screen screen;
        } catch (const Error&) {
        }
        g_imageManager = nullptr;
        // Must precede the check below, since images the manager still holds count as live.
        images.ReleaseAll();
        if (archive.open != 0 || device.live != 0) abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    MemoryArchive archive;
    g_resourceManager = &archive;
    Try<OptionScreen>(archive, "a-ui/option/option_script", data, size);
    Try<InGameConsole>(archive, "a-ui/in_game/console_script", data, size);
    // A fixed, valid layout, so that the credits are the only fuzzed table in the next call.
    archive.entries["a-ui/game_end/gameend_script.bin"] =
        std::vector<uint8_t>(kScreenRect, kScreenRect + sizeof kScreenRect);
    Try<GameEndScreen>(archive, "a-ui/game_end/credit", data, size);
    // The - 1 drops the string's terminating zero, leaving 13 bytes.
    archive.entries["a-ui/game_end/credit.txt"] =
        std::vector<uint8_t>(kOneCredit, kOneCredit + sizeof kOneCredit - 1);
    Try<GameEndScreen>(archive, "a-ui/game_end/gameend_script", data, size);
    g_resourceManager = nullptr;
    return 0;
}

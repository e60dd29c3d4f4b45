// Fuzz target: the mouse pointer's tables on arbitrary bytes: the bytes are
// the compiled "cursor" table, the list "e-data/cursor" (text and binary,
// naming shape tables the archive lacks), and a shape table named by a fixed
// list (text and binary). Every loaded shape is then shown and drawn through
// more steps than its sequence holds, into a target that touches every image;
// no table may stay open.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/memory_fixtures.h"
#include "fuzz/null_target.h"
#include "game/base/globals.h"
#include "game/data/animated_cursor.h"
#include "game/data/image_manager.h"
#include "library/error.h"

namespace {

constexpr int kCursorImageGroup = 1;

void Run(MemoryArchive& archive, ImageManager* images) {
    NullTarget target;
    {
        AnimatedCursor cursor;
        try {
            cursor.Load();
            if (cursor.shapeCount < 0 || cursor.shapeCount > AnimatedCursor::kMaxShapes) abort();
            for (int shape = -1; shape <= cursor.shapeCount; ++shape) {
                cursor.SetShape(shape);
                cursor.SetPosition(10, 20);
                for (int step = 0; step < AnimatedCursor::kMaxSequence + 3; ++step) cursor.Draw(&target);
            }
        } catch (const Error&) {
        }
        if (archive.open != 0) abort();
        cursor.Release();
    }
    images->ClearGroup(kCursorImageGroup);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    for (int use = 0; use < 5; ++use) {
        MemoryArchive archive;
        const char* ext = use % 2 ? ".bin" : ".txt";
        if (use == 0) {
            archive.entries["cursor.bin"].assign(data, data + size);
        } else if (use <= 2) {
            archive.entries[std::string("e-data/cursor") + ext].assign(data, data + size);
        } else {
            archive.Put("e-data/cursor.txt", "2 a b");
            archive.entries[std::string("aanimate") + ext].assign(data, data + size);
            archive.entries[std::string("banimate") + ext].assign(data, data + size);
        }
        g_resourceManager = &archive;
        Run(archive, images);
        g_resourceManager = nullptr;
    }
    return 0;
}

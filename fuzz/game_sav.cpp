// Fuzz target: the progress file. The bytes are written as "game.sav" in a
// private working directory and read with GameData::LoadProgress; the values
// must then be either exactly the file's (when its check value matches) or
// the defaults.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/game_data.h"

namespace {

void EnterPrivateDirectory() {
    static bool done = false;
    if (done) return;
    char pattern[] = "/tmp/zarkel-fuzz-sav-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) abort();
    done = true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    EnterPrivateDirectory();
    FILE* f = std::fopen("game.sav", "wb");
    if (f == nullptr) abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) abort();
    std::fclose(f);

    GameData game;
    game.LoadProgress();
    GameData defaults;
    defaults.ResetProgress();
    bool asRead = size >= static_cast<size_t>(GameData::kProgressFileSize);
    bool asDefault = true;
    for (int i = 0; i < GameData::kProgressCount; ++i) {
        int32 v = game.GetProgress(i);
        if (v < 0 || v > 255) abort();
        if (asRead && v != data[i]) asRead = false;
        if (v != defaults.GetProgress(i)) asDefault = false;
    }
    if (!asRead && !asDefault) abort();
    if (size >= static_cast<size_t>(GameData::kProgressFileSize)) {
        uint32 stored = static_cast<uint32>(data[167]) | static_cast<uint32>(data[168]) << 8 |
                        static_cast<uint32>(data[169]) << 16 | static_cast<uint32>(data[170]) << 24;
        bool valid = stored == ProgressCheckValue(data, GameData::kProgressCount);
        if (valid != asRead && !(asRead && asDefault)) abort();
    }
    return 0;
}

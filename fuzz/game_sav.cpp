// Fuzz target: the progress file. The bytes are written as "game.sav" in a
// private working directory and read with GameData::LoadProgress; the values
// must then be either exactly the file's (when its check value matches) or
// the defaults.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/data/game_data.h"

namespace {

// The private directory, made once. The fuzzer's own working directory is
// restored after each input (it reads its corpus by relative paths).
const std::string& PrivateDirectory() {
    static std::string path;
    if (path.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "zarkel-fuzz-sav-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) abort();
        path = pattern;
    }
    return path;
}

struct InDirectory {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InDirectory(const std::string& dir) { std::filesystem::current_path(dir); }
    ~InDirectory() { std::filesystem::current_path(previous); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InDirectory here(PrivateDirectory());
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

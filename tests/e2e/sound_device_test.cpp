// The sound device as the program opens it (not headless): where there is no
// sound card the game plays silently, and the audio libraries' complaints
// about the missing card stay off standard error.
#include <dsound.h>
#include <gtest/gtest.h>
#include <platform_testing.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace {

// Everything written to file descriptor 2 while `body` runs.
template <typename Body>
std::string StandardErrorOf(const TempDir& dir, Body body) {
    std::string path = dir.Path() + "/stderr.txt";
    fflush(stderr);
    int saved = dup(2);
    FILE* capture = fopen(path.c_str(), "w+");
    if (saved < 0 || !capture) return "(no capture)";
    dup2(fileno(capture), 2);
    body();
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::string text;
    rewind(capture);
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, capture)) > 0) text.append(buffer, n);
    fclose(capture);
    return text;
}

TEST(SoundDevice, OpensQuietlyWithOrWithoutASoundCard) {
    TempDir dir;
    PlatformTestingSetHeadless(FALSE);
    HRESULT created = E_FAIL, level = E_FAIL, primary = E_FAIL;
    std::string text = StandardErrorOf(dir, [&] {
        IDirectSound8* ds = nullptr;
        created = DirectSoundCreate8(nullptr, &ds, nullptr);
        if (!ds) return;
        level = ds->SetCooperativeLevel(nullptr, DSSCL_PRIORITY);
        DSBUFFERDESC desc = {};
        desc.dwSize = sizeof(desc);
        desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
        IDirectSoundBuffer* buffer = nullptr;
        primary = ds->CreateSoundBuffer(&desc, &buffer, nullptr);
        if (buffer) buffer->Release();
        ds->Release();
    });
    PlatformTestingSetHeadless(TRUE);
    EXPECT_EQ(created, DS_OK);
    EXPECT_EQ(level, DS_OK);
    EXPECT_EQ(primary, DS_OK);
    EXPECT_EQ(text, "");
}

}  // namespace

// Fuzz target: the sound front end on tables whose sounds are missing or
// damaged. The avatar and ability sound tables name sounds the archive holds
// as the fuzzer's bytes (as ".wav" and as ".ogg"), a ".raw" one and missing
// ones; both tables load through SoundManagerEx on a sound device of the
// virtual audio stand-in, every handle is played, and everything is released:
// no entry may stay acquired and no sound buffer may stay alive.
#include <platform_testing_audio.h>
#include <platform_testing_clock.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/memory_fixtures.h"
#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar_database.h"
#include "game/base/globals.h"
#include "game/data/sound_manager_ex.h"
#include "library/error.h"
#include "library/sound.h"

// libvorbis and libvorbisfile lose memory on some damaged files whatever the
// caller does: not a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

namespace {

const char kAvatarSounds[] = "w 1 o 2 r 0 missing 0 w 3 o 0 w 0";
const char kAbilitySounds[] = "9 w o r missing w o w o w";

// The device's own buffers (its primary), counted once it is made.
LONG g_deviceBuffers = 0;

SoundDevice* Device() {
    static SoundDevice* device = [] {
        PlatformTestingSetVirtualClock(TRUE);
        PlatformTestingSetAudioCapture(TRUE);
        SoundDevice* d = new SoundDevice();
        if (d->Initialize(nullptr, AvatarDatabase::kSoundFormat) != 0) abort();
        g_deviceBuffers = PlatformTestingLiveSoundBuffers();
        return d;
    }();
    return device;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    SoundDevice* device = Device();
    SharedImageManager();
    MemoryArchive archive;
    archive.entries["w.wav"].assign(data, data + size);
    archive.entries["o.ogg"].assign(data, data + size);
    archive.entries["r.raw"].assign(data, data + size);
    archive.Put("e-data/avatar_sound.txt", kAvatarSounds);
    archive.Put("e-data/ability_sound.txt", kAbilitySounds);
    for (const char* table : {"e-data/ability_icon.txt", "e-data/ability_disableicon.txt", "e-data/ability.txt"})
        archive.Put(table, "0");
    g_resourceManager = &archive;
    {
        SoundManagerEx sound(device);
        sound.Start();
        g_soundManager = &sound;
        AvatarDatabase db;
        AbilityManager abilities;
        try {
            db.LoadSounds("e-data/avatar_sound");
        } catch (const Error&) {
        }
        try {
            abilities.Load();
        } catch (const Error&) {
        }
        if (archive.open != 0) abort();
        int32 handles[4], frames[4];
        for (int kind = 0; kind < 2; ++kind) {
            db.GetSounds(kind, handles, frames);
            for (int32 handle : handles)
                if (handle > 0) sound.PlaySound(handle);
        }
        for (int32 handle : abilities.sounds)
            if (handle > 0) sound.PlaySound(handle);
        PlatformTestingAdvanceClock(20);
        g_soundManager = nullptr;
        sound.Release();
    }
    PlatformTestingClearAudioCapture();
    if (archive.open != 0 || PlatformTestingLiveSoundBuffers() != g_deviceBuffers) abort();
    g_resourceManager = nullptr;
    return 0;
}

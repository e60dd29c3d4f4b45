/*
 * Finds a named sound in the archive by trying the extensions in turn, then either hands the
 * library's manager a stream factory or decodes the whole file into a buffer that the manager
 * made. The candidate name is built in the member path, which each LoadSound call overwrites.
 * Playing, stopping and volume changes are passed on to the same manager, which lives from the
 * constructor to the destructor.
 */
#include "game/data/sound_manager_ex.h"

#include <memory>

#include "game/data/sound_file_stream.h"
#include "library/error.h"
#include "library/resource_manager.h"
#include "library/sound.h"
#include "library/sound_decoder.h"
#include "library/sound_manager.h"

static const chr kErrorFile[] = "sound_utils";

namespace {

// These values are indices into extensions, so both orders must change together: i = 1 tries
// ".ogg" and gives kOgg.
enum { kWav = 0, kOgg = 1, kRaw = 2 };

// Gives an archive block back on every path out.
struct AcquiredFile {
    void* data = nullptr;
    ~AcquiredFile() {
        if (data != nullptr) g_resourceManager->Unacquire(data);
    }
};

}  // namespace

SoundManagerEx::SoundManagerEx(SoundDevice* device)
    : manager(new SoundManager(device)), musicVolume(70), soundVolume(90), extensions{".wav", ".ogg", ".raw"},
      path(nullptr, 64, 32) {}

SoundManagerEx::~SoundManagerEx() { delete manager; }

void SoundManagerEx::Start() { manager->Start(); }

int SoundManagerEx::LoadSound(const chr* name, int soundFormat, bool stream, bool is3D, int group) {
    int kind = -1;
    // The loop ends at the first hit, so a name with both a .wav and a .ogg loads the .wav. path
    // then still holds the name that was found, and the code below opens it.
    for (int i = 0; i < kExtensionCount && kind < 0; ++i) {
        path = name;
        path.Append(extensions[i].Text());
        if (g_resourceManager->Exists(path.Text())) kind = i;
    }
    if (kind < 0) return 0;
    if (kind == kRaw) ZK_THROW("SoundManagerEx::LoadSound() Not support RAW format yet.", 150);

    if (stream) {
        SoundStreamFactory* factory = kind == kWav
                                          ? static_cast<SoundStreamFactory*>(new SoundWAVStreamFactory(path.Text(), soundFormat))
                                          : new SoundOGGStreamFactory(path.Text(), soundFormat);
        return manager->AddSound(soundFormat, factory, is3D, group);
    }

    // Declared before the decoder and so destroyed after it: the decoder goes first, then the
    // bytes it was attached to are given back.
    AcquiredFile file;
    uint32 size = 0;
    g_resourceManager->Acquire(path.Text(), &file.data, &size);
    std::unique_ptr<SoundDecoder> decoder(kind == kWav ? static_cast<SoundDecoder*>(new SoundWAVDecoder())
                                                       : new SoundOGGDecoder());
    decoder->Attach(file.data, size, soundFormat);
    // The decoded length, not the file size, sizes the buffer, so Attach has to come first.
    uint32 bytes = decoder->GetLength();
    SoundSource* source = nullptr;
    int handle = manager->AddSound(soundFormat, bytes, &source, is3D, group);
    // source stays null unless AddSound sets it; there is then nothing to fill and the handle is
    // returned as it came.
    if (source != nullptr) {
        StaticSoundSource* buffer = static_cast<StaticSoundSource*>(source);
        uint32 length = 0;
        void* p = buffer->Lock(&length);
        if (p == nullptr) {
            // A buffer that cannot be filled would play as silence: not loaded.
            manager->UnloadSound(handle);
            return 0;
        }
        decoder->Decode(p, 0, length);
        buffer->Unlock();
    }
    return handle;
}

void SoundManagerEx::PlaySound(int handle) { manager->PlaySound(handle); }

void SoundManagerEx::UnloadSound(int handle) { manager->UnloadSound(handle); }

void SoundManagerEx::StopMusic(int fadeMs) { manager->StopMusic(fadeMs); }

void SoundManagerEx::SetMusicVolume(int percent) {
    musicVolume = percent;
    manager->SetMusicVolume(percent);
}

void SoundManagerEx::SetSoundVolume(int percent) {
    soundVolume = percent;
    manager->SetSoundVolume(percent);
}

// Sounds and music are stopped before Finalize. The manager object itself stays until the
// destructor deletes it.
void SoundManagerEx::Release() {
    manager->StopAll();
    manager->StopMusic(0);
    manager->Finalize();
}

// The game's door to sound: owns the library's SoundManager and loads named
// sounds out of the archive (name + ".wav", then ".ogg"; ".raw" is refused)
// into sound handles, decoded whole into static buffers. Handles are the
// library's sound ids: 1, 2, 3, ... in load order; 0 means no sound. The
// volumes are percent, remembered here and forwarded. Main thread only.
#ifndef ZARKEL_GAME_DATA_SOUND_MANAGER_EX_H
#define ZARKEL_GAME_DATA_SOUND_MANAGER_EX_H

#include "library/text.h"
#include "library/types.h"

class SoundDevice;
class SoundManager;

class SoundManagerEx {
public:
    static constexpr int kExtensionCount = 3;

    explicit SoundManagerEx(SoundDevice* device);
    SoundManagerEx(const SoundManagerEx&) = delete;
    SoundManagerEx& operator=(const SoundManagerEx&) = delete;
    // Deletes the SoundManager (its worker is stopped and joined).
    ~SoundManagerEx();

    // Clears the library's tables and starts its worker.
    void Start();
    // The handle of the loaded sound; 0 when no file of the name exists, the
    // group is full or the device makes no buffer. Throws Error "SoundManagerEx::
    // LoadSound() Not support RAW format yet." for a ".raw" file, and the
    // decoder's Error for a file it refuses. `soundFormat` is the format the
    // file must already be in (sound format code).
    int LoadSound(const chr* name, int soundFormat, bool stream, bool is3D, int group);
    void PlaySound(int handle);
    void UnloadSound(int handle);
    void StopMusic(int fadeMs);
    void SetMusicVolume(int percent);
    void SetSoundVolume(int percent);
    // Stops everything and releases every sound; the worker ends first.
    void Release();

    int GetMusicVolume() const { return musicVolume; }
    int GetSoundVolume() const { return soundVolume; }
    SoundManager* Manager() const { return manager; }

private:
    SoundManager* manager;
    int32 musicVolume;
    int32 soundVolume;
    String extensions[kExtensionCount];
    StringBuffer path;
};

#endif

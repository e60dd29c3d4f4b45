/*
 * Keeps loaded sounds in a fixed table under integer ids and plays them through instances made by
 * their sources. The owner's thread adds, plays and unloads sounds; a played instance goes into
 * the one-shot table, where the loop in Run finds it ended and releases it. Run also advances the
 * music fade that StopMusic sets up. Adding and finding sounds takes no lock, so those calls
 * belong to one thread. One-shots are released through their source and must go before it is
 * deleted.
 */
#include "library/sound_manager.h"

#include <cstring>

#include "library/sound_stream_buffer.h"

namespace {

// Holds the section for the enclosing scope, so the early returns in PlaySound and StopMusic leave
// it too.
class Guard {
public:
    explicit Guard(CriticalSection* section) : section(section) { section->Enter(); }
    ~Guard() { section->Leave(); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    CriticalSection* section;
};

}  // namespace

SoundManager::SoundManager(SoundDevice* device) : device(device) { ClearTables(); }

SoundManager::~SoundManager() {
    // Run uses this object's tables and lock: it must end before they go.
    StopAndWait();
}

// Only overwrites and releases nothing: sources still in the table would be lost. Start therefore
// belongs after Finalize, or on a manager that holds no sounds yet.
void SoundManager::ClearTables() {
    idCounter = 0;
    std::memset(sources, 0, sizeof(sources));
    std::memset(ids, 0, sizeof(ids));
    std::memset(voices, 0, sizeof(voices));
    std::memset(oneShots, 0, sizeof(oneShots));
    std::memset(oneShotSources, 0, sizeof(oneShotSources));
    outgoingInstance = currentInstance = nullptr;
    outgoingSource = currentSource = nullptr;
    currentGroup = currentSlot = outgoingGroup = outgoingSlot = -1;
    fadeInStep = fadeInSteps = fadeOutStep = fadeOutSteps = 0;
    musicState = 0;
    musicVolume = 50;
    soundVolume = 70;
    fadeInVolumeStep = fadeOutVolumeStep = fadeInVolume = fadeOutVolume = 0;
}

void SoundManager::Start() {
    {
        Guard guard(&oneShotLock);
        ClearTables();
    }
    Thread::Start();
}

// --- the sound table ---------------------------------------------------------------

int SoundManager::FreeSlot(int group) {
    if (group < 0 || group >= kGroups) return -1;
    for (int slot = 0; slot < kSlotsPerGroup; ++slot)
        if (!sources[group][slot]) return slot;
    return -1;
}

// The counter is raised before use, so the first id is 1 and 0 can mean no sound. A reused slot
// gets a new id, so a stale id fails in Find.
int SoundManager::Store(SoundSource* source, int group, int slot) {
    sources[group][slot] = source;
    ids[group][slot] = ++idCounter;
    return idCounter;
}

bool SoundManager::Find(int id, int* group, int* slot) {
    if (id == 0) return false;
    for (int g = 0; g < kGroups; ++g) {
        for (int s = 0; s < kSlotsPerGroup; ++s) {
            // Both tests are needed: Finalize nulls the sources but leaves the ids, so a matching
            // id alone does not prove a sound.
            if (ids[g][s] == id && sources[g][s]) {
                *group = g;
                *slot = s;
                return true;
            }
        }
    }
    return false;
}

int SoundManager::AddSound(int soundFormat, SoundStreamFactory* factory, bool is3D, int group) {
    // The slot is found first, so a full group makes nothing it cannot keep.
    int slot = FreeSlot(group);
    if (slot < 0) {
        delete factory;  // taken over, as the source would have
        return 0;
    }
    StreamSoundSource* source = device->CreateStreamSource(soundFormat, factory, is3D);
    if (!source) return 0;
    return Store(source, group, slot);
}

int SoundManager::AddSound(int soundFormat, uint32 bytes, SoundSource** out, bool is3D, int group) {
    if (out) *out = nullptr;
    int slot = FreeSlot(group);
    if (slot < 0) return 0;
    StaticSoundSource* source = device->CreateStaticSource(soundFormat, bytes, is3D);
    if (!source) return 0;
    if (out) *out = source;
    return Store(source, group, slot);
}

void SoundManager::ApplyVolume(SoundBuffer* instance, int percent) {
    SoundParameter* parameter = instance->GetParameter();
    if (parameter) parameter->SetVolume(percent);
    instance->ApplyParameter();
}

void SoundManager::PlaySound(int id) {
    int group, slot;
    if (!Find(id, &group, &slot)) return;
    // Held from the search for a free entry until it is filled, so the worker cannot meet a stored
    // instance that is not yet playing and take it for ended.
    Guard guard(&oneShotLock);
    int entry = 0;
    while (entry < kOneShots && oneShots[entry]) ++entry;
    if (entry == kOneShots) return;  // nothing would release it: not played
    SoundSource* source = sources[group][slot];
    SoundBuffer* instance = source->CreateInstance();
    if (!instance) return;
    ApplyVolume(instance, soundVolume);
    instance->Play(false);
    oneShotSources[entry] = source;
    oneShots[entry] = instance;
}

// Voices go back through their source when there is one; without it they are deleted here and the
// entry is cleared by hand.
void SoundManager::ReleaseVoices(int group, int slot) {
    SoundSource* source = sources[group][slot];
    for (int v = 0; v < kVoicesPerSound; ++v) {
        if (!voices[group][slot][v]) continue;
        if (source) {
            source->DestroyInstance(voices[group][slot][v]);
        } else {
            delete voices[group][slot][v];
            voices[group][slot][v] = nullptr;
        }
    }
}

void SoundManager::UnloadSound(int id) {
    int group, slot;
    if (!Find(id, &group, &slot)) return;
    SoundSource* source = sources[group][slot];
    {
        // Its one-shots go first: the worker must not release them through a
        // source that is gone.
        Guard guard(&oneShotLock);
        for (int entry = 0; entry < kOneShots; ++entry) {
            if (oneShots[entry] && oneShotSources[entry] == source) {
                // The oneShots entry is not cleared here: the table counts on DestroyInstance
                // nulling the pointer it is given, because a non-null entry reads as busy.
                source->DestroyInstance(oneShots[entry]);
                oneShotSources[entry] = nullptr;
            }
        }
        if (currentSource == source) currentSource = nullptr;
        if (outgoingSource == source) outgoingSource = nullptr;
    }
    ReleaseVoices(group, slot);
    delete source;
    sources[group][slot] = nullptr;
    ids[group][slot] = 0;
}

void SoundManager::SetSoundVolume(int percent) {
    soundVolume = percent;
    for (int g = 0; g < kGroups; ++g)
        for (int s = 0; s < kSlotsPerGroup; ++s)
            for (int v = 0; v < kVoicesPerSound; ++v)
                if (voices[g][s][v]) ApplyVolume(voices[g][s][v], percent);
}

void SoundManager::SetMusicVolume(int percent) {
    // The worker may be applying a fade step to the same instance. A running fade in ends on the
    // musicVolume stored here.
    Guard guard(&oneShotLock);
    musicVolume = percent;
    if (currentInstance) ApplyVolume(currentInstance, percent);
}

void SoundManager::StopAll() {
    for (int g = 0; g < kGroups; ++g)
        for (int s = 0; s < kSlotsPerGroup; ++s)
            for (int v = 0; v < kVoicesPerSound; ++v)
                if (voices[g][s][v]) voices[g][s][v]->Stop();
}

int SoundManager::OneShotCount() {
    Guard guard(&oneShotLock);
    int count = 0;
    for (int entry = 0; entry < kOneShots; ++entry) count += oneShots[entry] ? 1 : 0;
    return count;
}

void SoundManager::Finalize() {
    // The worker uses the one-shots and sources released below, so it must end first. The wait is
    // done without the lock, which the worker needs to finish its cycle.
    if (IsRunning()) {
        RequestStop();
        Wait(INFINITE);
    }
    StopAll();
    {
        Guard guard(&oneShotLock);
        for (int entry = 0; entry < kOneShots; ++entry) {
            if (!oneShots[entry]) continue;
            oneShotSources[entry]->DestroyInstance(oneShots[entry]);
            oneShotSources[entry] = nullptr;
        }
        outgoingInstance = currentInstance = nullptr;
        outgoingSource = currentSource = nullptr;
        currentGroup = currentSlot = outgoingGroup = outgoingSlot = -1;
        musicState = 0;
    }
    for (int g = 0; g < kGroups; ++g) {
        for (int s = 0; s < kSlotsPerGroup; ++s) {
            if (!sources[g][s]) continue;
            ReleaseVoices(g, s);
            delete sources[g][s];
            sources[g][s] = nullptr;
        }
    }
}

// --- the worker ----------------------------------------------------------------------

void SoundManager::Run() {
    while (!IsStopRequested()) {
        {
            // This scope ends before the wait below, so the owner's thread is not kept out during
            // the 250 ms sleep.
            Guard guard(&oneShotLock);
            StepMusic();
            for (int entry = 0; entry < kOneShots; ++entry) {
                if (!oneShots[entry] || oneShots[entry]->GetState() != 0) continue;
                oneShotSources[entry]->DestroyInstance(oneShots[entry]);
                oneShotSources[entry] = nullptr;
            }
        }
        // Sleeps one cycle, or less when a stop is requested, so Finalize does
        // not wait out the cycle.
        stop.Wait(kCycleMillis);
    }
}

// --- music -----------------------------------------------------------------------------
// The music fields are guarded by oneShotLock (held by the callers below).

void SoundManager::ReleaseOutgoing() {
    if (outgoingInstance) outgoingInstance->Stop();
    // The instance is released as a voice of its slot, along with the slot's other voices. A slot
    // of -1 means none and is skipped.
    if (outgoingGroup >= 0 && outgoingGroup < kGroups && outgoingSlot >= 0 && outgoingSlot < kSlotsPerGroup)
        ReleaseVoices(outgoingGroup, outgoingSlot);
    outgoingInstance = nullptr;
    outgoingSource = nullptr;
    outgoingGroup = outgoingSlot = -1;
    fadeOutStep = fadeOutSteps = fadeOutVolumeStep = 0;
}

// Runs once per worker cycle with the lock held. After StopMusic(1000) at volume 50 there are 4
// steps of 12: the cycles set 38, 26, 14 and 2, and the fourth also releases the track and returns
// to state 0 if no current instance exists.
void SoundManager::StepMusic() {
    if (musicState == 0) {
        if (outgoingInstance) ReleaseOutgoing();
        return;
    }
    if (musicState != 2) return;
    if (outgoingInstance && fadeOutStep < fadeOutSteps) {
        fadeOutVolume -= fadeOutVolumeStep;
        ApplyVolume(outgoingInstance, fadeOutVolume);
        ++fadeOutStep;
    }
    if (fadeOutSteps > 0 && fadeOutStep >= fadeOutSteps) {
        ReleaseOutgoing();
        if (!currentInstance) musicState = 0;
    }
    if (currentInstance && fadeInStep < fadeInSteps) {
        fadeInVolume += fadeInVolumeStep;
        ApplyVolume(currentInstance, fadeInVolume);
        ++fadeInStep;
    }
    if (fadeInSteps > 0 && fadeInStep >= fadeInSteps) {
        fadeInVolume = musicVolume;
        if (currentInstance) ApplyVolume(currentInstance, fadeInVolume);
        musicState = 1;
    }
}

void SoundManager::StopMusic(int fadeMs) {
    Guard guard(&oneShotLock);
    // One step per 250 ms cycle: 1000 ms gives 4, and 600 ms gives 2 as the fraction is cut.
    // Shorter times give 1, so the division by steps below is never by zero.
    int steps = fadeMs < static_cast<int>(kCycleMillis) ? 1 : static_cast<int>(fadeMs * 0.004);
    if (musicState == 0) return;
    int fromVolume = musicVolume;
    // Only one outgoing track fits, so a stop during a fade drops the old one at once. If a track
    // was fading in, it now fades out from the level it had reached.
    if (musicState == 2) {
        if (outgoingInstance) ReleaseOutgoing();
        musicState = 0;
        if (!currentInstance) return;
        fromVolume = fadeInVolume;
    }
    // The current track becomes the outgoing one.
    outgoingInstance = currentInstance;
    outgoingSource = currentSource;
    outgoingGroup = currentGroup;
    outgoingSlot = currentSlot;
    currentInstance = nullptr;
    currentSource = nullptr;
    currentGroup = currentSlot = -1;
    fadeInStep = fadeInSteps = 0;
    if (fadeMs == 0) {
        ReleaseOutgoing();
        musicState = 0;
        return;
    }
    fadeOutStep = 0;
    fadeOutSteps = steps;
    fadeOutVolume = fromVolume;
    fadeOutVolumeStep = fromVolume / steps;
    ApplyVolume(outgoingInstance, fadeOutVolume);
    musicState = 2;
}

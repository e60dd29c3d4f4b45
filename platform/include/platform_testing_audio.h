// Test control of sound: the mixed output as PCM, counters of live DirectSound
// objects, and refusals injected into DirectSound calls.
//
// The mix runs on the stand-in's clock: every DirectSound call first mixes up
// to the clock's present time, and a mixer thread does so as time passes. With
// the virtual clock, positions, status, notifications and the captured mix
// therefore follow virtual time exactly.
#ifndef ZARKEL_PLATFORM_TESTING_AUDIO_H
#define ZARKEL_PLATFORM_TESTING_AUDIO_H

#include "windef.h"

// Capture on: from now on the mix goes into a capture buffer (up to five
// minutes at 48 kHz; later frames are dropped) instead of the audio device;
// clears what was captured. Off: captured PCM is dropped; devices made once no
// DirectSound object is left play on the audio device when there is one.
void PlatformTestingSetAudioCapture(BOOL enabled);
// Mixes up to the clock's present time, then copies up to `maxFrames` frames
// of captured interleaved stereo 16-bit PCM from frame `firstFrame` on into
// `dest` (null: copies nothing). Returns the number of frames captured in all.
DWORD PlatformTestingReadAudioCapture(DWORD firstFrame, SHORT* dest, DWORD maxFrames);
// Empties the capture buffer; the next frame mixed is frame 0.
void PlatformTestingClearAudioCapture(void);
// The mixer's output rate (Hz): the primary buffer's format, 44100 until set.
DWORD PlatformTestingAudioMixRate(void);
// The last format set on a primary buffer (all zero when none was set).
void PlatformTestingGetPrimaryFormat(WORD* channels, DWORD* rate, WORD* bits);

// Live DirectSound objects (devices; buffers, primaries and duplicates
// included; notify and 3D interfaces not counted).
LONG PlatformTestingLiveSoundDevices(void);
LONG PlatformTestingLiveSoundBuffers(void);

// Refusals: the next `count` calls of the kind fail (count 0 stops it).
enum PlatformAudioFault {
    PLATFORM_AUDIO_FAIL_CREATE_DEVICE = 0,   // DirectSoundCreate8: DSERR_NODRIVER
    PLATFORM_AUDIO_FAIL_COOPERATIVE = 1,     // SetCooperativeLevel: DSERR_INVALIDPARAM
    PLATFORM_AUDIO_FAIL_PRIMARY = 2,         // CreateSoundBuffer of a primary: DSERR_ALLOCATED
    PLATFORM_AUDIO_FAIL_SET_FORMAT = 3,      // SetFormat: DSERR_BADFORMAT
    PLATFORM_AUDIO_FAIL_SECONDARY = 4,       // CreateSoundBuffer of a secondary: DSERR_OUTOFMEMORY
    PLATFORM_AUDIO_FAIL_HRTF = 5,            // a secondary asking for DS3DALG_HRTF_FULL: DSERR_CONTROLUNAVAIL
    PLATFORM_AUDIO_FAIL_DUPLICATE = 6,       // DuplicateSoundBuffer: DSERR_OUTOFMEMORY
    PLATFORM_AUDIO_FAIL_LOCK = 7,            // Lock: DSERR_INVALIDCALL
    PLATFORM_AUDIO_FAIL_NOTIFY = 8,          // SetNotificationPositions: DSERR_INVALIDPARAM
    PLATFORM_AUDIO_FAIL_LISTENER = 9,        // QueryInterface for IID_IDirectSound3DListener: E_NOINTERFACE
    PLATFORM_AUDIO_FAIL_GETCAPS = 10,        // GetCaps: DSERR_INVALIDPARAM
    PLATFORM_AUDIO_FAULT_COUNT = 11
};
void PlatformTestingFailAudio(int fault, DWORD count);
// Clears every pending refusal.
void PlatformTestingResetAudioFaults(void);

#endif

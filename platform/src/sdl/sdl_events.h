// The one SDL event pump of the stand-in. The window shell's message queue and
// the input devices each register a sink; every pumped event goes to every
// sink, so neither swallows the other's events.
//
// Headless, for tests only: asked for through PlatformTestingSetHeadless or
// by ZARKEL_HEADLESS set (not "0") in the environment. SDL then runs on its
// dummy video driver: no window on screen, events still flow (tests push
// them). Otherwise SDL needs a real display: with none (or with only SDL's
// dummy or offscreen driver) video does not start and windows cannot be made.
#ifndef ZARKEL_PLATFORM_SDL_SDL_EVENTS_H
#define ZARKEL_PLATFORM_SDL_SDL_EVENTS_H

#include <SDL.h>

namespace zk_platform {

// Initialises SDL's video and event subsystems once (dummy driver when
// headless). False when SDL cannot start or finds no display.
bool EnsureSdlVideo();
bool IsHeadless();
// Before EnsureSdlVideo: force headless on or off (tests).
void SetHeadless(bool headless);

typedef void (*SdlEventSink)(const SDL_Event& event, void* user);
void AddSdlEventSink(SdlEventSink sink, void* user);
void RemoveSdlEventSink(SdlEventSink sink, void* user);

// Takes every event SDL has queued and hands each to every sink, in order.
void PumpSdlEvents();

}  // namespace zk_platform

#endif

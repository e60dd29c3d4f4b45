// Test control of the platform stand-in: used only by tests and tools, never by
// the engine library or the game. Each area of the stand-in adds its controls in
// its own header, gathered here.
#ifndef ZARKEL_PLATFORM_TESTING_H
#define ZARKEL_PLATFORM_TESTING_H

#include "platform_testing_clock.h"
#include "platform_testing_window.h"
#include "platform_testing_input.h"
#include "platform_testing_video.h"
#include "platform_testing_audio.h"

#endif

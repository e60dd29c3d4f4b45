// Test control of sound: the mixed output as PCM.
#ifndef ZARKEL_PLATFORM_TESTING_AUDIO_H
#define ZARKEL_PLATFORM_TESTING_AUDIO_H

#include "windef.h"

#endif

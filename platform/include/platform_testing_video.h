// Test control of the display: the last presented frame as pixels.
#ifndef ZARKEL_PLATFORM_TESTING_VIDEO_H
#define ZARKEL_PLATFORM_TESTING_VIDEO_H

#include "windef.h"

#endif

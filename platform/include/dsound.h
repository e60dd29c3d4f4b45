// DirectSound 8 subset: device, buffers, notifications, 3D buffers.
#ifndef ZARKEL_PLATFORM_DSOUND_H
#define ZARKEL_PLATFORM_DSOUND_H

#include "windows.h"

#endif

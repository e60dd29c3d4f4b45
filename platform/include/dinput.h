// DirectInput 8 subset: buffered keyboard and mouse.
#ifndef ZARKEL_PLATFORM_DINPUT_H
#define ZARKEL_PLATFORM_DINPUT_H

#include "windows.h"

#endif

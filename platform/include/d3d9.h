// Direct3D 9 subset: device, textures, surfaces, render states, pre-transformed vertices.
#ifndef ZARKEL_PLATFORM_D3D9_H
#define ZARKEL_PLATFORM_D3D9_H

#include "windows.h"

#endif

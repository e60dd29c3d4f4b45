// D3DX9 subset: the font object.
#ifndef ZARKEL_PLATFORM_D3DX9_H
#define ZARKEL_PLATFORM_D3DX9_H

#include "windows.h"

#endif

// DirectX error names: DXGetErrorString9A.
#ifndef ZARKEL_PLATFORM_DXERR9_H
#define ZARKEL_PLATFORM_DXERR9_H

#include "windows.h"

#endif

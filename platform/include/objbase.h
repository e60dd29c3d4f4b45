// COM: CoInitialize, CoUninitialize, CoCreateInstance.
#ifndef ZARKEL_PLATFORM_OBJBASE_H
#define ZARKEL_PLATFORM_OBJBASE_H

#include "windef.h"
#include "winerror.h"

#endif

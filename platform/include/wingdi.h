// gdi32: fonts and text measurement on a memory device context.
#ifndef ZARKEL_PLATFORM_WINGDI_H
#define ZARKEL_PLATFORM_WINGDI_H

#include "windef.h"
#include "winerror.h"

#endif

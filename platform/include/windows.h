// The Win32 subset the engine library uses, on Linux.
#ifndef ZARKEL_PLATFORM_WINDOWS_H
#define ZARKEL_PLATFORM_WINDOWS_H

#include "windef.h"
#include "winerror.h"
#include "guiddef.h"
#include "handleapi.h"
#include "fileapi.h"
#include "profileapi.h"
#include "sysinfoapi.h"
#include "synchapi.h"
#include "processthreadsapi.h"
#include "libloaderapi.h"
#include "winuser.h"
#include "wingdi.h"
#include "objbase.h"

#endif

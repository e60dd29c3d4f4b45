// Test control of the window shell: headless mode, the last message box.
#ifndef ZARKEL_PLATFORM_TESTING_WINDOW_H
#define ZARKEL_PLATFORM_TESTING_WINDOW_H

#include "windef.h"

#endif

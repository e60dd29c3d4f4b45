// Test control of input: queued keyboard and mouse events by scan code.
#ifndef ZARKEL_PLATFORM_TESTING_INPUT_H
#define ZARKEL_PLATFORM_TESTING_INPUT_H

#include "windef.h"

#endif

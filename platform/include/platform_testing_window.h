// Test control of the window shell and the threads: headless mode, the last
// message box, the user's close box and focus, the cursor counter and failure
// injection for thread creation.
#ifndef ZARKEL_PLATFORM_TESTING_WINDOW_H
#define ZARKEL_PLATFORM_TESTING_WINDOW_H

#include "windef.h"

// Headless: windows get no SDL window (nothing on screen), no sound device is
// opened, everything else is the same. Off unless asked for: by this call
// before the first window or device, or by ZARKEL_HEADLESS=1 in the
// environment (set for every test by CTest). Without it the stand-in needs a
// display; with none, creating a window fails.
void PlatformTestingSetHeadless(BOOL headless);
BOOL PlatformTestingIsHeadless(void);

// The last message box ("" before any), its type flags and how many were shown.
const char* PlatformTestingLastMessageBoxCaption(void);
const char* PlatformTestingLastMessageBoxText(void);
UINT PlatformTestingLastMessageBoxType(void);
DWORD PlatformTestingMessageBoxCount(void);

// As if the user clicked the window's close box, or its focus came or went:
// the event goes through the SDL event pump and arrives at the next
// PeekMessageA (WM_SYSCOMMAND SC_CLOSE posted; WM_ACTIVATEAPP sent).
BOOL PlatformTestingRequestWindowClose(HWND window);
BOOL PlatformTestingSetWindowFocus(HWND window, BOOL focused);

// The system cursor's display counter (ShowCursor) and the current SetCursor.
int PlatformTestingCursorCount(void);
HCURSOR PlatformTestingCurrentCursor(void);

// DefWindowProcA calls so far and the last message it handled.
DWORD PlatformTestingDefWindowProcCalls(void);
UINT PlatformTestingLastDefWindowProcMessage(void);

// Threads now blocked in a wait that includes a waitable timer. A loop paced
// by a timer counts here once it has finished its pass and is idle.
DWORD PlatformTestingTimerWaiters(void);

// The next `count` CreateThread calls fail (ERROR_NOT_ENOUGH_MEMORY).
void PlatformTestingFailThreadCreation(DWORD count);

#endif

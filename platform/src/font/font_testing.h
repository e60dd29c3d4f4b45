// Test control of the stand-in's fonts (gdi32 and the D3DX font): call
// counters, injected failures, the last font description and the face a font
// resolved to. Used only by tests.
#ifndef ZARKEL_PLATFORM_FONT_FONT_TESTING_H
#define ZARKEL_PLATFORM_FONT_FONT_TESTING_H

#include <wingdi.h>

enum PlatformTestingFontCall {
    PLATFORM_TESTING_CREATE_FONT_INDIRECT = 0,
    PLATFORM_TESTING_CREATE_COMPATIBLE_DC = 1,
    PLATFORM_TESTING_D3DX_CREATE_FONT = 2,
    PLATFORM_TESTING_FONT_CALL_COUNT = 3
};

// The next `times` calls of `call` fail as the real call reports a failure
// (a null handle, an error result).
void PlatformTestingFailFontCall(int call, int times);
// Calls of `call` since the last reset, failed ones included.
int PlatformTestingFontCallCount(int call);
// Clears the counters and the pending failures.
void PlatformTestingResetFontCalls(void);
// GDI fonts and device contexts made and not yet deleted.
int PlatformTestingLiveGdiObjects(void);
// The description of the last CreateFontIndirectA call; FALSE before any.
BOOL PlatformTestingLastLogFont(LOGFONTA* description);
// The family name a font was matched to (e.g. "DejaVu Sans" when the
// requested face is not installed); FALSE for an unknown handle.
BOOL PlatformTestingFontFamily(HFONT font, char* family, int size);

#endif

// Hooks the font calls report to; see font_testing.h.
#ifndef ZARKEL_PLATFORM_FONT_FONT_TESTING_INTERNAL_H
#define ZARKEL_PLATFORM_FONT_FONT_TESTING_INTERNAL_H

#include <wingdi.h>

namespace zk_platform {

// Counts one call of a PlatformTestingFontCall; false when it is to fail.
bool CountFontCall(int call);
void RecordLogFont(const LOGFONTA& description);

}  // namespace zk_platform

#endif

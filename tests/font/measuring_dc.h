// A gdi32 memory DC with one font selected, for measuring in tests.
#ifndef ZARKEL_TESTS_FONT_MEASURING_DC_H
#define ZARKEL_TESTS_FONT_MEASURING_DC_H

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/src/font/font_testing.h"

// Gives tests a short way to measure text with a chosen font. Description fills in the font
// request, and MeasuringDC creates the font, selects it into its own DC and answers questions
// about it until its destructor undoes those steps in reverse.
inline LOGFONTA Description(const char* face, LONG height, LONG weight = 0) {
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    // At most 31 characters are copied, so the zero left by memset always ends the name.
    memcpy(lf.lfFaceName, face, std::min<size_t>(strlen(face), LF_FACESIZE - 1));
    return lf;
}

// A memory DC with one font selected; everything given back at the end.
class MeasuringDC {
public:
    MeasuringDC(const char* face, LONG height, LONG weight = 0) {
        LOGFONTA lf = Description(face, height, weight);
        font = CreateFontIndirectA(&lf);
        dc = CreateCompatibleDC(nullptr);
        previous = SelectObject(dc, font);
    }
    ~MeasuringDC() {
        // The font must leave the DC before either is deleted.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(font);
    }
    int Width(const char* text) const {
        // Starting at -1 keeps a failed call from passing as an empty text's width of 0.
        SIZE size = {-1, -1};
        EXPECT_TRUE(GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size));
        return size.cx;
    }
    TEXTMETRICA Metrics() const {
        TEXTMETRICA tm;
        EXPECT_TRUE(GetTextMetricsA(dc, &tm));
        return tm;
    }
    std::string Family() const {
        char family[64] = "";
        // Reports the family actually chosen, which may be a fallback.
        EXPECT_TRUE(PlatformTestingFontFamily(font, family, sizeof family));
        return family;
    }

    HFONT font = nullptr;
    HDC dc = nullptr;
    HGDIOBJ previous = nullptr;
};

#endif

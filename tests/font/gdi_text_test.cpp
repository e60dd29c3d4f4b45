// gdi32's fonts and text measurement on the stand-in.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>

#include "font/measuring_dc.h"
#include "platform/src/font/font_testing.h"

namespace {

// Pins down the text measurement that the font code relies on: how a height, weight and face name
// choose a font, how widths add up, and who may delete what. Most tests measure through
// MeasuringDC, which pairs one font with one DC; those about handle lifetime call GDI directly so
// they can choose the order of selecting and deleting. The last one covers the testing hooks
// themselves, whose counts other tests depend on.
TEST(GdiFont, PositiveHeightIsTheCellHeight) {
    struct Case {
        LONG height;
    } cases[] = {{12}, {24}, {32}, {7}};
    for (const Case& c : cases) {
        // A fresh DC each round keeps one height from influencing the next.
        MeasuringDC m("Tahoma", c.height);
        ASSERT_NE(nullptr, m.font);
        TEXTMETRICA tm = m.Metrics();
        EXPECT_EQ(c.height, tm.tmHeight) << c.height;
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << c.height;
        EXPECT_GT(tm.tmAscent, tm.tmDescent) << c.height;
        EXPECT_GT(tm.tmInternalLeading, 0) << "the em is smaller than the cell at " << c.height;
    }
    // Both Tahoma and the DejaVu Sans fallback put the 12-pixel baseline at 10.
    EXPECT_EQ(10, MeasuringDC("Tahoma", 12).Metrics().tmAscent);
}

TEST(GdiFont, NegativeHeightIsTheEmHeight) {
    MeasuringDC cell("Tahoma", 12);
    MeasuringDC em("Tahoma", -12);
    // With -12 the letters alone take 12 pixels and the internal leading comes on top, so the cell
    // is taller than 12.
    EXPECT_GT(em.Metrics().tmHeight, cell.Metrics().tmHeight);
    EXPECT_GT(em.Width("Loading..."), cell.Width("Loading..."));
}

TEST(GdiFont, MissingFaceFallsBackToDejaVuSans) {
    EXPECT_EQ("DejaVu Sans", MeasuringDC("No Such Face 1234", 12).Family());
    // Either answer is right, depending on whether Tahoma is installed.
    const std::string tahoma = MeasuringDC("Tahoma", 12).Family();
    EXPECT_TRUE(tahoma == "Tahoma" || tahoma == "DejaVu Sans") << tahoma;
}

// The face name is one family name: pattern syntax or a path in it selects
// nothing else.
TEST(GdiFont, FaceNameIsNeverParsed) {
    // Shows first that the Mono face can be found, so getting plain DejaVu Sans below means the
    // longer names were not taken apart.
    EXPECT_EQ("DejaVu Sans Mono", MeasuringDC("DejaVu Sans Mono", 12).Family());
    for (const char* face : {"DejaVu Sans Mono:bold", "DejaVu Sans Mono,Serif", "/usr/share/fonts/x.ttf",
                             "DejaVu Sans Mono-12"}) {
        EXPECT_EQ("DejaVu Sans", MeasuringDC(face, 12).Family()) << face;
    }
}

TEST(GdiFont, WidthIsTheSumOfTheAdvances) {
    MeasuringDC m("Tahoma", 12);
    EXPECT_EQ(0, m.Width(""));
    const char* texts[] = {"Loading...", "AV", "To", "Wa&b 0123", "fi fl", "   "};
    for (const char* text : texts) {
        int sum = 0;
        // Measures each character alone. A kerned pair such as "AV", or "fi" joined into one
        // glyph, would make the whole narrower than this sum.
        for (const char* c = text; *c; ++c) sum += m.Width(std::string(1, *c).c_str());
        EXPECT_EQ(sum, m.Width(text)) << "no kerning or ligatures in \"" << text << "\"";
        EXPECT_GT(m.Width(text), 0) << text;
    }
    SIZE size;
    // The count of 4 ends the measurement after "Load", although the string goes on.
    ASSERT_TRUE(GetTextExtentPoint32A(m.dc, "Loading...", 4, &size));
    EXPECT_EQ(m.Width("Load"), size.cx) << "only `count` bytes are measured";
    EXPECT_EQ(12, size.cy);
}

TEST(GdiFont, WeightsBelowSemiboldAreRegular) {
    const char text[] = "Game Over - Credits";
    const int regular = MeasuringDC("Tahoma", 24, 0).Width(text);
    // Weight 2 is what the DX9Font tests pass; it must select the regular face, just as 0 and
    // FW_NORMAL do.
    EXPECT_EQ(regular, MeasuringDC("Tahoma", 24, 2).Width(text));
    EXPECT_EQ(regular, MeasuringDC("Tahoma", 24, FW_NORMAL).Width(text));
    EXPECT_GT(MeasuringDC("Tahoma", 24, FW_BOLD).Width(text), regular);
    EXPECT_EQ(FW_BOLD, MeasuringDC("Tahoma", 24, FW_BOLD).Metrics().tmWeight);
}

TEST(GdiFont, HighBytesAreWindows1252) {
    MeasuringDC m("Tahoma", 12);
    // 0x85 is the ellipsis in code page 1252, about as wide as three dots;
    // 0x81 is undefined there and shows the missing-glyph box.
    EXPECT_GE(m.Width("\x85"), m.Width("..."));
    // Differing widths show that 0x85 found a real glyph and did not end up as the box.
    EXPECT_NE(m.Width("\x85"), m.Width("\x81"));
}

TEST(GdiFont, NewDCHoldsTheStockFontAndSwapsBack) {
    LOGFONTA lf = Description("Tahoma", 12);
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(nullptr, font);
    ASSERT_NE(nullptr, dc);
    TEXTMETRICA stock;
    ASSERT_TRUE(GetTextMetricsA(dc, &stock)) << "a fresh DC measures with the system font";
    // SelectObject returns the object it displaces, here the stock font. It must be kept, since
    // putting it back is how the new font is released from the DC.
    HGDIOBJ previous = SelectObject(dc, font);
    ASSERT_NE(nullptr, previous);
    EXPECT_EQ(static_cast<HGDIOBJ>(font), SelectObject(dc, previous));
    TEXTMETRICA again;
    ASSERT_TRUE(GetTextMetricsA(dc, &again));
    EXPECT_EQ(stock.tmHeight, again.tmHeight);
    EXPECT_TRUE(DeleteObject(previous)) << "deleting a stock object is harmless";
    // The stock font is selected again at this point, so measuring proves that the deletion left
    // it intact.
    EXPECT_TRUE(GetTextMetricsA(dc, &again));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(font));
}

TEST(GdiFont, RefusesBadHandlesAndArguments) {
    MeasuringDC m("Tahoma", 12);
    SIZE size;
    TEXTMETRICA tm;
    EXPECT_FALSE(GetTextExtentPoint32A(m.dc, "abc", -1, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(m.dc, nullptr, 3, &size));
    EXPECT_FALSE(GetTextExtentPoint32A(m.dc, "abc", 3, nullptr));
    EXPECT_FALSE(GetTextMetricsA(m.dc, nullptr));
    EXPECT_FALSE(GetTextMetricsA(nullptr, &tm));
    EXPECT_EQ(nullptr, SelectObject(nullptr, m.font));
    EXPECT_EQ(nullptr, SelectObject(m.dc, nullptr));
    // Handles of different kinds are told apart, even where the function takes a general object
    // handle.
    EXPECT_EQ(nullptr, SelectObject(m.dc, m.dc)) << "a DC is not selectable";
    EXPECT_EQ(nullptr, CreateFontIndirectA(nullptr));

    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    // Since a deleted handle's value is not handed out again, a stale one is recognised and
    // refused.
    EXPECT_FALSE(DeleteDC(dc)) << "deleted handles are not reused";
    EXPECT_FALSE(GetTextMetricsA(dc, &tm));
    EXPECT_FALSE(DeleteObject(nullptr));

    LOGFONTA huge = Description("Tahoma", 5000);
    EXPECT_EQ(nullptr, CreateFontIndirectA(&huge));
}

TEST(GdiFont, SelectedFontOutlivesItsHandle) {
    LOGFONTA lf = Description("Tahoma", 12);
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    // Deleting succeeds although the font is selected; the DC goes on measuring with it until
    // another is selected.
    ASSERT_TRUE(DeleteObject(font));
    TEXTMETRICA tm;
    EXPECT_TRUE(GetTextMetricsA(dc, &tm));
    EXPECT_EQ(12, tm.tmHeight);
    SelectObject(dc, previous);
    DeleteDC(dc);
}

TEST(GdiFont, InjectedFailuresAndObjectCount) {
    // Clears the counts, so the exact values of 1 below do not depend on earlier tests.
    PlatformTestingResetFontCalls();
    const int live = PlatformTestingLiveGdiObjects();
    LOGFONTA lf = Description("A face name that runs past thirty-one characters", 12);
    PlatformTestingFailFontCall(PLATFORM_TESTING_CREATE_FONT_INDIRECT, 1);
    EXPECT_EQ(nullptr, CreateFontIndirectA(&lf));
    PlatformTestingFailFontCall(PLATFORM_TESTING_CREATE_COMPATIBLE_DC, 1);
    EXPECT_EQ(nullptr, CreateCompatibleDC(nullptr));
    // A call made to fail is still counted, but the live total below shows that it created
    // nothing.
    EXPECT_EQ(1, PlatformTestingFontCallCount(PLATFORM_TESTING_CREATE_FONT_INDIRECT));
    EXPECT_EQ(1, PlatformTestingFontCallCount(PLATFORM_TESTING_CREATE_COMPATIBLE_DC));
    EXPECT_EQ(live, PlatformTestingLiveGdiObjects());
    {
        MeasuringDC m("Tahoma", 12);
        // One font and one DC; the stock font in the new DC is not counted.
        EXPECT_EQ(live + 2, PlatformTestingLiveGdiObjects());
    }
    EXPECT_EQ(live, PlatformTestingLiveGdiObjects());
    LOGFONTA seen;
    // The description seen is the one from MeasuringDC, the latest font request, not the long name
    // refused above.
    ASSERT_TRUE(PlatformTestingLastLogFont(&seen));
    EXPECT_STREQ("Tahoma", seen.lfFaceName);
    PlatformTestingResetFontCalls();
}

}  // namespace

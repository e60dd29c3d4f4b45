// DX9Font: measuring from construction, attaching to the back buffer, the
// description it makes, and its failures.
#include <gtest/gtest.h>

#include <string>

#include "font/fake_device.h"
#include "font/measuring_dc.h"
#include "library/error.h"
#include "library/win32/dx9_font.h"

namespace {

// Checks DX9Font against independent witnesses: MeasuringDC for widths, and the fake device and
// surface for calls and references. SetUp clears the platform's call counts and notes how many GDI
// objects are live, each test builds its fonts as locals, and TearDown compares the number again
// once they are gone. Failure tests arm a refusal and expect the Error through ExpectError; the
// attach tests then retry on the same font to show it is still usable.
class DX9FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformTestingResetFontCalls();
        liveGdi = PlatformTestingLiveGdiObjects();
    }
    void TearDown() override {
        PlatformTestingResetFontCalls();
        // Fonts are locals of the test body, so their destructors have already run here, while the
        // fixture's device and surface still exist.
        EXPECT_EQ(liveGdi, PlatformTestingLiveGdiObjects()) << "every GDI object given back";
        EXPECT_FALSE(backBuffer.outstandingDC) << "the surface's DC was given back";
    }
    // Expects `make` to throw an Error with `message` and file "graphics".
    template <typename F>
    void ExpectError(const char* message, F make) {
        try {
            make();
            ADD_FAILURE() << "no Error for " << message;
        } catch (const Error& error) {
            EXPECT_STREQ(message, error.Message());
            EXPECT_STREQ("graphics", error.File());
        }
    }

    fake::Device device;
    fake::Surface backBuffer;
    int liveGdi = 0;
};

TEST_F(DX9FontTest, MeasuresBeforeItIsFirstSetOnTheScreen) {
    DX9Font font(&device, "Tahoma", 12, 0);
    // Widths are compared with this DC instead of fixed numbers, because the face that answers to
    // "Tahoma" depends on the installed fonts.
    MeasuringDC gdi("Tahoma", 12);
    EXPECT_EQ(12, font.GetHeight());
    EXPECT_EQ(10, font.GetAscent());
    EXPECT_EQ(gdi.Width("Loading..."), font.GetStringWidth("Loading..."));
    EXPECT_GT(font.GetStringWidth("Loading..."), 0);

    font.AttachDC(&backBuffer);
    EXPECT_EQ(12, font.GetHeight()) << "attaching changes no measurement";
    EXPECT_EQ(gdi.Width("Loading..."), font.GetStringWidth("Loading..."));
}

TEST_F(DX9FontTest, SubstringWidthFollowsTheIndexRule) {
    DX9Font font(&device, "Tahoma", 12, 0);
    const char text[] = "abcdef";
    // A negative index n means length + 1 + n, and the end is start + length. With 6 characters,
    // {-3, 2} starts at 4 and ends at -1, which is 6, giving "ef". An end past the text is cut to
    // 6, as 2 + 100 is, and a start past it, such as 9, gives an empty string.
    struct Case {
        int start, length;
        const char* same;
    } cases[] = {
        {0, -1, "abcdef"}, {2, 3, "cde"}, {2, 100, "cdef"}, {2, -1, ""},  // end 1 lies before start 2
        {9, 2, ""},        {0, 0, ""},    {-3, 2, "ef"},  // start -3 is index 4, end -1 the end
        {0, 0x7FFFFFFF, "abcdef"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.GetStringWidth(c.same), font.GetSubstringWidth(text, c.start, c.length))
            << c.start << ", " << c.length;
    }
    EXPECT_EQ(0, font.GetStringWidth(nullptr));
    EXPECT_EQ(0, font.GetSubstringWidth(nullptr, 0, 3));
}

TEST_F(DX9FontTest, AttachingTwiceToTheSameSurfaceMakesOneDC) {
    DX9Font font(&device, "Tahoma", 12, 0);
    // The constructor has already made a memory DC for measuring, so the count is taken after it.
    const int made = PlatformTestingFontCallCount(PLATFORM_TESTING_CREATE_COMPATIBLE_DC);
    font.AttachDC(&backBuffer);
    font.AttachDC(&backBuffer);
    EXPECT_EQ(made + 1, PlatformTestingFontCallCount(PLATFORM_TESTING_CREATE_COMPATIBLE_DC));
    EXPECT_EQ(1, backBuffer.getDCCalls);
    EXPECT_EQ(liveGdi + 2, PlatformTestingLiveGdiObjects()) << "one font and one DC: the first DC went";

    // Declared after font, so this surface is destroyed first and the font's destructor runs
    // without it.
    fake::Surface other;
    font.AttachDC(&other);
    EXPECT_EQ(liveGdi + 2, PlatformTestingLiveGdiObjects()) << "a second surface replaces the DC";
    EXPECT_EQ(12, font.GetHeight());
    font.AttachDC(nullptr);  // ignored
    EXPECT_EQ(12, font.GetHeight());
}

TEST_F(DX9FontTest, RefusedSurfaceDCIsAnErrorAndALaterAttachRetries) {
    DX9Font font(&device, "Tahoma", 12, 0);
    for (HRESULT refusal : {D3DERR_INVALIDCALL, D3DERR_DEVICELOST}) {
        // The fake clears refuseDC once it has refused, so each round sets it again.
        backBuffer.refuseDC = refusal;
        ExpectError("Cannot get dc of BackBuffer", [&] { font.AttachDC(&backBuffer); });
    }
    EXPECT_EQ(12, font.GetHeight()) << "still measures";
    // Refused calls count too, so this is 2; had a failed attach marked the surface, the next one
    // would return early and leave it at 2.
    const int calls = backBuffer.getDCCalls;
    font.AttachDC(&backBuffer);
    EXPECT_EQ(calls + 1, backBuffer.getDCCalls) << "the failed attach did not mark the surface";
}

TEST_F(DX9FontTest, FailedMemoryDCGivesTheSurfaceDCBack) {
    DX9Font font(&device, "Tahoma", 12, 0);
    // Armed after construction, because the constructor makes the same call and would take the
    // failure itself.
    PlatformTestingFailFontCall(PLATFORM_TESTING_CREATE_COMPATIBLE_DC, 1);
    ExpectError("Error HDC CreateCompatibleDC", [&] { font.AttachDC(&backBuffer); });
    EXPECT_FALSE(backBuffer.outstandingDC);
    EXPECT_EQ(12, font.GetHeight()) << "the earlier DC stays";
    font.AttachDC(&backBuffer);
    // One GetDC came before the failed memory DC, the other with the retry.
    EXPECT_EQ(2, backBuffer.getDCCalls);
}

TEST_F(DX9FontTest, DescriptionReachesTheSystem) {
    const char longFace[] = "Tahoma Tahoma Tahoma Tahoma Tahoma Tahoma";  // 41 characters
    DX9Font font(&device, longFace, 24, 2);
    LOGFONTA lf;
    ASSERT_TRUE(PlatformTestingLastLogFont(&lf));
    EXPECT_EQ(std::string(longFace, 31), std::string(lf.lfFaceName));
    // LF_FACESIZE is 32, so this looks at index 31, the terminator after the 31 characters kept.
    for (int i = 31; i < LF_FACESIZE; ++i) EXPECT_EQ(0, lf.lfFaceName[i]) << i;
    struct Field {
        const char* name;
        long value, expected;
    } fields[] = {
        {"height", lf.lfHeight, 24},
        {"width", lf.lfWidth, 0},
        {"escapement", lf.lfEscapement, 0},
        {"orientation", lf.lfOrientation, 0},
        {"weight", lf.lfWeight, 2},
        {"italic", lf.lfItalic, 0},
        {"underline", lf.lfUnderline, 0},
        {"strike out", lf.lfStrikeOut, 0},
        {"charset", lf.lfCharSet, DEFAULT_CHARSET},
        {"output precision", lf.lfOutPrecision, OUT_TT_PRECIS},
        {"clip precision", lf.lfClipPrecision, CLIP_DEFAULT_PRECIS},
        {"quality", lf.lfQuality, PROOF_QUALITY},
        {"pitch and family", lf.lfPitchAndFamily, 0},
    };
    for (const Field& f : fields) EXPECT_EQ(f.expected, f.value) << f.name;
    LOGFONTA drawn;
    ASSERT_EQ(D3D_OK, font.GetD3DXFont()->GetLogFont(&drawn));
    // A byte comparison works because LOGFONTA has no padding: five LONGs, eight single bytes and
    // 32 characters make 60 bytes.
    EXPECT_EQ(0, memcmp(&lf, &drawn, sizeof lf)) << "the D3DX font gets the same description";
}

TEST_F(DX9FontTest, CreationFailuresAreErrors) {
    PlatformTestingFailFontCall(PLATFORM_TESTING_CREATE_FONT_INDIRECT, 1);
    ExpectError("Error _HFont CreateFontIndirect", [&] { DX9Font font(&device, "Tahoma", 12, 0); });
    // The GDI font exists by the time this call fails, so TearDown also proves that the
    // constructor deleted it.
    PlatformTestingFailFontCall(PLATFORM_TESTING_CREATE_COMPATIBLE_DC, 1);
    ExpectError("Error HDC CreateCompatibleDC", [&] { DX9Font font(&device, "Tahoma", 12, 0); });

    // The D3DX font failing is an Error naming the face, not a crash later.
    device.refuseTextures = true;
    ExpectError("D3DERR_OUTOFVIDEOMEMORY (D3DXCreateFontIndirect \"Tahoma\")",
                [&] { DX9Font font(&device, "Tahoma", 32, 2); });
    device.refuseTextures = false;
    ExpectError("D3DERR_INVALIDCALL (D3DXCreateFontIndirect \"Tahoma\")",
                [&] { DX9Font font(nullptr, "Tahoma", 12, 0); });
    EXPECT_EQ(1u, device.references) << "no reference kept by a failed font";
}

TEST_F(DX9FontTest, DestructorGivesEverythingBack) {
    const ULONG references = device.references;
    {
        DX9Font font(&device, "Tahoma", 12, 0);
        font.AttachDC(&backBuffer);
        // The font holds one device reference while it lives, and attaching a surface adds none.
        EXPECT_EQ(references + 1, device.references);
    }
    EXPECT_EQ(references, device.references);
    { DX9Font font(&device, nullptr, 12, 0); }  // no face: the default face
}

}  // namespace

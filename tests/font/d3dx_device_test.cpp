// The D3DX font on the stand-in's Direct3D 9 device: its glyph quads land on
// exactly the pixels the layout gives, with the same coverage under point
// and bilinear filtering.
#include <gtest/gtest.h>

#include <d3dx9.h>
#include <platform_testing_video.h>

#include <vector>

#include "font/fake_device.h"
#include "font/measuring_dc.h"

namespace {

// Compares text drawn by a D3DX font on the platform's device with two references: the picture a
// fake device makes from the same call, and the box the font itself measures. RealDevice owns the
// device for one test; its Draw clears, draws, presents and reads back the presented frame, in
// that order, because the pixels come from Present. Coverage then reduces a frame to one number
// per pixel, so that pictures can be compared with a tolerance.
const int kWidth = 200;
const int kHeight = 120;

// A headless X8R8G8B8 device of kWidth x kHeight. The focus window is never
// shown: without a window shell the device keeps its frames in memory.
class RealDevice {
public:
    // A failed step leaves device null instead of throwing, so each test asserts it before the
    // first draw.
    RealDevice() {
        direct3d = Direct3DCreate9(D3D_SDK_VERSION);
        if (!direct3d) return;
        D3DPRESENT_PARAMETERS pp = {};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_X8R8G8B8;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
        pp.Windowed = TRUE;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.hDeviceWindow = reinterpret_cast<HWND>(0x1000);
        direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, pp.hDeviceWindow,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &device);
    }
    ~RealDevice() {
        // The device goes first, since it was created from the Direct3D object. Each check covers
        // a constructor that stopped early.
        if (device) device->Release();
        if (direct3d) direct3d->Release();
    }
    // Draws `text` in `rect` white on black and returns the presented frame.
    std::vector<uint32_t> Draw(ID3DXFont* font, const char* text, RECT rect, DWORD format) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        // DrawTextA gets the address of the by-value copy, so the caller's rectangle stays
        // unchanged and can serve again.
        font->DrawTextA(text, -1, &rect, format, 0xFFFFFFFF);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        std::vector<uint32_t> frame;
        int w = 0, h = 0;
        EXPECT_TRUE(PlatformTestingGetPresentedFrame(&frame, &w, &h));
        EXPECT_EQ(kWidth, w);
        EXPECT_EQ(kHeight, h);
        return frame;
    }

    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
};

// Coverage of each pixel (the green channel of white text on black).
std::vector<int> Coverage(const std::vector<uint32_t>& frame) {
    std::vector<int> coverage(frame.size());
    // White text on black has equal channels, so one is enough: 0xFF404040 gives 0x40, a coverage
    // of 64.
    for (size_t i = 0; i < frame.size(); ++i) coverage[i] = (frame[i] >> 8) & 0xFF;
    return coverage;
}

int LargestDifference(const std::vector<int>& a, const std::vector<int>& b) {
    // Frames of different size start at 255, the largest possible difference, so they fail a
    // tolerance of 1 even if the shared part matches.
    int largest = a.size() == b.size() ? 0 : 255;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) largest = std::max(largest, std::abs(a[i] - b[i]));
    return largest;
}

TEST(D3DXFontOnDevice, GlyphsLandWhereTheLayoutPutsThemUnderEitherFilter) {
    RealDevice real;
    ASSERT_NE(nullptr, real.device);
    fake::Device reference;  // point-sampled, exact quads
    LOGFONTA lf = Description("Tahoma", 24);
    ID3DXFont* onReal = nullptr;
    ID3DXFont* onReference = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateFontIndirect(real.device, &lf, &onReal));
    ASSERT_EQ(D3D_OK, D3DXCreateFontIndirect(&reference, &lf, &onReference));

    const RECT area = {7, 5, 193, 115};
    const char text[] = "Loading...\nWag & 0123";
    // A copy is passed because DrawTextA takes a pointer; area must stay as it is for the draws in
    // the loop.
    RECT rect = area;
    onReference->DrawTextA(text, -1, &rect, DT_CENTER | DT_VCENTER, 0xFFFFFFFF);
    const std::vector<int> expected = Coverage(reference.target);

    for (DWORD filter : {D3DTEXF_POINT, D3DTEXF_LINEAR}) {
        // Set on the device before drawing, as the font draws with the sampler state it finds. A
        // quad half a pixel off would blur under linear filtering and exceed the tolerance of 1.
        real.device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        real.device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        const std::vector<int> drawn = Coverage(real.Draw(onReal, text, area, DT_CENTER | DT_VCENTER));
        EXPECT_LE(LargestDifference(expected, drawn), 1) << "filter " << filter;
        // Guards the comparison: two empty pictures would also differ by nothing.
        EXPECT_GT(*std::max_element(drawn.begin(), drawn.end()), 250);
    }
    onReal->Release();
    onReference->Release();
}

TEST(D3DXFontOnDevice, MeasuredBoxHoldsTheInkOfAPointPlacedText) {
    RealDevice real;
    ASSERT_NE(nullptr, real.device);
    LOGFONTA lf = Description("Tahoma", 12);
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3D_OK, D3DXCreateFontIndirect(real.device, &lf, &font));
    MeasuringDC gdi("Tahoma", 12);
    // Only the corner matters for DT_CALCRECT, which fills in right and bottom: 50 plus one line
    // of 12 gives the 62 below.
    RECT box = {60, 50, 0, 0};
    font->DrawTextA("Loading...", -1, &box, DT_CALCRECT, 0);
    EXPECT_EQ(60 + gdi.Width("Loading..."), box.right);
    EXPECT_EQ(62, box.bottom);

    const std::vector<uint32_t> frame = real.Draw(font, "Loading...", box, 0);
    // Starts inside out, so the first inked pixel sets all four sides. Right and bottom are one
    // past the last pixel, as in the measured box.
    RECT ink = {kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The top byte is masked off because it holds no colour in this format; black with
            // 0xFF there must count as empty.
            if ((frame[y * kWidth + x] & 0xFFFFFF) == 0) continue;
            ink.left = std::min<LONG>(ink.left, x);
            ink.top = std::min<LONG>(ink.top, y);
            ink.right = std::max<LONG>(ink.right, x + 1);
            ink.bottom = std::max<LONG>(ink.bottom, y + 1);
        }
    }
    // These four checks also hold for an empty picture, where left stays 200 and right 0. The
    // width check at the end rules that out.
    EXPECT_GE(ink.left, box.left);
    EXPECT_GE(ink.top, box.top);
    EXPECT_LE(ink.right, box.right);
    EXPECT_LE(ink.bottom, box.bottom);
    // The text spans most of its measured width.
    EXPECT_GE(ink.right - ink.left, (box.right - box.left) * 3 / 4);
    font->Release();
}

}  // namespace

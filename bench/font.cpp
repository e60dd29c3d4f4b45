// Text measuring and drawing: gdi32's GetTextExtentPoint32A on a warm advance
// cache and on a new font, the D3DX font's DT_CALCRECT, one drawn line, and a
// frame of 100 point-placed strings through the screen's 2D context (each a
// measure and a draw) on the headless 800 x 600 16-bit device.
#include <benchmark/benchmark.h>

#include <d3dx9.h>
#include <platform_testing_window.h>
#include <windows.h>

#include <cstring>

#include "library/win32/dx9_font.h"
#include "library/win32/dx9_graphics.h"
#include "library/win32/win32_game.h"

namespace {

const char kLine[] = "Turn 12: Avatar fires at 45 deg";  // 31 characters

LOGFONTA Tahoma(LONG height) {
    LOGFONTA lf;
    memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    strcpy(lf.lfFaceName, "Tahoma");
    return lf;
}

void BM_GdiMeasureLine(benchmark::State& state) {
    LOGFONTA lf = Tahoma(12);
    HFONT font = CreateFontIndirectA(&lf);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE size;
    const int length = static_cast<int>(strlen(kLine));
    for (auto _ : state) {
        GetTextExtentPoint32A(dc, kLine, length, &size);
        benchmark::DoNotOptimize(size.cx);
    }
    state.SetItemsProcessed(state.iterations() * length);
    SelectObject(dc, previous);
    DeleteDC(dc);
    DeleteObject(font);
}
BENCHMARK(BM_GdiMeasureLine);

void BM_GdiCreateFontCold(benchmark::State& state) {
    LONG height = 10;
    for (auto _ : state) {
        // A new size each time: a face lookup and a fresh advance cache.
        LOGFONTA lf = Tahoma(height++);
        if (height > 200) height = 10;
        HFONT font = CreateFontIndirectA(&lf);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, font);
        SIZE size;
        GetTextExtentPoint32A(dc, kLine, static_cast<int>(strlen(kLine)), &size);
        benchmark::DoNotOptimize(size.cx);
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(font);
    }
}
BENCHMARK(BM_GdiCreateFontCold);

class WindowOnly : public Win32Game {
public:
    WindowOnly() : Win32Game("Zarkel font benchmark", 800, 600, 0, 3) {}
    void Run() override {}
    HWND Window() const { return window; }
};

// The game's display and UI font, made once for every drawing benchmark.
struct Screen {
    Screen() {
        PlatformTestingSetHeadless(TRUE);
        game.Create();
        device = new DX9GraphicsDevice(game.Window());
        device->Initialize(800, 600, 16, 1);
        factory = new DX9FontFactory(device);
        font = static_cast<DX9Font*>(factory->CreateFont("Tahoma", 12, 0));
    }
    WindowOnly game;
    DX9GraphicsDevice* device;
    DX9FontFactory* factory;
    DX9Font* font;
};

Screen& TheScreen() {
    static Screen* screen = new Screen();  // lives to the end of the run
    return *screen;
}

void BM_D3DXCalcRectLine(benchmark::State& state) {
    ID3DXFont* font = TheScreen().font->d3dxFont;
    for (auto _ : state) {
        RECT rect = {10, 10, 0, 0};
        font->DrawTextA(kLine, -1, &rect, DT_CALCRECT, 0);
        benchmark::DoNotOptimize(rect.right);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(strlen(kLine)));
}
BENCHMARK(BM_D3DXCalcRectLine);

void BM_D3DXDrawLine(benchmark::State& state) {
    Screen& screen = TheScreen();
    Graphics* graphics = screen.device->GetGraphics();
    Graphics2D* g = graphics->AcquireGraphics2D();
    g->SetFont(screen.font);
    for (auto _ : state) {
        RECT rect = {10, 10, 400, 30};
        screen.font->d3dxFont->DrawTextA(kLine, -1, &rect, 0, 0xFFFFFFFF);
    }
    graphics->UnacquireGraphics2D();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(strlen(kLine)));
}
BENCHMARK(BM_D3DXDrawLine);

// One frame's worth of HUD text: 100 strings of 20 characters, centred on
// their points (flags 0x41: measured, moved, drawn).
void BM_ScreenHundredPointStrings(benchmark::State& state) {
    Screen& screen = TheScreen();
    Graphics* graphics = screen.device->GetGraphics();
    const char text[] = "Avatar 7  HP 120/150";
    for (auto _ : state) {
        Graphics2D* g = graphics->AcquireGraphics2D();
        g->SetFont(screen.font);
        g->SetColor(0xFFFFFF);
        for (int i = 0; i < 100; ++i) g->DrawString(text, Point(100 + (i % 5) * 150, 20 + (i / 5) * 28), 0x41);
        graphics->UnacquireGraphics2D();
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_ScreenHundredPointStrings)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// Text measuring and drawing: gdi32's GetTextExtentPoint32A on a warm advance
// cache, the D3DX font's DT_CALCRECT and a drawn line of text, beside FreeType
// laying out the same line itself (the least a caller could do).
#include <benchmark/benchmark.h>

#include <windows.h>

#include <cstring>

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

}  // namespace

BENCHMARK_MAIN();

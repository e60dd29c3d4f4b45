// Test controls of the Direct3D 9 stand-in (platform_testing_video.h).
#include "d3d9/d3d9_objects.h"
#include "d3d9/d3d9_testing_state.h"

namespace zk_platform {

// Every caller gets the same function-local static, built on the first call, so the controls set
// by the test functions below are exactly what TakeFault and the surface and texture methods see.
D3D9Testing& Testing() {
    static D3D9Testing state;
    return state;
}

// A fault fires once and then disarms itself. Armed with skip 2, the first two calls count down to
// 1 and 0 and return false, and the third fills `*result` and returns true. `*result` is left
// alone when false is returned.
bool TakeFault(PlatformTestingD3D9Call call, HRESULT* result) {
    D3D9Testing& t = Testing();
    if (!t.armed[call]) return false;
    if (t.skip[call] > 0) {
        --t.skip[call];
        return false;
    }
    t.armed[call] = false;
    *result = t.result[call];
    return true;
}

}  // namespace zk_platform

using zk_platform::Testing;

// Copies the frame as stored, so rows are `*pitch` bytes apart. Each output pointer may be null,
// and nothing is written when FALSE is returned.
BOOL PlatformTestingGetPresentedFrameRaw(std::vector<uint8_t>* bytes, int* width, int* height, int* pitch,
                                         D3DFORMAT* format) {
    zk_platform::Device9* d = zk_platform::CurrentDevice();
    if (!d || d->frame.empty()) return FALSE;
    if (bytes) *bytes = d->frame;
    if (width) *width = (int)d->frameWidth;
    if (height) *height = (int)d->frameHeight;
    if (pitch) *pitch = d->framePitch;
    if (format) *format = d->frameFormat;
    return TRUE;
}

// The output is tightly packed, width * height values with no row padding, while the source is
// walked by framePitch. The format is checked before any output is written.
BOOL PlatformTestingGetPresentedFrame(std::vector<uint32_t>* argb, int* width, int* height) {
    zk_platform::Device9* d = zk_platform::CurrentDevice();
    zk_raster::PixelFormat rf;
    if (!d || d->frame.empty() || !zk_platform::ToRasterFormat(d->frameFormat, &rf)) return FALSE;
    if (width) *width = (int)d->frameWidth;
    if (height) *height = (int)d->frameHeight;
    if (argb) {
        argb->resize((size_t)d->frameWidth * d->frameHeight);
        int bpp = zk_raster::BytesPerPixel(rf);
        for (UINT y = 0; y < d->frameHeight; ++y)
            for (UINT x = 0; x < d->frameWidth; ++x)
                (*argb)[(size_t)y * d->frameWidth + x] =
                    zk_raster::ReadPixel(rf, d->frame.data() + (size_t)y * d->framePitch + (size_t)x * bpp);
    }
    return TRUE;
}

int PlatformTestingPresentCount(void) {
    return zk_platform::CurrentDevicePresents();
}

// This only arms the loss, which takes effect at the next Present. The probe count restarts here,
// and a negative count is taken as 0.
void PlatformTestingLoseDevice(int probesWhileLost) {
    Testing().losePending = true;
    Testing().probesWhileLost = probesWhileLost < 0 ? 0 : probesWhileLost;
    Testing().probes = 0;
}

int PlatformTestingCooperativeProbes(void) { return Testing().probes; }
int PlatformTestingResetCount(void) { return Testing().resets; }

// Arming a call again replaces its earlier fault. A negative callsToSkip counts as 0, so the very
// next call fails.
void PlatformTestingFailD3D9Call(PlatformTestingD3D9Call call, HRESULT result, int callsToSkip) {
    if (call < 0 || call >= kTestD3DCallCount) return;
    Testing().armed[call] = true;
    Testing().skip[call] = callsToSkip < 0 ? 0 : callsToSkip;
    Testing().result[call] = result;
}

// Clearing `armed` is enough: TakeFault tests it first, and the next arming rewrites skip and
// result.
void PlatformTestingClearD3D9Faults(void) {
    for (int i = 0; i < kTestD3DCallCount; ++i) Testing().armed[i] = false;
}

// Turning recording off also empties the record, so read the calls and counters before switching
// it off.
void PlatformTestingRecordDraws(BOOL on) {
    Testing().recording = on != FALSE;
    Testing().calls.clear();
    Testing().setFvfCalls = 0;
    for (int& n : Testing().setRenderStateCalls) n = 0;
}

const std::vector<PlatformTestingDrawCall>& PlatformTestingDrawCalls(void) { return Testing().calls; }
int PlatformTestingSetFVFCalls(void) { return Testing().setFvfCalls; }
int PlatformTestingSetRenderStateCalls(D3DRENDERSTATETYPE state) {
    return (state >= 0 && state < 256) ? Testing().setRenderStateCalls[state] : 0;
}
// Texture9 raises this count in its constructor and lowers it in its destructor, so a texture kept
// only by an internal reference still counts.
int PlatformTestingLiveD3D9Objects(void) { return Testing().live; }

void PlatformTestingUseReferenceRasterizer(BOOL on) { zk_raster::SetReferencePath(on != FALSE); }

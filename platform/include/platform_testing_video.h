// Test control of the display: the last presented frame as pixels, a lost
// display, failures of single Direct3D 9 calls, and a recorder of the
// DrawPrimitiveUP calls with the states they ran under.
#ifndef ZARKEL_PLATFORM_TESTING_VIDEO_H
#define ZARKEL_PLATFORM_TESTING_VIDEO_H

#include <vector>

#include "d3d9.h"
#include "windef.h"

// The frame shown by the last successful Present of the current device, as
// 8-bit ARGB (16-bit channels expanded by bit replication). False when no
// frame has been presented.
BOOL PlatformTestingGetPresentedFrame(std::vector<uint32_t>* argb, int* width, int* height);
// The same frame as stored, in the back buffer's format.
BOOL PlatformTestingGetPresentedFrameRaw(std::vector<uint8_t>* bytes, int* width, int* height, int* pitch,
                                         D3DFORMAT* format);
// Successful Present calls of the current device.
int PlatformTestingPresentCount(void);

// Loses the display: the next Present reports D3DERR_DEVICELOST without
// showing its frame; TestCooperativeLevel then reports D3DERR_DEVICELOST
// `probesWhileLost` times, then D3DERR_DEVICENOTRESET until Reset succeeds.
void PlatformTestingLoseDevice(int probesWhileLost);
// TestCooperativeLevel calls since the last PlatformTestingLoseDevice.
int PlatformTestingCooperativeProbes(void);
// Successful Reset calls of the current device.
int PlatformTestingResetCount(void);

// Calls that can be made to fail. Direct3DCreate9 fails by returning null.
enum PlatformTestingD3D9Call {
    kTestD3DCreate9,
    kTestD3DCreateDevice,
    kTestD3DGetBackBuffer,
    kTestD3DCreateTexture,
    kTestD3DGetSurfaceLevel,
    kTestD3DGetRenderTargetData,
    kTestD3DSetRenderTarget,
    kTestD3DLockRect,    // texture and surface locks
    kTestD3DUnlockRect,  // texture and surface unlocks
    kTestD3DGetDC,
    kTestD3DDrawPrimitiveUP,
    kTestD3DReset,
    kTestD3DCallCount
};
// The call after `callsToSkip` successful ones returns `result` (once).
void PlatformTestingFailD3D9Call(PlatformTestingD3D9Call call, HRESULT result, int callsToSkip);
void PlatformTestingClearD3D9Faults(void);

struct PlatformTestingVertex {
    float x, y, z, rhw;
    DWORD colour;
    float u, v;
};
struct PlatformTestingDrawCall {
    D3DPRIMITIVETYPE type;
    UINT count;
    std::vector<PlatformTestingVertex> vertices;
    DWORD fvf, fillMode, alphaBlendEnable, srcBlend, destBlend, minFilter, magFilter, alphaOp;
    IDirect3DBaseTexture9* texture;
    IDirect3DSurface9* renderTarget;
    D3DVIEWPORT9 viewport;
};
// Starts (clearing what was kept) or stops recording draw calls and the
// number of SetFVF and SetRenderState calls.
void PlatformTestingRecordDraws(BOOL on);
const std::vector<PlatformTestingDrawCall>& PlatformTestingDrawCalls(void);
int PlatformTestingSetFVFCalls(void);
int PlatformTestingSetRenderStateCalls(D3DRENDERSTATETYPE state);

// Draws every primitive with the rasterizer's per-pixel reference path
// instead of its span path (the two must give the same pixels).
void PlatformTestingUseReferenceRasterizer(BOOL on);

// Live Direct3D objects (the Direct3D object, devices and textures).
int PlatformTestingLiveD3D9Objects(void);

#endif

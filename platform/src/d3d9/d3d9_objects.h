// The stand-in's Direct3D 9 objects on the software rasterizer.
//
// Reference counts: a texture's levels and the back buffer forward AddRef and
// Release to their container (the texture, the device), so a surface keeps
// its container alive. A texture holds one reference on its device while the
// caller holds any on the texture. What the device itself binds (the render
// target, the stage-0 texture) is held by internal references, which keep
// the pixels but not the device alive, so there are no cycles.
#ifndef ZARKEL_PLATFORM_D3D9_D3D9_OBJECTS_H
#define ZARKEL_PLATFORM_D3D9_D3D9_OBJECTS_H

#include <atomic>
#include <d3d9.h>

#include <vector>

#include "raster/raster.h"

namespace zk_platform {

class Device9;
class Texture9;

bool ToRasterFormat(D3DFORMAT format, zk_raster::PixelFormat* out);

class Surface9 final : public IDirect3DSurface9 {
public:
    // `texture` null: the back buffer of `device`.
    Surface9(Device9* device, Texture9* texture);

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect() override;
    HRESULT STDMETHODCALLTYPE GetDC(HDC* dc) override;
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override;

    // (Re)allocates zero-filled pixels.
    bool Allocate(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool);
    zk_raster::Surface Raster();
    bool IsBackBuffer() const { return texture == nullptr; }
    bool IsRenderTarget() const { return IsBackBuffer() || (usage & D3DUSAGE_RENDERTARGET) != 0; }
    bool Lockable() const;
    void AddInternalRef();
    void ReleaseInternalRef();

    Device9* device;
    Texture9* texture;
    std::vector<uint8_t> pixels;
    UINT width = 0, height = 0;
    int pitch = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
    DWORD usage = 0;
    D3DPOOL pool = D3DPOOL_DEFAULT;
    bool locked = false;
    bool dcOut = false;
    int externalRefs = 0;  // back buffer only: references handed out by GetBackBuffer
    struct DcToken {
        Surface9* owner;
    } dcToken;
};

class Texture9 final : public IDirect3DTexture9 {
public:
    Texture9(Device9* device);
    ~Texture9();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) override;
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD STDMETHODCALLTYPE GetLevelCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT STDMETHODCALLTYPE LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) override;

    void AddInternalRef() { ++internalRefs; }
    void ReleaseInternalRef();

    Device9* device;
    Surface9 level0;
    int refs = 1;
    int internalRefs = 0;

private:
    void DeleteIfUnused();
};

class Direct3D9 final : public IDirect3D9 {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    UINT STDMETHODCALLTYPE GetAdapterCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                                           D3DPRESENT_PARAMETERS* presentationParameters,
                                           IDirect3DDevice9** returnedDevice) override;
    int refs = 1;
};

class Device9 final : public IDirect3DDevice9 {
public:
    Device9(Direct3D9* direct3d, HWND focusWindow);
    ~Device9();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override;
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** direct3d) override;
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* presentationParameters) override;
    HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                                      const RGNDATA* dirtyRegion) override;
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                            IDirect3DSurface9** surface) override;
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* sharedHandle) override;
    HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                                  IDirect3DSurface9* destSurface) override;
    HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD index, IDirect3DSurface9* renderTarget) override;
    HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD index, IDirect3DSurface9** renderTarget) override;
    HRESULT STDMETHODCALLTYPE BeginScene() override;
    HRESULT STDMETHODCALLTYPE EndScene() override;
    HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                    DWORD stencil) override;
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* viewport) override;
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) override;
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) override;
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) override;
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) override;
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) override;
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                              const void* vertexStreamZeroData, UINT vertexStreamZeroStride) override;
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) override;
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) override;

    // Checks and applies present parameters to the back buffer.
    HRESULT ApplyPresentParameters(D3DPRESENT_PARAMETERS* pp);
    void ResetStates();
    void ShowFrame();

    static constexpr int kRenderStates = 256;
    static constexpr int kStageStates = 33;
    static constexpr int kSamplerStates = 14;
    static constexpr int kStages = 8;

    int refs = 1;
    Direct3D9* direct3d;
    HWND focusWindow;
    D3DPRESENT_PARAMETERS params{};
    Surface9 backBuffer;
    Surface9* renderTarget = nullptr;  // internal reference
    Texture9* texture = nullptr;       // stage 0, internal reference
    D3DVIEWPORT9 viewport{};
    DWORD fvf = 0;
    DWORD renderStates[kRenderStates];
    DWORD stageStates[kStages][kStageStates];
    DWORD samplerStates[kStages][kSamplerStates];
    bool inScene = false;
    int defaultPoolTextures = 0;  // alive render-target textures: Reset refuses while any
    std::vector<zk_raster::Vertex> scratch;
    // The frame shown by the last Present.
    std::vector<uint8_t> frame;
    UINT frameWidth = 0, frameHeight = 0;
    int framePitch = 0;
    D3DFORMAT frameFormat = D3DFMT_UNKNOWN;
    std::atomic<int> presents{0};  // read by tests from other threads
};

// The live device (the stand-in keeps track of the last one created).
Device9* CurrentDevice();
// Frames presented by the live device (0 without one); safe from any thread.
int CurrentDevicePresents();

}  // namespace zk_platform

#endif

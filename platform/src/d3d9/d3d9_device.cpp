// The Direct3D 9 object and device of the stand-in: states, render targets,
// scenes, clears and DrawPrimitiveUP on the software rasterizer.
#include <math.h>
#include <string.h>

#include <mutex>

#include "d3d9/d3d9_objects.h"
#include "d3d9/d3d9_testing_state.h"

namespace zk_platform {

namespace {
// The live device; set and cleared under g_currentLock, which also keeps it
// alive while another thread reads its present count.
Device9* g_current = nullptr;
std::mutex g_currentLock;
// Largest texture side the stand-in accepts.
constexpr UINT kMaxTextureSize = 8192;
// Back buffer of a windowed device whose window size is unknown.
constexpr UINT kDefaultWidth = 800, kDefaultHeight = 600;

// Formats a back buffer may have. CreateTexture uses ToRasterFormat instead, so the two sets need
// not agree.
bool ValidBackBufferFormat(D3DFORMAT f) {
    return f == D3DFMT_R5G6B5 || f == D3DFMT_X1R5G5B5 || f == D3DFMT_X8R8G8B8 || f == D3DFMT_A8R8G8B8 ||
           f == D3DFMT_R8G8B8;
}
}  // namespace

// The pointer is borrowed: no reference is added for the caller.
Device9* CurrentDevice() {
    std::lock_guard<std::mutex> guard(g_currentLock);
    return g_current;
}

// Reads the counter while holding the lock, because ~Device9 must take the same lock before its
// members go away. Without a device the count is 0.
int CurrentDevicePresents() {
    std::lock_guard<std::mutex> guard(g_currentLock);
    return g_current ? g_current->presents.load() : 0;
}

// Window size from the window shell, when it provides one.
bool WindowClientSize(HWND window, int* width, int* height);

// --- Direct3D9 ---------------------------------------------------------------

HRESULT Direct3D9::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Direct3D9::AddRef() { return (ULONG)++refs; }

ULONG Direct3D9::Release() {
    if (refs <= 0) return 0;
    int left = --refs;
    if (left == 0) {
        // Balances the increment in Direct3DCreate9; devices adjust the same counter in their
        // constructor and destructor.
        --Testing().live;
        delete this;
    }
    return (ULONG)left;
}

// Reports a fixed desktop mode that does not depend on the host's real screen.
HRESULT Direct3D9::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) {
    if (adapter != D3DADAPTER_DEFAULT || !mode) return D3DERR_INVALIDCALL;
    mode->Width = kDefaultWidth;
    mode->Height = kDefaultHeight;
    mode->RefreshRate = 60;
    mode->Format = D3DFMT_X8R8G8B8;
    return D3D_OK;
}

HRESULT Direct3D9::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD,
                                D3DPRESENT_PARAMETERS* pp, IDirect3DDevice9** out) {
    // Cleared before the fault check and validation, so the caller holds null after any failure.
    if (out) *out = nullptr;
    HRESULT fault;
    // An injected fault comes before argument checks, so a test gets its chosen code even from an
    // otherwise invalid call.
    if (TakeFault(kTestD3DCreateDevice, &fault)) return fault;
    if (!out || !pp || adapter != D3DADAPTER_DEFAULT) return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL && type != D3DDEVTYPE_REF && type != D3DDEVTYPE_SW) return D3DERR_INVALIDCALL;
    // One window is enough: ApplyPresentParameters prefers hDeviceWindow and falls back to the
    // focus window.
    if (!focusWindow && !pp->hDeviceWindow) return D3DERR_INVALIDCALL;
    Device9* device = new Device9(this, focusWindow);
    HRESULT hr = device->ApplyPresentParameters(pp);
    if (FAILED(hr)) {
        // Going through Release lets the destructor undo the constructor's work: the reference on
        // this object, the live count and g_current.
        device->Release();
        return hr;
    }
    *out = device;
    return D3D_OK;
}

// --- Device9 -----------------------------------------------------------------

Device9::Device9(Direct3D9* d3d, HWND window) : direct3d(d3d), focusWindow(window), backBuffer(this, nullptr) {
    // The device keeps its Direct3D9 alive, so the application may release that object first. The
    // destructor gives the reference back.
    direct3d->AddRef();
    ++Testing().live;
    // Makes renderTarget point at the back buffer even before it has pixels.
    // ApplyPresentParameters runs this again once the size is known, which corrects the viewport.
    ResetStates();
    std::lock_guard<std::mutex> guard(g_currentLock);
    // The newest device becomes the current one, even while an older one still exists.
    g_current = this;
}

Device9::~Device9() {
    // The frame stays readable by tests until another device replaces it.
    {
        std::lock_guard<std::mutex> guard(g_currentLock);
        // A newer device may have taken the slot; destroying an older one must not clear it.
        if (g_current == this) g_current = nullptr;
    }
    if (texture) texture->ReleaseInternalRef();
    if (renderTarget) renderTarget->ReleaseInternalRef();
    --Testing().live;
    // Comes last because it may delete the Direct3D9 object.
    direct3d->Release();
}

HRESULT Device9::QueryInterface(REFIID, void** object) {
    if (object) *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Device9::AddRef() { return (ULONG)++refs; }

ULONG Device9::Release() {
    if (refs <= 0) return 0;
    // The result is kept in a local because refs is gone once the object deletes itself.
    int left = --refs;
    if (left == 0) delete this;
    return (ULONG)left;
}

// Validates the request, fills in missing values, allocates the back buffer and only then writes
// the results to pp. Each failure therefore leaves pp and params unchanged. CreateDevice and Reset
// both come through here.
HRESULT Device9::ApplyPresentParameters(D3DPRESENT_PARAMETERS* pp) {
    if (pp->SwapEffect < D3DSWAPEFFECT_DISCARD || pp->SwapEffect > D3DSWAPEFFECT_COPY) return D3DERR_INVALIDCALL;
    if (pp->BackBufferCount > 3) return D3DERR_INVALIDCALL;
    if (pp->MultiSampleType != D3DMULTISAMPLE_NONE) return D3DERR_NOTAVAILABLE;
    // D16 is the one depth format accepted, and Clear relies on that when it refuses stencil
    // clears.
    if (pp->EnableAutoDepthStencil && pp->AutoDepthStencilFormat != D3DFMT_D16) return D3DERR_NOTAVAILABLE;
    UINT w = pp->BackBufferWidth, h = pp->BackBufferHeight;
    D3DFORMAT f = pp->BackBufferFormat;
    if (pp->Windowed) {
        // Each zero dimension is filled separately: a request of 0 by 480 on a window with a 1024
        // by 768 client area becomes 1024 by 480. If the window size is unknown or empty, the
        // default width or height is used instead.
        if (w == 0 || h == 0) {
            int cw = 0, ch = 0;
            HWND window = pp->hDeviceWindow ? pp->hDeviceWindow : focusWindow;
            if (WindowClientSize(window, &cw, &ch) && cw > 0 && ch > 0) {
                if (w == 0) w = (UINT)cw;
                if (h == 0) h = (UINT)ch;
            } else {
                if (w == 0) w = kDefaultWidth;
                if (h == 0) h = kDefaultHeight;
            }
        }
        // Full-screen requests get no such defaults: the branch below refuses a zero size or an
        // unknown format.
        if (f == D3DFMT_UNKNOWN) f = D3DFMT_X8R8G8B8;  // the desktop's format
    } else if (w == 0 || h == 0 || f == D3DFMT_UNKNOWN) {
        return D3DERR_INVALIDCALL;
    }
    if (!ValidBackBufferFormat(f) || w > kMaxTextureSize || h > kMaxTextureSize) return D3DERR_NOTAVAILABLE;
    // Allocation precedes ResetStates because the new viewport is taken from the back buffer's
    // dimensions.
    if (!backBuffer.Allocate(w, h, f, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT)) return E_OUTOFMEMORY;
    pp->BackBufferWidth = w;
    pp->BackBufferHeight = h;
    pp->BackBufferFormat = f;
    // Zero means one buffer. Storing 1 also lets GetBackBuffer accept index 0, since it compares
    // against this count.
    if (pp->BackBufferCount == 0) pp->BackBufferCount = 1;
    params = *pp;
    ResetStates();
    return D3D_OK;
}

// Returns the device to its starting state, both at creation and after a successful Reset. States
// not named here become 0, which for instance leaves alpha blending off.
void Device9::ResetStates() {
    for (DWORD& s : renderStates) s = 0;
    renderStates[D3DRS_ZENABLE] = D3DZB_TRUE;
    renderStates[D3DRS_FILLMODE] = D3DFILL_SOLID;
    renderStates[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    renderStates[D3DRS_ZWRITEENABLE] = TRUE;
    renderStates[D3DRS_LASTPIXEL] = TRUE;
    renderStates[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    renderStates[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    renderStates[D3DRS_CULLMODE] = D3DCULL_CCW;
    renderStates[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    renderStates[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    renderStates[D3DRS_CLIPPING] = TRUE;
    renderStates[D3DRS_LIGHTING] = TRUE;
    renderStates[D3DRS_COLORWRITEENABLE] = 0xF;
    renderStates[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    for (int stage = 0; stage < kStages; ++stage) {
        for (DWORD& s : stageStates[stage]) s = 0;
        // Stage 0 multiplies texture and current colour while later stages are disabled; alpha
        // comes from the texture alone.
        stageStates[stage][D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        stageStates[stage][D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        stageStates[stage][D3DTSS_COLORARG2] = D3DTA_CURRENT;
        stageStates[stage][D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        stageStates[stage][D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        stageStates[stage][D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        for (DWORD& s : samplerStates[stage]) s = 0;
        samplerStates[stage][D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        samplerStates[stage][D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        samplerStates[stage][D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        samplerStates[stage][D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        samplerStates[stage][D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        samplerStates[stage][D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    }
    // Bindings do not survive a reset: the device drops its hold on the texture and on the render
    // target before replacing them.
    if (texture) texture->ReleaseInternalRef();
    texture = nullptr;
    if (renderTarget) renderTarget->ReleaseInternalRef();
    // Together with SetRenderTarget refusing null, this keeps renderTarget non-null, so Clear,
    // SetViewport and drawing use it unchecked.
    renderTarget = &backBuffer;
    fvf = 0;
    // A Reset in the middle of a scene ends that scene, so the next BeginScene succeeds.
    inScene = false;
    viewport = D3DVIEWPORT9{0, 0, backBuffer.width, backBuffer.height, 0.0f, 1.0f};
}

// Plays out a simulated device loss. With probesWhileLost at 2, two calls return D3DERR_DEVICELOST
// and the third returns D3DERR_DEVICENOTRESET, as do later ones until Reset clears losePending.
// Probes are counted only during a loss.
HRESULT Device9::TestCooperativeLevel() {
    D3D9Testing& t = Testing();
    if (!t.losePending) return D3D_OK;
    ++t.probes;
    if (t.probesWhileLost > 0) {
        --t.probesWhileLost;
        return D3DERR_DEVICELOST;
    }
    return D3DERR_DEVICENOTRESET;
}

HRESULT Device9::GetDirect3D(IDirect3D9** out) {
    if (!out) return D3DERR_INVALIDCALL;
    // The caller receives its own reference and must release it.
    direct3d->AddRef();
    *out = direct3d;
    return D3D_OK;
}

HRESULT Device9::Reset(D3DPRESENT_PARAMETERS* pp) {
    HRESULT fault;
    if (TakeFault(kTestD3DReset, &fault)) return fault;
    if (!pp) return D3DERR_INVALIDCALL;
    D3D9Testing& t = Testing();
    // Reset is refused until the probes have run out, so a caller has to poll TestCooperativeLevel
    // first. Without a pending loss, Reset works at once.
    if (t.losePending && t.probesWhileLost > 0) return D3DERR_DEVICELOST;
    // As on Direct3D 9: every default-pool resource and every reference to
    // the back buffer must be given up first.
    if (defaultPoolTextures > 0 || backBuffer.externalRefs > 0) return D3DERR_INVALIDCALL;
    // The work is done on a copy, so the caller's structure changes only on success.
    D3DPRESENT_PARAMETERS copy = *pp;
    HRESULT hr = ApplyPresentParameters(&copy);
    if (FAILED(hr)) return hr;
    *pp = copy;
    // Cleared only after the new back buffer exists; a failed Reset leaves the device lost and can
    // be tried again.
    t.losePending = false;
    ++t.resets;
    return D3D_OK;
}

// The rectangles, window override and dirty region are ignored: the whole back buffer is
// presented.
HRESULT Device9::Present(const RECT*, const RECT*, HWND, const RGNDATA*) {
    D3D9Testing& t = Testing();
    // A lost device neither replaces the last frame nor raises the present count.
    if (t.losePending) return D3DERR_DEVICELOST;
    // The back buffer keeps its content: the next frame starts from this one.
    frame = backBuffer.pixels;
    // The layout is stored beside the pixels because a later Reset can give the back buffer
    // another size or format while this frame is still the last one shown.
    frameWidth = backBuffer.width;
    frameHeight = backBuffer.height;
    framePitch = backBuffer.pitch;
    frameFormat = backBuffer.format;
    // Raised after the frame fields are filled in and before the frame is shown.
    ++presents;
    ShowFrame();
    return D3D_OK;
}

HRESULT Device9::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type, IDirect3DSurface9** out) {
    if (out) *out = nullptr;
    HRESULT fault;
    if (TakeFault(kTestD3DGetBackBuffer, &fault)) return fault;
    // Every valid index yields the same surface: with a BackBufferCount of 3, indices 0, 1 and 2
    // all return backBuffer.
    if (!out || swapChain != 0 || index >= params.BackBufferCount || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    // The caller must release this before Reset, which refuses while outside references to the
    // back buffer remain.
    backBuffer.AddRef();
    *out = &backBuffer;
    return D3D_OK;
}

// The level count is ignored: only level0 is allocated, so there are no smaller mip levels.
HRESULT Device9::CreateTexture(UINT width, UINT height, UINT, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                               IDirect3DTexture9** out, HANDLE*) {
    if (out) *out = nullptr;
    HRESULT fault;
    if (TakeFault(kTestD3DCreateTexture, &fault)) return fault;
    if (!out || width == 0 || height == 0) return D3DERR_INVALIDCALL;
    if (width > kMaxTextureSize || height > kMaxTextureSize) return D3DERR_INVALIDCALL;
    if (pool != D3DPOOL_DEFAULT && pool != D3DPOOL_MANAGED && pool != D3DPOOL_SYSTEMMEM) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    // Any usage other than render target is refused, for example dynamic textures.
    if (usage & ~(DWORD)D3DUSAGE_RENDERTARGET) return D3DERR_INVALIDCALL;
    zk_raster::PixelFormat rf;
    // The converted format is not used; the call only tests whether the rasterizer can handle this
    // one.
    if (!ToRasterFormat(format, &rf)) return D3DERR_INVALIDCALL;
    Texture9* tex = new Texture9(this);
    if (!tex->level0.Allocate(width, height, format, usage, pool)) {
        // The default-pool count has not been raised yet, so the pool is changed first to keep
        // this release from being taken for that of a default-pool texture.
        tex->level0.pool = D3DPOOL_MANAGED;
        tex->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    // Counted only after allocation succeeds. Reset refuses while this is above zero.
    if (pool == D3DPOOL_DEFAULT) ++defaultPoolTextures;
    *out = tex;
    return D3D_OK;
}

HRESULT Device9::GetRenderTargetData(IDirect3DSurface9* rtIn, IDirect3DSurface9* dstIn) {
    HRESULT fault;
    if (TakeFault(kTestD3DGetRenderTargetData, &fault)) return fault;
    if (!rtIn || !dstIn) return D3DERR_INVALIDCALL;
    // The casts assume that both surfaces were created by this implementation; there is no check.
    Surface9* rt = static_cast<Surface9*>(rtIn);
    Surface9* dst = static_cast<Surface9*>(dstIn);
    // No scaling or format conversion takes place, so size and format must match exactly. The
    // destination must be in system memory and not locked.
    if (!rt->IsRenderTarget() || dst->pool != D3DPOOL_SYSTEMMEM || rt->width != dst->width ||
        rt->height != dst->height || rt->format != dst->format || dst->locked)
        return D3DERR_INVALIDCALL;
    // Rows are copied one at a time because the pitches may differ. With pitches of 416 and 400
    // bytes, 400 are copied per row and each side advances by its own pitch.
    size_t rowBytes = (size_t)(rt->pitch < dst->pitch ? rt->pitch : dst->pitch);
    for (UINT y = 0; y < rt->height; ++y)
        memcpy(dst->pixels.data() + (size_t)y * dst->pitch, rt->pixels.data() + (size_t)y * rt->pitch, rowBytes);
    return D3D_OK;
}

HRESULT Device9::SetRenderTarget(DWORD index, IDirect3DSurface9* surfaceIn) {
    HRESULT fault;
    if (TakeFault(kTestD3DSetRenderTarget, &fault)) return fault;
    // Only one target exists, and it can be replaced but not removed.
    if (index != 0 || !surfaceIn) return D3DERR_INVALIDCALL;
    Surface9* surface = static_cast<Surface9*>(surfaceIn);
    if (!surface->IsRenderTarget() || surface->device != this) return D3DERR_INVALIDCALL;
    // The new surface is referenced before the old one is released, so setting the current target
    // again cannot drop its last reference in between.
    surface->AddInternalRef();
    if (renderTarget) renderTarget->ReleaseInternalRef();
    renderTarget = surface;
    // The viewport returns to the full new target, since the old rectangle might reach beyond a
    // smaller surface.
    viewport = D3DVIEWPORT9{0, 0, surface->width, surface->height, 0.0f, 1.0f};
    return D3D_OK;
}

HRESULT Device9::GetRenderTarget(DWORD index, IDirect3DSurface9** out) {
    if (!out || index != 0) return D3DERR_INVALIDCALL;
    // The caller gets its own reference. For the back buffer, that blocks Reset until it is
    // released.
    renderTarget->AddRef();
    *out = renderTarget;
    return D3D_OK;
}

// Scenes must alternate between begin and end. Only these two calls test the flag; Clear and
// DrawPrimitiveUP work outside a scene too.
HRESULT Device9::BeginScene() {
    if (inScene) return D3DERR_INVALIDCALL;
    inScene = true;
    return D3D_OK;
}

HRESULT Device9::EndScene() {
    if (!inScene) return D3DERR_INVALIDCALL;
    inScene = false;
    return D3D_OK;
}

HRESULT Device9::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float, DWORD) {
    if ((flags & D3DCLEAR_STENCIL) || (flags & ~(DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;  // D16 has no stencil
    // A depth clear needs the automatic depth buffer, although no depth values are stored or
    // changed here.
    if ((flags & D3DCLEAR_ZBUFFER) && !params.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
    if (count > 0 && !rects) return D3DERR_INVALIDCALL;
    if (!(flags & D3DCLEAR_TARGET)) return D3D_OK;  // depth is never tested: z is always 0
    zk_raster::Surface target = renderTarget->Raster();
    int vx0 = (int)viewport.X, vy0 = (int)viewport.Y;
    int vx1 = vx0 + (int)viewport.Width, vy1 = vy0 + (int)viewport.Height;
    // No rectangles means the whole viewport, not the whole target.
    if (count == 0) {
        zk_raster::FillSurface(target, vx0, vy0, vx1, vy1, color);
        return D3D_OK;
    }
    for (DWORD i = 0; i < count; ++i) {
        // Each rectangle is cut down to the viewport: with a viewport from x 100 to 500, a
        // rectangle from 50 to 200 fills 100 to 200. One lying wholly outside gives an end at or
        // before its start.
        int x0 = rects[i].x1 > vx0 ? (int)rects[i].x1 : vx0, y0 = rects[i].y1 > vy0 ? (int)rects[i].y1 : vy0;
        int x1 = rects[i].x2 < vx1 ? (int)rects[i].x2 : vx1, y1 = rects[i].y2 < vy1 ? (int)rects[i].y2 : vy1;
        zk_raster::FillSurface(target, x0, y0, x1, y1, color);
    }
    return D3D_OK;
}

// The edge sums below use 64 bits: X = 0xFFFFFFFF with Width = 1 gives 4294967296, where 32 bits
// would wrap to 0 and pass. The limit is the current render target, not the back buffer.
HRESULT Device9::SetViewport(const D3DVIEWPORT9* vp) {
    if (!vp) return D3DERR_INVALIDCALL;
    // Unsigned fields: a negative Rect field arrives as a huge value.
    if ((uint64_t)vp->X + vp->Width > renderTarget->width || (uint64_t)vp->Y + vp->Height > renderTarget->height)
        return D3DERR_INVALIDCALL;
    // Written as a negated range test so that NaN is refused too. MinZ may exceed MaxZ.
    if (!(vp->MinZ >= 0.0f && vp->MinZ <= 1.0f && vp->MaxZ >= 0.0f && vp->MaxZ <= 1.0f)) return D3DERR_INVALIDCALL;
    viewport = *vp;
    return D3D_OK;
}

HRESULT Device9::GetViewport(D3DVIEWPORT9* vp) {
    if (!vp) return D3DERR_INVALIDCALL;
    *vp = viewport;
    return D3D_OK;
}

// Values are stored as given, without checking their meaning; they take effect when
// DrawPrimitiveUP next reads them.
HRESULT Device9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state < 0 || state >= kRenderStates) return D3DERR_INVALIDCALL;
    // Counts calls per state while recording, including those that set the value already in place.
    if (Testing().recording) ++Testing().setRenderStateCalls[state];
    renderStates[state] = value;
    return D3D_OK;
}

HRESULT Device9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
    if (state < 0 || state >= kRenderStates || !value) return D3DERR_INVALIDCALL;
    *value = renderStates[state];
    return D3D_OK;
}

HRESULT Device9::GetTexture(DWORD stage, IDirect3DBaseTexture9** out) {
    if (!out || stage >= (DWORD)kStages) return D3DERR_INVALIDCALL;
    *out = stage == 0 ? texture : nullptr;
    // The caller owns the added reference. Stages above 0 report null, because SetTexture does not
    // keep their textures.
    if (*out) (*out)->AddRef();
    return D3D_OK;
}

HRESULT Device9::SetTexture(DWORD stage, IDirect3DBaseTexture9* in) {
    if (stage >= (DWORD)kStages) return D3DERR_INVALIDCALL;
    // Accepted without being stored, so callers that clear the other stages do not get an error.
    if (stage != 0) return D3D_OK;  // only stage 0 is drawn
    Texture9* tex = in ? static_cast<Texture9*>(static_cast<IDirect3DTexture9*>(in)) : nullptr;
    // References the new texture before releasing the old one, so rebinding the same texture
    // cannot free it. Null simply unbinds.
    if (tex) tex->AddInternalRef();
    if (texture) texture->ReleaseInternalRef();
    texture = tex;
    return D3D_OK;
}

HRESULT Device9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
    if (stage >= (DWORD)kStages || type < 0 || type >= kStageStates || !value) return D3DERR_INVALIDCALL;
    *value = stageStates[stage][type];
    return D3D_OK;
}

HRESULT Device9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= (DWORD)kStages || type < 0 || type >= kStageStates) return D3DERR_INVALIDCALL;
    // Every stage can be written and read back, but drawing uses stage 0 alone.
    stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT Device9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) {
    if (sampler >= (DWORD)kStages || type < 0 || type >= kSamplerStates || !value) return D3DERR_INVALIDCALL;
    *value = samplerStates[sampler][type];
    return D3D_OK;
}

HRESULT Device9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) {
    if (sampler >= (DWORD)kStages || type < 0 || type >= kSamplerStates) return D3DERR_INVALIDCALL;
    // As with stage states, only sampler 0 influences drawing.
    samplerStates[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device9::SetFVF(DWORD value) {
    if (Testing().recording) ++Testing().setFvfCalls;
    // Any value is stored; an unsupported layout is first refused when DrawPrimitiveUP is called.
    fvf = value;
    return D3D_OK;
}

HRESULT Device9::GetFVF(DWORD* value) {
    if (!value) return D3DERR_INVALIDCALL;
    *value = fvf;
    return D3D_OK;
}

// Checks the vertex layout, unpacks the caller's bytes into scratch, records the call if a test
// asked for it, then gathers the current states and hands everything to the rasterizer. The data
// is read before returning, so the caller may reuse its buffer at once.
HRESULT Device9::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride) {
    HRESULT fault;
    if (TakeFault(kTestD3DDrawPrimitiveUP, &fault)) return fault;
    if (!data || count == 0) return D3DERR_INVALIDCALL;
    // Pre-transformed positions, an optional colour and one optional uv pair.
    if ((fvf & 0x00E) != D3DFVF_XYZRHW || (fvf & ~(DWORD)(0x00E | D3DFVF_DIFFUSE | 0xF00)) != 0)
        return D3DERR_INVALIDCALL;
    // These four bits hold the number of texture coordinate sets.
    UINT texCount = (fvf >> 8) & 0xF;
    if (texCount > 1) return D3DERR_INVALIDCALL;
    bool hasColour = (fvf & D3DFVF_DIFFUSE) != 0, hasUv = texCount == 1;
    // Position and rhw take 16 bytes, colour 4 and uv 8. A vertex with colour and one uv pair is
    // therefore 28 bytes, and the stride must match exactly, with no padding.
    UINT size = 16 + (hasColour ? 4 : 0) + (hasUv ? 8 : 0);
    if (stride != size) return D3DERR_INVALIDCALL;
    // Strips and fans share vertices: four triangles need 12 vertices as a list but only 6 as a
    // strip or fan.
    UINT vertices;
    switch (type) {
    case D3DPT_POINTLIST:
        vertices = count;
        break;
    case D3DPT_LINELIST:
        vertices = count * 2;
        break;
    case D3DPT_LINESTRIP:
        vertices = count + 1;
        break;
    case D3DPT_TRIANGLELIST:
        vertices = count * 3;
        break;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        vertices = count + 2;
        break;
    default:
        return D3DERR_INVALIDCALL;
    }
    // Bounds the count before vertices is used, so a product that wrapped above is never relied
    // on. At the limit, a triangle list needs 50,331,648 vertices, and count still fits an int
    // below.
    if (count > (1u << 24)) return D3DERR_INVALIDCALL;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    // scratch belongs to the device, so its storage can be reused from one draw to the next.
    scratch.resize(vertices);
    for (UINT i = 0; i < vertices; ++i) {
        const uint8_t* p = bytes + (size_t)i * stride;
        zk_raster::Vertex& v = scratch[i];
        // Fields are copied with memcpy because the caller's data need not be aligned for float
        // access. z and rhw are skipped here: the rasterizer gets only position, colour and uv.
        memcpy(&v.x, p, 4);
        memcpy(&v.y, p + 4, 4);
        // Opaque white stands in for a missing colour, so modulating with it leaves the texture's
        // colour as it is.
        v.colour = 0xFFFFFFFFu;
        v.u = v.v = 0;
        // uv starts at byte 20 when a colour is present and at byte 16 otherwise.
        UINT at = 16;
        if (hasColour) {
            memcpy(&v.colour, p + at, 4);
            at += 4;
        }
        if (hasUv) {
            memcpy(&v.u, p + at, 4);
            memcpy(&v.v, p + at + 4, 4);
        }
    }
    D3D9Testing& t = Testing();
    // Recording happens before rasterizing and keeps the states as they were for this call, so
    // later changes do not alter it.
    if (t.recording) {
        PlatformTestingDrawCall call;
        call.type = type;
        call.count = count;
        call.vertices.resize(vertices);
        for (UINT i = 0; i < vertices; ++i) {
            PlatformTestingVertex& r = call.vertices[i];
            // z and rhw are read from the original bytes because scratch does not carry them.
            // Colour and uv come from scratch, so the recorded values include the defaults used
            // for absent fields.
            const uint8_t* p = bytes + (size_t)i * stride;
            memcpy(&r.x, p, 4);
            memcpy(&r.y, p + 4, 4);
            memcpy(&r.z, p + 8, 4);
            memcpy(&r.rhw, p + 12, 4);
            r.colour = scratch[i].colour;
            r.u = scratch[i].u;
            r.v = scratch[i].v;
        }
        call.fvf = fvf;
        call.fillMode = renderStates[D3DRS_FILLMODE];
        call.alphaBlendEnable = renderStates[D3DRS_ALPHABLENDENABLE];
        call.srcBlend = renderStates[D3DRS_SRCBLEND];
        call.destBlend = renderStates[D3DRS_DESTBLEND];
        call.minFilter = samplerStates[0][D3DSAMP_MINFILTER];
        call.magFilter = samplerStates[0][D3DSAMP_MAGFILTER];
        call.alphaOp = stageStates[0][D3DTSS_ALPHAOP];
        call.texture = texture;
        call.renderTarget = renderTarget;
        call.viewport = viewport;
        t.calls.push_back(std::move(call));
    }

    // Translates the device's states into the rasterizer's form afresh for every draw, so state
    // changes need no separate notification.
    zk_raster::State st;
    st.blendEnable = renderStates[D3DRS_ALPHABLENDENABLE] != 0;
    st.srcBlend = (uint8_t)renderStates[D3DRS_SRCBLEND];
    st.destBlend = (uint8_t)renderStates[D3DRS_DESTBLEND];
    st.cull = (uint8_t)renderStates[D3DRS_CULLMODE];
    st.fill = (uint8_t)renderStates[D3DRS_FILLMODE];
    st.lastPixel = renderStates[D3DRS_LASTPIXEL] != 0;
    st.colorOp = (uint8_t)stageStates[0][D3DTSS_COLOROP];
    st.colorArg1 = (uint8_t)stageStates[0][D3DTSS_COLORARG1];
    st.colorArg2 = (uint8_t)stageStates[0][D3DTSS_COLORARG2];
    st.alphaOp = (uint8_t)stageStates[0][D3DTSS_ALPHAOP];
    st.alphaArg1 = (uint8_t)stageStates[0][D3DTSS_ALPHAARG1];
    st.alphaArg2 = (uint8_t)stageStates[0][D3DTSS_ALPHAARG2];
    // Declared outside the if because st.texture points to it until DrawPrimitives returns.
    zk_raster::Surface texSurface;
    if (texture) {
        texSurface = texture->level0.Raster();
        st.texture = &texSurface;
    }
    st.minFilter = (uint8_t)samplerStates[0][D3DSAMP_MINFILTER];
    st.magFilter = (uint8_t)samplerStates[0][D3DSAMP_MAGFILTER];
    st.addressU = (uint8_t)samplerStates[0][D3DSAMP_ADDRESSU];
    st.addressV = (uint8_t)samplerStates[0][D3DSAMP_ADDRESSV];
    st.clipX0 = (int)viewport.X;
    st.clipY0 = (int)viewport.Y;
    // Drawing is confined to the viewport: X = 100 with Width = 400 gives clip edges 100 and 500.
    // SetViewport and SetRenderTarget keep these within the target.
    st.clipX1 = (int)(viewport.X + viewport.Width);
    st.clipY1 = (int)(viewport.Y + viewport.Height);
    // The last argument counts primitives, not vertices. The cast relies on both enums numbering
    // the primitive types alike.
    zk_raster::DrawPrimitives(renderTarget->Raster(), st, (zk_raster::Primitive)type, scratch.data(), (int)count);
    return D3D_OK;
}

}  // namespace zk_platform

IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion) {
    HRESULT fault;
    // With a pointer as the only result, the injected code itself is dropped and the caller just
    // sees null.
    if (zk_platform::TakeFault(kTestD3DCreate9, &fault)) return nullptr;
    if (sdkVersion != 31 && sdkVersion != 32) return nullptr;
    // Counted here and lowered in Direct3D9::Release, so a test can detect objects that were not
    // released.
    ++zk_platform::Testing().live;
    return new zk_platform::Direct3D9();
}

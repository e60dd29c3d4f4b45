// Direct3D 9 display device, images and drawing targets (see dx9_graphics.h).
#include "library/win32/dx9_graphics.h"

#include <dxerr9.h>
#include <string.h>

#include "library/error.h"
#include "library/win32/dx9_graphics2d.h"
#include "library/win32/dx9_graphics_font.h"

// Runs a Direct3D 9 device with one back buffer and provides two kinds of drawing target: the
// screen, and images held in textures. The device object owns the back buffer and the screen
// target, while images only borrow the device. 2D drawing happens between an acquire and an
// unacquire, which also begin and end the scene. For an image, the acquire copies its texture into
// a temporary render target and draws there; the unacquire reads the result back through system
// memory and returns rendering to the back buffer. Present waits out a lost device and has it
// reset.
static const chr kErrorFile[] = "graphics";

#define ZK_THROW_DX(hr) ZK_THROW(DXGetErrorString9A(hr))

// Rounds up to a power of two by copying the highest set bit of n - 1 into every lower bit and
// adding 1. For 100, 99 becomes 127 and the result is 128; starting from n - 1 keeps 64 at 64. 0
// wraps round and gives 0. The result fits an int for n up to 2^30.
int NextPowerOfTwo(int n) {
    uint32 v = (uint32)n - 1;
    v |= v >> 16;
    v |= v >> 8;
    v |= v >> 4;
    v |= v >> 2;
    v |= v >> 1;
    return (int)(v + 1);
}

// --- DX9GraphicsDevice -------------------------------------------------------

DX9GraphicsDevice::DX9GraphicsDevice(HWND window) : window(window) {}

DX9GraphicsDevice::~DX9GraphicsDevice() { Release(); }

void DX9GraphicsDevice::Initialize(int w, int h, int bpp, int mode) {
    Release();  // a second Initialize gives up the first device
    width = w;
    height = h;
    bitsPerPixel = bpp;
    // A throw from here on leaves the object alive with whatever was made so far in its fields;
    // the next Initialize or the destructor gives that back through Release.
    if (!window) ZK_THROW("Handle is NULL");
    direct3d = Direct3DCreate9(31);
    if (!direct3d) ZK_THROW("Create d3d error");

    memset(&presentParameters, 0, sizeof(presentParameters));
    D3DPRESENT_PARAMETERS& pp = presentParameters;
    // Mode 0 is a window: size 0 and an unknown format let Direct3D take the window's client size
    // and the desktop's format, so w, h and bpp do not shape the back buffer. Mode 1 is full
    // screen and uses all three. Another mode leaves the structure zeroed.
    if (mode == 0) {
        pp.Windowed = TRUE;
        pp.BackBufferWidth = 0;
        pp.BackBufferHeight = 0;
        pp.BackBufferFormat = D3DFMT_UNKNOWN;
        pp.BackBufferCount = 1;
        pp.MultiSampleType = D3DMULTISAMPLE_NONE;
        pp.SwapEffect = D3DSWAPEFFECT_FLIP;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        // The fonts take a GDI device context from the back buffer (DX9Font::AttachDC), which
        // Direct3D grants only for a lockable one.
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        // With no device window named, Direct3D presents to the focus window given to
        // CreateDevice, which is the same window.
        pp.hDeviceWindow = nullptr;
    } else if (mode == 1) {
        pp.Windowed = FALSE;
        pp.BackBufferWidth = (UINT)w;
        pp.BackBufferHeight = (UINT)h;
        pp.BackBufferFormat = bpp == 16 ? D3DFMT_R5G6B5
                              : bpp == 24 ? D3DFMT_R8G8B8
                              : bpp == 32 ? D3DFMT_X8R8G8B8
                                          : D3DFMT_UNKNOWN;
        pp.BackBufferCount = 1;
        pp.MultiSampleType = D3DMULTISAMPLE_NONE;
        pp.SwapEffect = D3DSWAPEFFECT_FLIP;
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.hDeviceWindow = window;
        pp.FullScreen_RefreshRateInHz = 0;
        pp.PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;
    }

    // The member itself is passed, not a local copy, because ResetLostDevice hands the same
    // parameters to Reset.
    HRESULT hr = direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParameters, &device);
    if (FAILED(hr)) {
        device = nullptr;
        ZK_THROW_DX(hr);
    }
    // GetBackBuffer adds a reference that this object now owns. It has to be given up before a
    // Reset as well as in Release.
    hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(hr)) {
        backBuffer = nullptr;
        ZK_THROW_DX(hr);
    }
    ApplyDrawingStates();
    screen = new DX9ScreenGraphics(device, backBuffer);
    // One opaque black frame is shown at once, so the display does not start with undefined
    // contents.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    device->Present(nullptr, nullptr, nullptr, nullptr);
}

void DX9GraphicsDevice::ApplyDrawingStates() {
    // Alpha = texture alpha x vertex alpha; colour keeps its default
    // (texture colour x vertex colour); normal alpha blending.
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // The blend is source x alpha + destination x (1 - alpha). A texture alpha of 128 under a
    // vertex alpha of 128 gives about 64 of 255, so a quarter of the new colour lies over three
    // quarters of the old.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// Gives everything back in the reverse order of its making: the screen target, which works with
// the device and the back buffer, goes before them. Each field is cleared, so the call may be
// repeated and also serves a device that was only partly initialised.
void DX9GraphicsDevice::Release() {
    delete screen;
    screen = nullptr;
    if (backBuffer) {
        backBuffer->Release();
        backBuffer = nullptr;
    }
    if (device) {
        device->Release();
        device = nullptr;
    }
    if (direct3d) {
        direct3d->Release();
        direct3d = nullptr;
    }
}

// Null before a successful Initialize and after Release. The target stays owned by the device
// object, and a second Initialize replaces it.
Graphics* DX9GraphicsDevice::GetGraphics() { return screen; }

void DX9GraphicsDevice::Present() {
    if (!device) return;
    HRESULT hr = device->Present(nullptr, nullptr, nullptr, nullptr);
    // Only a lost device is handled here; any other result, failure included, returns to the
    // caller without an error.
    if (hr != D3DERR_DEVICELOST) return;
    for (;;) {
        // Blocks the calling thread and asks once a second. While the device is still lost, or
        // when a reset fails, the loop goes round again. The frame that was lost is not presented
        // a second time.
        Sleep(1000);
        hr = device->TestCooperativeLevel();
        if (hr == D3D_OK) return;  // the display came back by itself
        if (hr == D3DERR_DEVICENOTRESET && ResetLostDevice()) return;
    }
}

// A reset succeeds only once every reference to the back buffer (and the
// fonts' video memory, which only the later D3DX holds) is given up;
// afterwards the back buffer is taken again and the drawing states, which the
// reset returns to their defaults, are set again, with the screen's clip.
bool DX9GraphicsDevice::ResetLostDevice() {
    // Read before the Reset, which sets the viewport back to the whole target.
    D3DVIEWPORT9 clip{};
    device->GetViewport(&clip);
    if (backBuffer) {
        backBuffer->Release();
        backBuffer = nullptr;
    }
    D3DX90FontsLost();
    HRESULT hr = device->Reset(&presentParameters);
    if (SUCCEEDED(hr)) D3DX90FontsReset();
    // Done even when the Reset failed, so that the context has a back buffer again; the next
    // attempt gives it up at the top as before. The fonts, in contrast, come back only after a
    // success.
    HRESULT taken = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    if (FAILED(taken)) backBuffer = nullptr;
    if (screen && backBuffer) screen->context->SetTarget(backBuffer);
    if (FAILED(hr)) return false;
    ApplyDrawingStates();
    device->SetViewport(&clip);
    return true;
}

// The format numbers are those that DX9XGraphics::Lock reports: 1 to 4 as listed, while 0 and
// every other value give 32 bits with alpha. The last parameter is ignored. The image keeps the
// device pointer without a reference of its own, so it should be given back before the device is
// released.
Image* DX9GraphicsDevice::CreateImage(int w, int h, int pixelFormat, int) {
    D3DFORMAT format;
    switch (pixelFormat) {
    case 1:
        format = D3DFMT_X8R8G8B8;
        break;
    case 2:
        format = D3DFMT_R8G8B8;
        break;
    case 3:
        format = D3DFMT_R5G6B5;
        break;
    case 4:
        format = D3DFMT_X1R5G5B5;
        break;
    default:
        format = D3DFMT_A8R8G8B8;
        break;
    }
    return new DX9XImage(device, w, h, format);
}

void DX9GraphicsDevice::ReleaseImage(Image* image) { delete image; }

// --- DX9XImage ---------------------------------------------------------------

DX9XImage::DX9XImage(IDirect3DDevice9* device, int width, int height, D3DFORMAT format)
    : device(device), width(width), height(height) {
    if (!device) ZK_THROW("NULL LPDIRECT3DDEVICE9");
    // The texture may be larger than the image: 100 x 60 lies in a texture of 128 x 64. Both sizes
    // are passed on, since locking reports the image's and the copy into the render target covers
    // the texture's.
    textureWidth = NextPowerOfTwo(width);
    textureHeight = NextPowerOfTwo(height);
    // Direct3D keeps a system memory copy of a managed texture and restores it after a Reset,
    // which is why ResetLostDevice need not touch the images.
    HRESULT hr = device->CreateTexture((UINT)textureWidth, (UINT)textureHeight, 0, 0, format, D3DPOOL_MANAGED,
                                       &texture, nullptr);
    if (FAILED(hr)) {
        texture = nullptr;
        ZK_THROW_DX(hr);
    }
    // A throw below leaves no destructor to run: give back what was made.
    try {
        graphics = new DX9XGraphics(device, texture, width, height, textureWidth, textureHeight);
    } catch (...) {
        texture->Release();
        throw;
    }
    if (FAILED(texture->GetSurfaceLevel(0, &surface))) {
        surface = nullptr;
        delete graphics;
        texture->Release();
        ZK_THROW("GetSurfaceLevel _TextureSurface Error");
    }
}

DX9XImage::~DX9XImage() {
    if (surface) surface->Release();
    // The graphics object goes before the texture's last reference here is released: it borrows
    // the texture, and if still acquired its destructor has a scene to end and a target to undo.
    delete graphics;
    device = nullptr;
    if (texture) texture->Release();
}

// Returns the same graphics object on every call and counts nothing, so UnacquireGraphics has
// nothing to undo. Exclusive use is enforced one level down, by AcquireGraphics2D.
Graphics* DX9XImage::AcquireGraphics() {
    if (!device) ZK_THROW("NULL LPDIRECT3DDEVICE9");
    return graphics;
}

void DX9XImage::UnacquireGraphics() {
    if (!device) ZK_THROW("NULL LPDIRECT3DDEVICE9");
}

void DX9XImage::Draw() { ZK_THROW("Not Support Draw"); }

// --- DX9ScreenGraphics -------------------------------------------------------

DX9ScreenGraphics::DX9ScreenGraphics(IDirect3DDevice9* device, IDirect3DSurface9* backBuffer)
    : context(new DX9ScreenGraphics2D(device, backBuffer)), device(device) {}

DX9ScreenGraphics::~DX9ScreenGraphics() { delete context; }

Graphics2D* DX9ScreenGraphics::AcquireGraphics2D() {
    // One user at a time: a second acquire gets null until UnacquireGraphics2D has run, so callers
    // must check the result.
    if (acquired) return nullptr;
    acquired = 1;
    device->BeginScene();
    if (D3DX90Font* font = context->CurrentD3DXFont()) {
#if ZK_HAVE_DX9_FONT
        font->Begin();
#else
        (void)font;
#endif
    }
    // Opaque white leaves texture colours and alpha unchanged and clears the colour left over from
    // the previous use.
    context->SetColor(0xFFFFFFFF);
    return context;
}

void DX9ScreenGraphics::UnacquireGraphics2D() {
    if (!acquired) return;
    acquired = 0;
    // The reverse order of the acquire: the font's run of text ends while the scene is still open.
    if (D3DX90Font* font = context->CurrentD3DXFont()) {
#if ZK_HAVE_DX9_FONT
        font->End();
#else
        (void)font;
#endif
    }
    device->EndScene();
}

// The screen target offers 2D drawing only; these four throw whatever the state.
void DX9ScreenGraphics::AcquireGraphics3D() { ZK_THROW("DX9ScreenGraphics::AcquireGraphics3D() not support"); }
void DX9ScreenGraphics::UnacquireGraphics3D() { ZK_THROW("DX9ScreenGraphics::UnacquireGraphics3D() not support"); }
void DX9ScreenGraphics::Lock(void**, int*, int*, int*, int*) { ZK_THROW("DX9ScreenGraphics::Lock() not support"); }
void DX9ScreenGraphics::Unlock() { ZK_THROW("DX9ScreenGraphics::Unlock() not support"); }

// --- DX9XGraphics ------------------------------------------------------------

DX9XGraphics::DX9XGraphics(IDirect3DDevice9* device, IDirect3DTexture9* texture, int width, int height,
                           int textureWidth, int textureHeight)
    : editContext(new DX9EditImageGraphics2D(device, texture)), device(device), texture(texture),
      textureWidth(textureWidth), textureHeight(textureHeight), width(width), height(height) {}

DX9XGraphics::~DX9XGraphics() {
    // An image given back while drawn into: its target goes with it and
    // rendering returns to the back buffer.
    if (acquired) {
        acquired = 0;
        device->EndScene();
        ReleaseTarget();
        // The error is dropped because an exception that leaves a destructor ends the program.
        try {
            RestoreBackBuffer();
        } catch (...) {
        }
    }
    device = nullptr;
    delete editContext;
}

// Drops the temporary target in whatever state it is; null fields are skipped, so it also serves
// an acquire that failed half way. The context goes first because it draws into the texture. The
// device holds its own reference to the current render target, so callers that had set it go on to
// RestoreBackBuffer.
void DX9XGraphics::ReleaseTarget() {
    delete renderContext;
    renderContext = nullptr;
    if (targetSurface) {
        targetSurface->Release();
        targetSurface = nullptr;
    }
    if (targetTexture) {
        targetTexture->Release();
        targetTexture = nullptr;
    }
}

// Asks the device for the back buffer each time instead of remembering it, so none is held that a
// Reset would replace. The reference is given back at once, since the device keeps its own to the
// current target.
void DX9XGraphics::RestoreBackBuffer() {
    IDirect3DSurface9* back = nullptr;
    HRESULT hr = device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    if (FAILED(hr) || !back) ZK_THROW_DX(hr);
    hr = device->SetRenderTarget(0, back);
    back->Release();
    if (FAILED(hr)) ZK_THROW_DX(hr);
}

Graphics2D* DX9XGraphics::AcquireGraphics2D() {
    if (acquired || !texture) return nullptr;
    // These record how far the set-up came, so that the handler below undoes only what was done.
    bool sceneBegun = false;
    bool targetSet = false;
    try {
        D3DSURFACE_DESC desc{};
        // The target takes the texture's own size and format, which lets the unacquire copy rows
        // back byte for byte. A separate texture is needed because Direct3D does not allow a
        // managed one as render target.
        texture->GetLevelDesc(0, &desc);
        HRESULT hr = device->CreateTexture(desc.Width, desc.Height, 0, D3DUSAGE_RENDERTARGET, desc.Format,
                                           D3DPOOL_DEFAULT, &targetTexture, nullptr);
        if (FAILED(hr)) targetTexture = nullptr;  // the context below reports it
        renderContext = new DX9RenderImageGraphics2D(device, targetTexture);
        hr = targetTexture->GetSurfaceLevel(0, &targetSurface);
        if (FAILED(hr)) {
            targetSurface = nullptr;
            ZK_THROW_DX(hr);
        }
        hr = device->SetRenderTarget(0, targetSurface);
        if (FAILED(hr)) ZK_THROW_DX(hr);
        targetSet = true;
        device->BeginScene();
        sceneBegun = true;

        // Copy the image in: one textured quad over the whole target, moved
        // by half a pixel so that each pixel samples its own texel's centre
        // (an exact copy under POINT and LINEAR alike).
        device->SetTexture(0, texture);
        device->SetFVF(kScreenVertexFVF);
        device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        ScreenVertex strip[4];
        // In Direct3D 9 pixel centres lie on whole coordinates. For a texture 128 wide the quad
        // runs from -0.5 to 127.5, so pixel 0 samples u = 0.5 / 128, the centre of texel 0.
        const float left = -kPixelCentreOffset, top = -kPixelCentreOffset;
        const float tw = (float)textureWidth - kPixelCentreOffset, th = (float)textureHeight - kPixelCentreOffset;
        // Strip order is bottom left, top left, bottom right, top right: two triangles that share
        // the diagonal.
        const float xs[4] = {left, left, tw, tw}, ys[4] = {th, top, th, top};
        const float us[4] = {0.0f, 0.0f, 1.0f, 1.0f}, vs[4] = {1.0f, 0.0f, 1.0f, 0.0f};
        for (int i = 0; i < 4; ++i) {
            strip[i].x = xs[i];
            strip[i].y = ys[i];
            strip[i].colour = 0xFFFFFFFF;
            strip[i].u = us[i];
            strip[i].v = vs[i];
        }
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ScreenVertex));
        device->SetTexture(0, nullptr);

        if (D3DX90Font* font = renderContext->CurrentD3DXFont()) {
#if ZK_HAVE_DX9_FONT
            font->Begin();
#else
            (void)font;
#endif
        }
        renderContext->SetColor(0xFFFFFFFF);
    } catch (...) {
        // Undo what was done: the image stays free to acquire again and the
        // screen stays the render target.
        if (sceneBegun) device->EndScene();
        ReleaseTarget();
        if (targetSet) RestoreBackBuffer();
        throw;
    }
    // Set last, so an acquire that throws leaves the image marked as free.
    acquired = 1;
    return renderContext;
}

void DX9XGraphics::UnacquireGraphics2D() {
    if (!acquired) return;
    // Cleared before any step that can throw, so the image can be acquired again even if copying
    // back fails.
    acquired = 0;
    if (D3DX90Font* font = renderContext->CurrentD3DXFont()) {
#if ZK_HAVE_DX9_FONT
        font->End();
#else
        (void)font;
#endif
    }
    device->EndScene();

    IDirect3DTexture9* copy = nullptr;
    IDirect3DSurface9* copyLevel = nullptr;
    bool imageLocked = false, copyLocked = false;
    // Whatever happens below, the target is given up and rendering returns
    // to the back buffer.
    struct Cleanup {
        // The members are references to the locals, so the destructor acts on their values at the
        // time of leaving, not on those at its construction.
        DX9XGraphics* self;
        IDirect3DTexture9*& copy;
        IDirect3DSurface9*& copyLevel;
        bool& imageLocked;
        bool& copyLocked;
        ~Cleanup() {
            if (copyLocked) copy->UnlockRect(0);
            if (imageLocked) self->texture->UnlockRect(0);
            if (copyLevel) copyLevel->Release();
            if (copy) copy->Release();
            self->ReleaseTarget();
        }
    };
    try {
        // Declared inside the try block so that it runs before the handler or the code after the
        // block: locks are undone and the target is released first, then the back buffer is
        // restored.
        Cleanup cleanup{this, copy, copyLevel, imageLocked, copyLocked};
        D3DSURFACE_DESC desc{};
        targetSurface->GetDesc(&desc);
        // A render target in default memory cannot be locked, so its pixels go through a system
        // memory surface, which GetRenderTargetData wants in the same size and format.
        HRESULT hr = device->CreateTexture(desc.Width, desc.Height, 0, 0, desc.Format, D3DPOOL_SYSTEMMEM, &copy,
                                           nullptr);
        if (FAILED(hr)) {
            copy = nullptr;
            ZK_THROW_DX(hr);
        }
        hr = copy->GetSurfaceLevel(0, &copyLevel);
        if (FAILED(hr)) {
            copyLevel = nullptr;
            ZK_THROW_DX(hr);
        }
        hr = device->GetRenderTargetData(targetSurface, copyLevel);
        if (FAILED(hr)) ZK_THROW_DX(hr);
        targetSurface->Release();
        // Cleared so that ReleaseTarget, run by the cleanup, does not release the surface twice.
        targetSurface = nullptr;

        D3DLOCKED_RECT to{}, from{};
        hr = texture->LockRect(0, &to, nullptr, 0);
        if (FAILED(hr)) ZK_THROW_DX(hr);
        imageLocked = true;
        hr = copy->LockRect(0, &from, nullptr, 0);
        if (FAILED(hr)) ZK_THROW_DX(hr);
        copyLocked = true;

        // Bytes of pixels in one row, without padding: a width of 128 gives 512, 256 or 384.
        size_t rowBytes;
        switch (desc.Format) {
        case D3DFMT_A8R8G8B8:
        case D3DFMT_X8R8G8B8:
            rowBytes = (size_t)desc.Width * 4;
            break;
        case D3DFMT_R5G6B5:
        case D3DFMT_X1R5G5B5:
            rowBytes = (size_t)desc.Width * 2;
            break;
        case D3DFMT_R8G8B8:
            rowBytes = (size_t)desc.Width * 3;
            break;
        default:
            ZK_THROW("No Pixelformat Support");
        }
        // Goes row by row because each lock has its own pitch, which may be larger than the pixels
        // of a row and differ between the two textures.
        for (UINT y = 0; y < desc.Height; ++y)
            memcpy((uint8*)to.pBits + (size_t)y * to.Pitch, (const uint8*)from.pBits + (size_t)y * from.Pitch,
                   rowBytes);

        // The flag falls before the call, so a failing unlock is not tried again by the cleanup.
        copyLocked = false;
        if (FAILED(copy->UnlockRect(0))) ZK_THROW("UnlockRect Error");
        imageLocked = false;
        if (FAILED(texture->UnlockRect(0))) ZK_THROW("UnlockRect Error");
    } catch (...) {
        // A second failure here is dropped, so that the caller gets the first error.
        try {
            RestoreBackBuffer();
        } catch (...) {
        }
        throw;
    }
    RestoreBackBuffer();
}

void DX9XGraphics::Lock(void** bits, int* w, int* h, int* pitch, int* pixelFormat) {
    // Without a texture the outputs keep the values the caller gave them.
    if (!texture) return;
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    D3DLOCKED_RECT locked{};
    if (FAILED(texture->LockRect(0, &locked, nullptr, 0))) ZK_THROW("LockRect Error");
    *bits = locked.pBits;
    *pitch = locked.Pitch;
    *w = width;
    *h = height;
    // The size reported is the image's, but the pitch is the texture's: an image 100 wide in a
    // 128-wide, 32-bit texture has rows at least 512 bytes apart, so callers must step by the
    // pitch. A successful Lock has to be followed by Unlock.
    switch (desc.Format) {
    case D3DFMT_A8R8G8B8:
        *pixelFormat = 0;
        break;
    case D3DFMT_X8R8G8B8:
        *pixelFormat = 1;
        break;
    case D3DFMT_R8G8B8:
        *pixelFormat = 2;
        break;
    case D3DFMT_R5G6B5:
        *pixelFormat = 3;
        break;
    case D3DFMT_X1R5G5B5:
        *pixelFormat = 4;
        break;
    default:
        ZK_THROW("No Pixelformat Support");
    }
}

void DX9XGraphics::Unlock() {
    if (!texture) return;
    if (FAILED(texture->UnlockRect(0))) ZK_THROW("UnlockRect Error");
}

void DX9XGraphics::AcquireGraphics3D() { ZK_THROW("DX9XGraphics::AcquireGraphics3D() not support"); }
void DX9XGraphics::UnacquireGraphics3D() { ZK_THROW("DX9XGraphics::UnacquireGraphics3D() not support"); }

// Direct3D 9 display device, images and drawing targets.
//
// DX9GraphicsDevice opens the display, presents frames and recovers a lost
// display; DX9XImage is an image held as a managed power-of-two texture;
// DX9ScreenGraphics is the back buffer as a target; DX9XGraphics is one
// image as a target (Lock for pixels, or drawing into a render-target copy
// that is copied back on UnacquireGraphics2D). Errors carry file "graphics".
#ifndef ZARKEL_LIBRARY_WIN32_DX9_GRAPHICS_H
#define ZARKEL_LIBRARY_WIN32_DX9_GRAPHICS_H

#include <d3d9.h>
#include "library/win32/win32_api.h"

#include "library/graphics.h"

class DX9ScreenGraphics;
class DX9ScreenGraphics2D;
class DX9RenderImageGraphics2D;
class DX9EditImageGraphics2D;
class DX9XGraphics;

// The one vertex layout of all 2D drawing: D3DFVF_XYZRHW | D3DFVF_DIFFUSE |
// D3DFVF_TEX1. x, y in target pixels; z 0; rhw 1; u, v 0..1 over the texture.
struct ScreenVertex {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float rhw = 1.0f;
    uint32 colour = 0xFFFFFFFF;
    float u = 0.0f;
    float v = 0.0f;
};
constexpr DWORD kScreenVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;
static_assert(sizeof(ScreenVertex) == 28, "ScreenVertex is the 28-byte vertex of kScreenVertexFVF");

// Smallest power of two not below n (1 stays 1, 0 gives 0).
int NextPowerOfTwo(int n);

class DX9GraphicsDevice : public GraphicsDevice {
public:
    explicit DX9GraphicsDevice(HWND window);
    ~DX9GraphicsDevice() override;

    // Throws "Handle is NULL", "Create d3d error", or the DirectX name of a
    // failed device creation or back-buffer access.
    void Initialize(int width, int height, int bitsPerPixel, int mode) override;
    void Release() override;
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int GetBitsPerPixel() override { return bitsPerPixel; }
    Graphics* GetGraphics() override;
    void Flush() override {}
    // A lost display: waits (probing once a second) until the device can be
    // reset, gives up what a reset needs, resets and restores the states.
    void Present() override;
    // Pixel-format code 0..4 -> A8R8G8B8, X8R8G8B8, R8G8B8, R5G6B5,
    // X1R5G5B5; any other code A8R8G8B8.
    Image* CreateImage(int width, int height, int pixelFormat, int reserved) override;
    void ReleaseImage(Image* image) override;

    IDirect3D9* direct3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    IDirect3DSurface9* backBuffer = nullptr;
    D3DPRESENT_PARAMETERS presentParameters{};
    HWND window;
    DX9ScreenGraphics* screen = nullptr;
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;

private:
    void ApplyDrawingStates();
    bool ResetLostDevice();
};

class DX9XImage : public Image {
public:
    // Throws "NULL LPDIRECT3DDEVICE9", the DirectX name of a failed texture
    // creation, or "GetSurfaceLevel _TextureSurface Error".
    DX9XImage(IDirect3DDevice9* device, int width, int height, D3DFORMAT format);
    ~DX9XImage() override;

    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int Reserved3() override { return 0; }
    Graphics* AcquireGraphics() override;
    void UnacquireGraphics() override;
    int Reserved6() override { return 0; }
    void Draw() override;
    virtual int GetTextureWidth() { return textureWidth; }
    virtual int GetTextureHeight() { return textureHeight; }
    virtual IDirect3DTexture9* GetTexture() { return texture; }

    IDirect3DTexture9* texture = nullptr;
    IDirect3DDevice9* device;
    IDirect3DSurface9* surface = nullptr;
    int width;
    int height;
    int textureWidth;
    int textureHeight;
    DX9XGraphics* graphics = nullptr;
};

class DX9ScreenGraphics : public Graphics {
public:
    DX9ScreenGraphics(IDirect3DDevice9* device, IDirect3DSurface9* backBuffer);
    ~DX9ScreenGraphics() override;

    Graphics2D* AcquireGraphics2D() override;
    void UnacquireGraphics2D() override;
    void AcquireGraphics3D() override;
    void UnacquireGraphics3D() override;
    void Lock(void** bits, int* width, int* height, int* pitch, int* pixelFormat) override;
    void Unlock() override;

    DX9ScreenGraphics2D* context;
    int32 acquired = 0;
    IDirect3DDevice9* device;
};

class DX9XGraphics : public Graphics {
public:
    DX9XGraphics(IDirect3DDevice9* device, IDirect3DTexture9* texture, int width, int height, int textureWidth,
                 int textureHeight);
    ~DX9XGraphics() override;

    // Draws into a render-target copy of the image; null when already
    // acquired. The copy starts as the image drawn over the new target with
    // the device's current blend and filter (callers clear it first). On failure everything made so far is given back, rendering
    // stays on the back buffer and the image can be acquired again.
    Graphics2D* AcquireGraphics2D() override;
    // Copies the drawing back into the image; rendering returns to the back
    // buffer on every path, also when a step throws.
    void UnacquireGraphics2D() override;
    void AcquireGraphics3D() override;
    void UnacquireGraphics3D() override;
    // Image size, texture pitch and the level's pixel-format code.
    void Lock(void** bits, int* width, int* height, int* pitch, int* pixelFormat) override;
    void Unlock() override;

    bool Acquired() const { return acquired != 0; }

    DX9EditImageGraphics2D* editContext;
    DX9RenderImageGraphics2D* renderContext = nullptr;
    int32 acquired = 0;
    IDirect3DDevice9* device;
    IDirect3DTexture9* texture;
    IDirect3DTexture9* targetTexture = nullptr;
    IDirect3DSurface9* targetSurface = nullptr;
    int textureWidth;
    int textureHeight;
    int width;
    int height;

private:
    void ReleaseTarget();
    void RestoreBackBuffer();
};

#endif

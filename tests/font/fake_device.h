// A small Direct3D 9 device for the font tests: keeps every state, makes
// A8R8G8B8 textures in memory and draws the font's axis-aligned textured
// quads into a 32-bit ARGB target with point sampling, modulation and normal
// alpha blending (pixel centres at integers, top-left fill rule). Surfaces
// hand out device contexts and can be told to refuse them.
#ifndef ZARKEL_TESTS_FONT_FAKE_DEVICE_H
#define ZARKEL_TESTS_FONT_FAKE_DEVICE_H

#include <d3d9.h>

#include <cmath>
#include <map>
#include <vector>

namespace fake {

// Lets a font run without a graphics card and leaves what it did open to inspection.
// Device::CreateTexture hands out Texture objects whose texels are filled between LockRect and
// UnlockRect; SetTexture binds one, the state setters store their values, and DrawPrimitiveUP
// samples the bound texture and blends into target, which Pixel and Ink read back. Surface takes
// no part in drawing: it counts, grants or refuses device contexts. A Texture deletes itself on
// its last Release, whereas Surface and Device merely count references, so they can be plain
// variables.
class Texture final : public IDirect3DTexture9 {
public:
    Texture(IDirect3DDevice9* device, int width, int height)
        : device(device), width(width), height(height), texels(static_cast<size_t>(width) * height, 0xDEADBEEF) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override {
        // The new count is kept in a local because no member may be read after delete this.
        const ULONG left = --references;
        if (left == 0) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** out) override {
        *out = device;
        // As in COM, the returned pointer carries a reference that the caller must release.
        device->AddRef();
        return D3D_OK;
    }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD STDMETHODCALLTYPE GetLevelCount() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT, D3DSURFACE_DESC* desc) override {
        *desc = D3DSURFACE_DESC();
        desc->Format = D3DFMT_A8R8G8B8;
        desc->Width = width;
        desc->Height = height;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD) override {
        // Only a lock of the whole of level 0 is granted, and a second lock fails until
        // UnlockRect.
        if (level != 0 || rect || isLocked) return D3DERR_INVALIDCALL;
        isLocked = true;
        ++locks;
        locked->pBits = texels.data();
        // The pitch is in bytes, four for each texel, so rows follow one another without gaps.
        locked->Pitch = width * 4;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE UnlockRect(UINT) override {
        if (!isLocked) return D3DERR_INVALIDCALL;
        isLocked = false;
        return D3D_OK;
    }

    // Held without a reference, so a texture does not show up in the device's reference count.
    IDirect3DDevice9* device;
    const int width;
    const int height;
    std::vector<uint32_t> texels;  // starts as garbage: the font must clear it
    ULONG references = 1;
    bool isLocked = false;
    // Counts granted locks; refused ones return before the increment.
    int locks = 0;
};

class Surface final : public IDirect3DSurface9 {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9**) override { return D3DERR_INVALIDCALL; }
    D3DRESOURCETYPE STDMETHODCALLTYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) override {
        *desc = D3DSURFACE_DESC();
        desc->Format = D3DFMT_A8R8G8B8;
        desc->Width = 800;
        desc->Height = 600;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT*, const RECT*, DWORD) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE UnlockRect() override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE GetDC(HDC* dc) override {
        // Counted before any refusal, so tests see failed attempts as well.
        ++getDCCalls;
        if (refuseDC != D3D_OK) {
            const HRESULT hr = refuseDC;
            // A refusal works once: the field is reset, and the next call is judged normally.
            refuseDC = D3D_OK;
            return hr;
        }
        // One DC may be out at a time, so a caller that forgets ReleaseDC fails at its next GetDC.
        if (outstandingDC) return D3DERR_INVALIDCALL;
        outstandingDC = true;
        *dc = reinterpret_cast<HDC>(this);
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) override {
        // The handle given out is the surface's own address, which lets this reject a DC from
        // another surface or a second release.
        if (!outstandingDC || dc != reinterpret_cast<HDC>(this)) return D3DERR_INVALIDCALL;
        outstandingDC = false;
        return D3D_OK;
    }

    ULONG references = 1;
    HRESULT refuseDC = D3D_OK;  // the next GetDC fails with this
    bool outstandingDC = false;
    int getDCCalls = 0;
};

// Layout of the vertices passed to DrawPrimitiveUP: a position already in screen pixels, a colour
// and one texture coordinate pair, 28 bytes in all. The draw call casts raw data to this type, so
// the order of the fields matters.
struct Vertex {
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};

class Device final : public IDirect3DDevice9 {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 120;

    // The target starts opaque black, the same value Ink takes as its default background.
    Device() : target(static_cast<size_t>(kWidth) * kHeight, 0xFF000000) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    HRESULT STDMETHODCALLTYPE TestCooperativeLevel() override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS*) override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE Present(const RECT*, const RECT*, HWND, const RGNDATA*) override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT, UINT, D3DBACKBUFFER_TYPE, IDirect3DSurface9**) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT, DWORD, D3DFORMAT format, D3DPOOL,
                                            IDirect3DTexture9** texture, HANDLE*) override {
        *texture = nullptr;
        // Stays in force until the test clears the flag, unlike Surface::refuseDC. The output
        // pointer is already null on each failing path.
        if (refuseTextures) return D3DERR_OUTOFVIDEOMEMORY;
        if (format != D3DFMT_A8R8G8B8) return D3DERR_INVALIDCALL;
        // The texture starts with one reference, which belongs to the caller; the device keeps a
        // bare pointer.
        Texture* made = new Texture(this, static_cast<int>(width), static_cast<int>(height));
        textures.push_back(made);
        *texture = made;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9*, IDirect3DSurface9*) override {
        return D3DERR_INVALIDCALL;
    }
    HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD, IDirect3DSurface9*) override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD, IDirect3DSurface9**) override { return D3DERR_INVALIDCALL; }
    HRESULT STDMETHODCALLTYPE BeginScene() override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE EndScene() override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR color, float, DWORD) override {
        // The rectangles and flags are ignored: each call fills the whole target.
        for (uint32_t& pixel : target) pixel = color;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9*) override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9*) override { return D3D_OK; }
    HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        // States live in maps that yield 0 for a key never set, so an unset state reads as 0 and
        // not as the Direct3D default.
        renderStates[state] = value;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) override {
        *value = renderStates[state];
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTexture(DWORD, IDirect3DBaseTexture9** texture) override {
        *texture = bound;
        // The caller gets its own reference, so saving a texture and restoring it later needs a
        // Release afterwards.
        if (bound) bound->AddRef();
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE SetTexture(DWORD, IDirect3DBaseTexture9* texture) override {
        // The new texture gains its reference before the old one loses its own. In the other
        // order, binding the same texture again could drop its last reference and delete it while
        // it is being bound. The stage number is ignored, as there is one slot.
        if (texture) texture->AddRef();
        if (bound) bound->Release();
        bound = texture;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE type, DWORD* value) override {
        *value = stageStates[type];
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        // Keyed by type alone: values set for different stages overwrite each other.
        stageStates[type] = value;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD, D3DSAMPLERSTATETYPE type, DWORD* value) override {
        *value = samplerStates[type];
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD, D3DSAMPLERSTATETYPE type, DWORD value) override {
        samplerStates[type] = value;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE SetFVF(DWORD value) override {
        fvf = value;
        return D3D_OK;
    }
    HRESULT STDMETHODCALLTYPE GetFVF(DWORD* value) override {
        *value = fvf;
        return D3D_OK;
    }

    // Draws two-triangle strips of axis-aligned quads (all the font draws).
    HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data,
                                              UINT stride) override {
        // Counts refused draws too, so compare it with drawStates to find calls of the wrong
        // shape.
        ++draws;
        if (type != D3DPT_TRIANGLESTRIP || count != 2 || stride != sizeof(Vertex)) return D3DERR_INVALIDCALL;
        // Recorded before the corners are checked, so a rejected quad also leaves an entry.
        drawStates.push_back(StateAtDraw());
        const Vertex* v = static_cast<const Vertex*>(data);
        // Clockwise order bottom-left, top-left, bottom-right, top-right.
        if (!(v[0].x == v[1].x && v[2].x == v[3].x && v[0].y == v[2].y && v[1].y == v[3].y && v[1].y < v[0].y &&
              v[0].x < v[2].x)) {
            // Tells a badly placed quad apart from a wrong primitive type, count or stride, which
            // returns earlier.
            ++rejectedQuads;
            return D3DERR_INVALIDCALL;
        }
        // The cast relies on bound textures coming from CreateTexture. With none bound, the texel
        // stays white and the quad takes the plain vertex colour.
        Texture* texture = static_cast<Texture*>(bound);
        // Rounding both edges up includes a pixel on the left or top edge and leaves out one on
        // the right or bottom. A quad from -0.5 to 9.5 covers pixels 0 to 9, ten in all, and a
        // neighbour starting at 9.5 begins at 10 without overlap.
        const int x0 = static_cast<int>(std::ceil(v[1].x)), x1 = static_cast<int>(std::ceil(v[2].x));
        const int y0 = static_cast<int>(std::ceil(v[1].y)), y1 = static_cast<int>(std::ceil(v[0].y));
        // Clipping moves only the loop bounds; the fractions below still use the full quad, so a
        // clipped glyph is cut and not squeezed.
        for (int y = std::max(y0, 0); y < std::min(y1, kHeight); ++y) {
            for (int x = std::max(x0, 0); x < std::min(x1, kWidth); ++x) {
                // For that quad, pixel 0 lies at 0.5 / 10 = 0.05. If u runs from 0 to 1 over a
                // texture 10 wide, this gives 0.5 and so texel 0, hit in its centre. Without the
                // half-pixel shift the samples would fall on texel borders.
                const float fx = (x - v[1].x) / (v[2].x - v[1].x), fy = (y - v[1].y) / (v[0].y - v[1].y);
                const float u = v[1].u + fx * (v[2].u - v[1].u), w = v[1].v + fy * (v[0].v - v[1].v);
                uint32_t texel = 0xFFFFFFFF;
                if (texture) {
                    // There is no wrapping or clamping, so the coordinates must stay at or above 0
                    // and below 1.
                    const int tx = static_cast<int>(std::floor(u * texture->width));
                    const int ty = static_cast<int>(std::floor(w * texture->height));
                    texel = texture->texels[static_cast<size_t>(ty) * texture->width + tx];
                }
                // Only the first vertex's colour is used, so a quad is expected to have one colour
                // throughout. Blending happens whatever the render states say; tests check those
                // through drawStates.
                Blend(target[static_cast<size_t>(y) * kWidth + x], texel, v[0].color);
            }
        }
        return D3D_OK;
    }

    uint32_t Pixel(int x, int y) const { return target[static_cast<size_t>(y) * kWidth + x]; }
    // Bounding box of the pixels that differ from `background`; empty when none.
    RECT Ink(uint32_t background = 0xFF000000) const {
        // The box starts inside out, so the first differing pixel sets all four sides. Right and
        // bottom are exclusive: a single pixel at (3, 5) gives {3, 5, 4, 6}.
        RECT box = {kWidth, kHeight, 0, 0};
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (Pixel(x, y) == background) continue;
                box.left = std::min<LONG>(box.left, x);
                box.top = std::min<LONG>(box.top, y);
                box.right = std::max<LONG>(box.right, x + 1);
                box.bottom = std::max<LONG>(box.bottom, y + 1);
            }
        }
        if (box.left >= box.right) box = RECT{0, 0, 0, 0};
        return box;
    }

    struct States {
        DWORD fvf, fill, blend, src, dest, colorOp, colorArg1, alphaOp, alphaArg1;
    };
    // Not const, because looking up a missing state in a map inserts it as 0.
    States StateAtDraw() {
        return States{fvf,
                      renderStates[D3DRS_FILLMODE],
                      renderStates[D3DRS_ALPHABLENDENABLE],
                      renderStates[D3DRS_SRCBLEND],
                      renderStates[D3DRS_DESTBLEND],
                      stageStates[D3DTSS_COLOROP],
                      stageStates[D3DTSS_COLORARG1],
                      stageStates[D3DTSS_ALPHAOP],
                      stageStates[D3DTSS_ALPHAARG1]};
    }

    ULONG references = 1;
    bool refuseTextures = false;
    // Pointers stay here after a texture has deleted itself, so follow one only while something
    // still holds a reference to it.
    std::vector<Texture*> textures;  // every texture made (not owned)
    std::map<int, DWORD> renderStates;
    std::map<int, DWORD> stageStates;
    std::map<int, DWORD> samplerStates;
    DWORD fvf = 0;
    IDirect3DBaseTexture9* bound = nullptr;
    std::vector<uint32_t> target;
    std::vector<States> drawStates;
    int draws = 0;
    int rejectedQuads = 0;

private:
    // Modulated source (texel x diffuse), blended SRCALPHA / INVSRCALPHA.
    static void Blend(uint32_t& dst, uint32_t texel, uint32_t diffuse) {
        // Channels run from blue at c = 0 to alpha at c = 3. White at alpha 0x80 over opaque black
        // gives (255 * 128 + 127) / 255 = 128 for each colour and (128 * 128 + 255 * 127 + 127) /
        // 255 = 191 for alpha, so 0xBF808080.
        uint32_t src[4], d[4], out = 0;
        for (int c = 0; c < 4; ++c) {
            src[c] = ((texel >> (c * 8)) & 0xFF) * ((diffuse >> (c * 8)) & 0xFF) / 255;
            d[c] = (dst >> (c * 8)) & 0xFF;
        }
        const uint32_t a = src[3];
        // Adding 127 rounds to the nearest value. The two weights sum to 255, so a channel cannot
        // exceed 255 and spill into the next one.
        for (int c = 0; c < 4; ++c) out |= ((src[c] * a + d[c] * (255 - a) + 127) / 255) << (c * 8);
        dst = out;
    }
};

}  // namespace fake

#endif

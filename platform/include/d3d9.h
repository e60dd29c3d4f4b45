// Direct3D 9 subset: the Direct3D object, the device, textures and surfaces,
// render, texture-stage and sampler states, pre-transformed vertices.
//
// Implemented by the stand-in's software rasterizer (platform/src/d3d9,
// platform/src/raster). Objects are reference counted: Release drops one
// reference; a texture or surface keeps its device alive. Methods return
// D3D_OK or a negative D3DERR_ code and never throw.
#ifndef ZARKEL_PLATFORM_D3D9_H
#define ZARKEL_PLATFORM_D3D9_H

#include "windows.h"

#define D3D_SDK_VERSION 31
#define D3DADAPTER_DEFAULT 0

typedef DWORD D3DCOLOR;
// Each channel is cut to its low 8 bits before shifting, so a value out of range wraps instead of
// spilling into its neighbour: 256 becomes 0. D3DCOLOR_ARGB(0x80, 0xff, 0x40, 0) gives 0x80ff4000.
#define D3DCOLOR_ARGB(a, r, g, b) \
    ((D3DCOLOR)((((a) & 0xff) << 24) | (((r) & 0xff) << 16) | (((g) & 0xff) << 8) | ((b) & 0xff)))
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xff, r, g, b)

// --- result codes -------------------------------------------------------------
#define _FACD3D 0x876
// The severity of 1 sets the top bit, which makes the code negative and lets FAILED() catch it.
// Code 2156 is 0x86c, so D3DERR_INVALIDCALL becomes 0x8876086c.
#define MAKE_D3DHRESULT(code) MAKE_HRESULT(1, _FACD3D, code)
#define D3D_OK S_OK
#define D3DERR_WRONGTEXTUREFORMAT MAKE_D3DHRESULT(2072)
#define D3DERR_UNSUPPORTEDCOLOROPERATION MAKE_D3DHRESULT(2073)
#define D3DERR_CONFLICTINGRENDERSTATE MAKE_D3DHRESULT(2081)
#define D3DERR_DRIVERINTERNALERROR MAKE_D3DHRESULT(2087)
#define D3DERR_NOTFOUND MAKE_D3DHRESULT(2150)
#define D3DERR_MOREDATA MAKE_D3DHRESULT(2151)
// In Direct3D a lost device cannot be reset yet, so the caller keeps polling TestCooperativeLevel;
// D3DERR_DEVICENOTRESET is the answer that says Reset may now be tried.
#define D3DERR_DEVICELOST MAKE_D3DHRESULT(2152)
#define D3DERR_DEVICENOTRESET MAKE_D3DHRESULT(2153)
#define D3DERR_NOTAVAILABLE MAKE_D3DHRESULT(2154)
#define D3DERR_OUTOFVIDEOMEMORY MAKE_D3DHRESULT(380)
#define D3DERR_INVALIDDEVICE MAKE_D3DHRESULT(2155)
#define D3DERR_INVALIDCALL MAKE_D3DHRESULT(2156)
#define D3DERR_WASSTILLDRAWING MAKE_D3DHRESULT(540)

// --- enumerations -------------------------------------------------------------
typedef enum _D3DFORMAT {
    // Format names list the channels from the highest bit down. On a little-endian machine an
    // A8R8G8B8 pixel therefore lies in memory as the bytes B, G, R, A. The X formats keep the
    // layout of their A counterparts but their top bits carry no alpha.
    D3DFMT_UNKNOWN = 0,
    D3DFMT_R8G8B8 = 20,
    D3DFMT_A8R8G8B8 = 21,
    D3DFMT_X8R8G8B8 = 22,
    D3DFMT_R5G6B5 = 23,
    D3DFMT_X1R5G5B5 = 24,
    D3DFMT_A1R5G5B5 = 25,
    D3DFMT_D16 = 80,
    // Not a usable value: it makes the enumeration need 32 bits, so records holding it keep their
    // layout. The same entry closes the other enumerations.
    D3DFMT_FORCE_DWORD = 0x7fffffff
} D3DFORMAT;

typedef enum _D3DPOOL {
    // The pool decides what survives a Reset: default-pool resources must be released before it
    // and made again afterwards, while managed and system-memory ones stay valid.
    D3DPOOL_DEFAULT = 0,
    D3DPOOL_MANAGED = 1,
    D3DPOOL_SYSTEMMEM = 2,
    D3DPOOL_SCRATCH = 3,
    D3DPOOL_FORCE_DWORD = 0x7fffffff
} D3DPOOL;

// Usage values are bits. In Direct3D a render target must live in D3DPOOL_DEFAULT, so its pixels
// are read back through GetRenderTargetData rather than by locking the texture.
#define D3DUSAGE_RENDERTARGET 0x00000001L
#define D3DUSAGE_DEPTHSTENCIL 0x00000002L

typedef enum _D3DRESOURCETYPE {
    D3DRTYPE_SURFACE = 1,
    D3DRTYPE_VOLUME = 2,
    D3DRTYPE_TEXTURE = 3,
    D3DRTYPE_FORCE_DWORD = 0x7fffffff
} D3DRESOURCETYPE;

typedef enum _D3DMULTISAMPLE_TYPE {
    D3DMULTISAMPLE_NONE = 0,
    D3DMULTISAMPLE_FORCE_DWORD = 0x7fffffff
} D3DMULTISAMPLE_TYPE;

typedef enum _D3DSWAPEFFECT {
    // With DISCARD the back buffer's content is undefined after Present, so each frame has to be
    // drawn completely. COPY leaves the back buffer as it was.
    D3DSWAPEFFECT_DISCARD = 1,
    D3DSWAPEFFECT_FLIP = 2,
    D3DSWAPEFFECT_COPY = 3,
    D3DSWAPEFFECT_FORCE_DWORD = 0x7fffffff
} D3DSWAPEFFECT;

typedef enum _D3DDEVTYPE {
    D3DDEVTYPE_HAL = 1,
    D3DDEVTYPE_REF = 2,
    D3DDEVTYPE_SW = 3,
    D3DDEVTYPE_FORCE_DWORD = 0x7fffffff
} D3DDEVTYPE;

typedef enum _D3DBACKBUFFER_TYPE {
    D3DBACKBUFFER_TYPE_MONO = 0,
    D3DBACKBUFFER_TYPE_LEFT = 1,
    D3DBACKBUFFER_TYPE_RIGHT = 2,
    D3DBACKBUFFER_TYPE_FORCE_DWORD = 0x7fffffff
} D3DBACKBUFFER_TYPE;

// Draw calls count primitives, not vertices. Two triangles take 6 vertices as a list (3 per
// triangle) but 4 as a strip or fan (count + 2); a line strip takes count + 1.
typedef enum _D3DPRIMITIVETYPE {
    D3DPT_POINTLIST = 1,
    D3DPT_LINELIST = 2,
    D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4,
    D3DPT_TRIANGLESTRIP = 5,
    D3DPT_TRIANGLEFAN = 6,
    D3DPT_FORCE_DWORD = 0x7fffffff
} D3DPRIMITIVETYPE;

typedef enum _D3DRENDERSTATETYPE {
    // The state numbers have gaps and run up to 206, so a table indexed directly by state needs
    // 207 entries.
    D3DRS_ZENABLE = 7,
    D3DRS_FILLMODE = 8,
    D3DRS_SHADEMODE = 9,
    D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15,
    D3DRS_LASTPIXEL = 16,
    D3DRS_SRCBLEND = 19,
    D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22,
    D3DRS_ZFUNC = 23,
    // The reference is an alpha from 0 to 255. With the alpha test on, a pixel is kept when its
    // alpha compares true against this value under D3DRS_ALPHAFUNC.
    D3DRS_ALPHAREF = 24,
    D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26,
    D3DRS_ALPHABLENDENABLE = 27,
    D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29,
    D3DRS_STENCILENABLE = 52,
    D3DRS_CLIPPING = 136,
    D3DRS_LIGHTING = 137,
    D3DRS_COLORWRITEENABLE = 168,
    D3DRS_BLENDOP = 171,
    D3DRS_SCISSORTESTENABLE = 174,
    // While this is off, the colour blend factors are applied to the alpha channel too.
    D3DRS_SEPARATEALPHABLENDENABLE = 206,
    D3DRS_FORCE_DWORD = 0x7fffffff
} D3DRENDERSTATETYPE;

typedef enum _D3DFILLMODE {
    D3DFILL_POINT = 1,
    D3DFILL_WIREFRAME = 2,
    D3DFILL_SOLID = 3,
    D3DFILL_FORCE_DWORD = 0x7fffffff
} D3DFILLMODE;

typedef enum _D3DSHADEMODE {
    D3DSHADE_FLAT = 1,
    D3DSHADE_GOURAUD = 2,
    D3DSHADE_FORCE_DWORD = 0x7fffffff
} D3DSHADEMODE;

typedef enum _D3DBLEND {
    // Factors start at 1, so a zeroed variable is not a valid factor. Each INV entry is one minus
    // its partner: with SRCALPHA and INVSRCALPHA, a source of 200 at half alpha over 100 gives 100
    // + 50 = 150.
    D3DBLEND_ZERO = 1,
    D3DBLEND_ONE = 2,
    D3DBLEND_SRCCOLOR = 3,
    D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5,
    D3DBLEND_INVSRCALPHA = 6,
    D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8,
    D3DBLEND_DESTCOLOR = 9,
    D3DBLEND_INVDESTCOLOR = 10,
    D3DBLEND_FORCE_DWORD = 0x7fffffff
} D3DBLEND;

typedef enum _D3DBLENDOP {
    // Adds the weighted source and destination; sums beyond the channel's maximum are clamped, so
    // two bright layers saturate instead of wrapping.
    D3DBLENDOP_ADD = 1,
    D3DBLENDOP_FORCE_DWORD = 0x7fffffff
} D3DBLENDOP;

typedef enum _D3DCULL {
    // The value names the winding that is thrown away, not the one that is kept. Use NONE when
    // mirrored quads, whose winding flips, must still appear.
    D3DCULL_NONE = 1,
    D3DCULL_CW = 2,
    D3DCULL_CCW = 3,
    D3DCULL_FORCE_DWORD = 0x7fffffff
} D3DCULL;

typedef enum _D3DCMPFUNC {
    // The incoming value stands on the left and the stored depth or the alpha reference on the
    // right: LESSEQUAL passes a pixel whose depth equals the stored one, LESS rejects it.
    D3DCMP_NEVER = 1,
    D3DCMP_LESS = 2,
    D3DCMP_EQUAL = 3,
    D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5,
    D3DCMP_NOTEQUAL = 6,
    D3DCMP_GREATEREQUAL = 7,
    D3DCMP_ALWAYS = 8,
    D3DCMP_FORCE_DWORD = 0x7fffffff
} D3DCMPFUNC;

typedef enum _D3DZBUFFERTYPE {
    D3DZB_FALSE = 0,
    D3DZB_TRUE = 1,
    D3DZB_FORCE_DWORD = 0x7fffffff
} D3DZBUFFERTYPE;

typedef enum _D3DTEXTURESTAGESTATETYPE {
    // Colour and alpha are combined separately, each with its own operation and two arguments, so
    // a stage can modulate colour while taking alpha from just one source.
    D3DTSS_COLOROP = 1,
    D3DTSS_COLORARG1 = 2,
    D3DTSS_COLORARG2 = 3,
    D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5,
    D3DTSS_ALPHAARG2 = 6,
    D3DTSS_FORCE_DWORD = 0x7fffffff
} D3DTEXTURESTAGESTATETYPE;

typedef enum _D3DTEXTUREOP {
    // DISABLE as the colour operation ends the chain at that stage, and later stages are not
    // evaluated. MODULATE multiplies the arguments as fractions of full scale: 128 times 128 gives
    // about 64, and 255 leaves the other argument unchanged.
    D3DTOP_DISABLE = 1,
    D3DTOP_SELECTARG1 = 2,
    D3DTOP_SELECTARG2 = 3,
    D3DTOP_MODULATE = 4,
    D3DTOP_FORCE_DWORD = 0x7fffffff
} D3DTEXTUREOP;

#define D3DTA_DIFFUSE 0x00000000
// The result of the previous stage; in stage 0, which has none, it equals the diffuse colour.
#define D3DTA_CURRENT 0x00000001
#define D3DTA_TEXTURE 0x00000002

typedef enum _D3DSAMPLERSTATETYPE {
    D3DSAMP_ADDRESSU = 1,
    D3DSAMP_ADDRESSV = 2,
    D3DSAMP_ADDRESSW = 3,
    // Matters only where a coordinate uses D3DTADDRESS_BORDER.
    D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5,
    D3DSAMP_MINFILTER = 6,
    D3DSAMP_MIPFILTER = 7,
    D3DSAMP_FORCE_DWORD = 0x7fffffff
} D3DSAMPLERSTATETYPE;

typedef enum _D3DTEXTUREADDRESS {
    // For a coordinate of 1.25, WRAP samples at 0.25, MIRROR at 0.75, CLAMP repeats the edge texel
    // and BORDER returns the border colour.
    D3DTADDRESS_WRAP = 1,
    D3DTADDRESS_MIRROR = 2,
    D3DTADDRESS_CLAMP = 3,
    D3DTADDRESS_BORDER = 4,
    D3DTADDRESS_FORCE_DWORD = 0x7fffffff
} D3DTEXTUREADDRESS;

typedef enum _D3DTEXTUREFILTERTYPE {
    // Meant for D3DSAMP_MIPFILTER, where it turns mipmapping off and only the top level is
    // sampled.
    D3DTEXF_NONE = 0,
    D3DTEXF_POINT = 1,
    D3DTEXF_LINEAR = 2,
    D3DTEXF_FORCE_DWORD = 0x7fffffff
} D3DTEXTUREFILTERTYPE;

// Flexible vertex format bits. The stand-in draws D3DFVF_XYZRHW | D3DFVF_DIFFUSE
// | D3DFVF_TEX1 (0x144: float x, y, z, rhw; D3DCOLOR; float u, v; 28 bytes).
#define D3DFVF_XYZ 0x002
// Excludes D3DFVF_XYZ: the position is already in screen pixels, so no transform or lighting is
// applied to it.
#define D3DFVF_XYZRHW 0x004
#define D3DFVF_DIFFUSE 0x040
// One set of texture coordinates. Added to XYZRHW and DIFFUSE, the stride comes to 16 + 4 + 8 = 28
// bytes, and the vertex struct must keep that field order.
#define D3DFVF_TEX1 0x100

// These bits may be combined. Asking for depth or stencil without such a buffer attached makes
// Clear fail in Direct3D.
#define D3DCLEAR_TARGET 0x00000001L
#define D3DCLEAR_ZBUFFER 0x00000002L
#define D3DCLEAR_STENCIL 0x00000004L

// DISCARD gives up the old content, so the caller must write the whole locked area. READONLY is a
// promise not to write, which makes the two contradictory.
#define D3DLOCK_DISCARD 0x00002000L
#define D3DLOCK_READONLY 0x00000010L
#define D3DLOCK_NOSYSLOCK 0x00000800L

#define D3DPRESENTFLAG_LOCKABLE_BACKBUFFER 0x00000001
#define D3DPRESENT_RATE_DEFAULT 0x00000000
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000L
#define D3DPRESENT_INTERVAL_ONE 0x00000001L
// Presents without waiting for the vertical retrace. The value uses the top bit, so it needs an
// unsigned field such as PresentationInterval.
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000L

// CreateDevice expects exactly one of the three vertex-processing bits.
#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020L
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040L
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080L

// --- records ------------------------------------------------------------------
typedef struct _D3DPRESENT_PARAMETERS_ {
    // In a windowed device, a zero width or height takes the size of the window's client area;
    // full screen needs a size from a supported display mode.
    UINT BackBufferWidth;
    UINT BackBufferHeight;
    D3DFORMAT BackBufferFormat;
    UINT BackBufferCount;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    D3DSWAPEFFECT SwapEffect;
    HWND hDeviceWindow;
    BOOL Windowed;
    BOOL EnableAutoDepthStencil;
    // Read only when EnableAutoDepthStencil is true.
    D3DFORMAT AutoDepthStencilFormat;
    DWORD Flags;
    // Must be zero for a windowed device, which follows the desktop's rate.
    UINT FullScreen_RefreshRateInHz;
    UINT PresentationInterval;
} D3DPRESENT_PARAMETERS;

typedef struct _D3DSURFACE_DESC {
    D3DFORMAT Format;
    D3DRESOURCETYPE Type;
    DWORD Usage;
    D3DPOOL Pool;
    D3DMULTISAMPLE_TYPE MultiSampleType;
    DWORD MultiSampleQuality;
    UINT Width;
    UINT Height;
} D3DSURFACE_DESC;

typedef struct _D3DLOCKED_RECT {
    // Bytes from one row to the next, which may exceed the pixels' own size: three R8G8B8 pixels
    // fill 9 bytes, yet rows may lie 12 apart. Step rows by Pitch, never by width times pixel
    // size. With a partial lock, pBits points at the rectangle's top-left pixel.
    INT Pitch;
    void* pBits;
} D3DLOCKED_RECT;

typedef struct _D3DVIEWPORT9 {
    DWORD X;
    DWORD Y;
    DWORD Width;
    DWORD Height;
    // Depth range of the viewport, normally 0 to 1.
    float MinZ;
    float MaxZ;
} D3DVIEWPORT9;

typedef struct _D3DRECT {
    LONG x1;
    LONG y1;
    // The right and bottom edges are exclusive: x1 = 10 and x2 = 20 cover 10 columns, 10 to 19.
    LONG x2;
    LONG y2;
} D3DRECT;

typedef struct _D3DDISPLAYMODE {
    UINT Width;
    UINT Height;
    UINT RefreshRate;
    D3DFORMAT Format;
} D3DDISPLAYMODE;

// Left incomplete because only a pointer to it is passed, to Present.
typedef struct _RGNDATA RGNDATA;

// --- interfaces ---------------------------------------------------------------
struct IDirect3D9;
// Declared ahead because the interfaces name each other: Direct3D creates devices, and a device
// hands back its Direct3D object.
struct IDirect3DDevice9;
struct IDirect3DBaseTexture9;
struct IDirect3DTexture9;
struct IDirect3DSurface9;

// Callers reach these methods through the virtual table, whose slots follow declaration order.
// Adding or moving a method means rebuilding both the implementation and its callers.
struct IDirect3D9 {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
    virtual UINT STDMETHODCALLTYPE GetAdapterCount() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) = 0;
    // On success the caller owns one reference to the returned device. The parameters are not
    // const, since the call may fill in values that were left open.
    virtual HRESULT STDMETHODCALLTYPE CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow,
                                                   DWORD behaviorFlags, D3DPRESENT_PARAMETERS* presentationParameters,
                                                   IDirect3DDevice9** returnedDevice) = 0;

protected:
    // Protected and non-virtual, so that deleting through an interface pointer does not compile
    // and Release remains the way to let go. The other interfaces do the same.
    ~IDirect3D9() {}
};

struct IDirect3DDevice9 {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
    virtual HRESULT STDMETHODCALLTYPE TestCooperativeLevel() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDirect3D(IDirect3D9** direct3d) = 0;
    // Every default-pool resource, including references from GetBackBuffer, has to be released
    // first, or the call fails. Afterwards render, stage and sampler states are back at their
    // defaults and must be set again.
    virtual HRESULT STDMETHODCALLTYPE Reset(D3DPRESENT_PARAMETERS* presentationParameters) = 0;
    // Belongs after EndScene. Null rectangles mean the whole buffer and the whole client area; a
    // null window means the one from the presentation parameters.
    virtual HRESULT STDMETHODCALLTYPE Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                                              const RGNDATA* dirtyRegion) = 0;
    // Adds a reference to the surface, which the caller must release.
    virtual HRESULT STDMETHODCALLTYPE GetBackBuffer(UINT swapChain, UINT backBuffer, D3DBACKBUFFER_TYPE type,
                                                    IDirect3DSurface9** surface) = 0;
    // Zero levels asks for the full mipmap chain: 256 x 256 halves down to 1 x 1 in 9 levels. Pass
    // 1 for a texture without mipmaps.
    virtual HRESULT STDMETHODCALLTYPE CreateTexture(UINT width, UINT height, UINT levels, DWORD usage,
                                                    D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** texture,
                                                    HANDLE* sharedHandle) = 0;
    // The destination must be a system-memory surface of the same size and format; the copy
    // neither scales nor converts.
    virtual HRESULT STDMETHODCALLTYPE GetRenderTargetData(IDirect3DSurface9* renderTarget,
                                                          IDirect3DSurface9* destSurface) = 0;
    // In Direct3D, changing target 0 also resets the viewport to the full new target, so a custom
    // viewport must be set after this call.
    virtual HRESULT STDMETHODCALLTYPE SetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9* renderTarget) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRenderTarget(DWORD renderTargetIndex, IDirect3DSurface9** renderTarget) = 0;
    // Draw calls belong between BeginScene and EndScene, and the pairs do not nest.
    virtual HRESULT STDMETHODCALLTYPE BeginScene() = 0;
    virtual HRESULT STDMETHODCALLTYPE EndScene() = 0;
    // A count of 0 with null rectangles clears the whole viewport, not necessarily the whole
    // target.
    virtual HRESULT STDMETHODCALLTYPE Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                                            DWORD stencil) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetViewport(const D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetViewport(D3DVIEWPORT9* viewport) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) = 0;
    // Adds a reference when a texture is bound, and gives null when none is; forgetting the
    // Release leaks the texture.
    virtual HRESULT STDMETHODCALLTYPE GetTexture(DWORD stage, IDirect3DBaseTexture9** texture) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTexture(DWORD stage, IDirect3DBaseTexture9* texture) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                           DWORD* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type,
                                                           DWORD value) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value) = 0;
    // Reads the vertices from the caller's memory, so the buffer can be reused once the call
    // returns. A quad drawn as a strip passes a count of 2 and a stride of 28, and 4 x 28 = 112
    // bytes are read.
    virtual HRESULT STDMETHODCALLTYPE DrawPrimitiveUP(D3DPRIMITIVETYPE primitiveType, UINT primitiveCount,
                                                      const void* vertexStreamZeroData,
                                                      UINT vertexStreamZeroStride) = 0;
    // Must match the data and stride given to later draws, since the format alone tells where each
    // field lies.
    virtual HRESULT STDMETHODCALLTYPE SetFVF(DWORD fvf) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetFVF(DWORD* fvf) = 0;

protected:
    ~IDirect3DDevice9() {}
};

struct IDirect3DResource9 {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDevice(IDirect3DDevice9** device) = 0;
    virtual D3DRESOURCETYPE STDMETHODCALLTYPE GetType() = 0;

protected:
    ~IDirect3DResource9() {}
};

struct IDirect3DBaseTexture9 : public IDirect3DResource9 {
    virtual DWORD STDMETHODCALLTYPE GetLevelCount() = 0;

protected:
    ~IDirect3DBaseTexture9() {}
};

struct IDirect3DTexture9 : public IDirect3DBaseTexture9 {
    virtual HRESULT STDMETHODCALLTYPE GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
    // Adds a reference to the level's surface. It is a view of the texture's own pixels, not a
    // copy.
    virtual HRESULT STDMETHODCALLTYPE GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) = 0;
    // A null rectangle locks the whole level. Each successful lock needs its UnlockRect before the
    // texture is drawn with, and a level already locked cannot be locked again.
    virtual HRESULT STDMETHODCALLTYPE LockRect(UINT level, D3DLOCKED_RECT* lockedRect, const RECT* rect,
                                               DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRect(UINT level) = 0;

protected:
    ~IDirect3DTexture9() {}
};

struct IDirect3DSurface9 : public IDirect3DResource9 {
    virtual HRESULT STDMETHODCALLTYPE GetDesc(D3DSURFACE_DESC* desc) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnlockRect() = 0;
    // Only a lockable surface (the back buffer made with
    // D3DPRESENTFLAG_LOCKABLE_BACKBUFFER, system-memory levels) gives a DC.
    virtual HRESULT STDMETHODCALLTYPE GetDC(HDC* dc) = 0;
    // Takes back the DC from GetDC. Until then the surface cannot be locked or used for drawing by
    // the device.
    virtual HRESULT STDMETHODCALLTYPE ReleaseDC(HDC dc) = 0;

protected:
    ~IDirect3DSurface9() {}
};

// Plain pointers that hold no reference by themselves. Writing const before such a name makes the
// pointer constant, not the object.
typedef IDirect3D9* LPDIRECT3D9;
typedef IDirect3DDevice9* LPDIRECT3DDEVICE9;
typedef IDirect3DBaseTexture9* LPDIRECT3DBASETEXTURE9;
typedef IDirect3DTexture9* LPDIRECT3DTEXTURE9;
typedef IDirect3DSurface9* LPDIRECT3DSURFACE9;

// The Direct3D object, or null when `sdkVersion` is not one the stand-in knows
// (31 or 32) or when no display can be opened.
IDirect3D9* WINAPI Direct3DCreate9(UINT sdkVersion);

#endif

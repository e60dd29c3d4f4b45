// Renderer benchmarks on the Direct3D 9 stand-in (software rasterizer, 800 x
// 600 R5G6B5 back buffer), each beside SDL2's own software renderer drawing
// the same pictures into an RGB565 surface in the same run.
//
// The fixed workload (scene.h): frame F1 = clear; 300 opaque 64 x 64 tiles
// stored in the target's format; 8 blended 128 x 128 disc sprites, 32 of
// 16 x 16 and 200 glowing 32 x 32 effects (all with the normal alpha blend,
// which SDL2 draws faster than its additive one); 400 tinted 8 x 16 glyphs from an
// atlas; 200 lines; 50 blended 60 x 40 fills and 50 100 x 100 outlines.
// F2 = F1 with the sprites turned by 30 degrees and scaled 1.5x, and an
// 800 x 600 partly transparent layer blended over all. Each is drawn with
// POINT and with LINEAR sampling, straight on the device as a Direct3D 9
// program sends it (pre-transformed quads moved by -0.5 so that texels map
// to pixels), in interleaved trials; the counters give both medians and
// their ratio (stand-in / SDL2, below 1 is faster). The parts of the frame
// are measured the same way one by one.
//
// Below that, frames through the library's Graphics2D interfaces, beside
// SDL2 and a memcpy of the frame. The battle frame: a full-screen background
// (bilinear, as the game's whole-image draw makes every later draw), 500
// 32 x 32 alpha sprites, 50 rotated 64 x 64 images, a 64-gon fill, 40 strings
// of 20 characters (stand-in only: SDL has no text), then Present. Parts of
// it run alone too, and so does composing one sprite into an image.
//
// The battle scene: the full-screen background, 300 terrain tiles of 64 x 64
// (whole-image draws, overlapping), 8 avatars of 128 x 128 (source-rectangle
// draws, every other one mirrored), 32 turned 16 x 16 bullets, 300 grown and
// tinted 32 x 32 effects (half of them with the brightening blend), and a HUD
// (console image, minimap, translucent bars, 40 strings), then Present.
#include <benchmark/benchmark.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/scene.h"
#include "library/win32/dx9_font.h"
#include "library/win32/dx9_graphics.h"
#include "library/win32/dx9_graphics2d.h"

#if __has_include(<SDL2/SDL.h>)
#include <SDL2/SDL.h>
#define ZK_BENCH_SDL 1
#else
#define ZK_BENCH_SDL 0
#endif

namespace {

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSprites = 500, kRotated = 50, kStrings = 40;
constexpr int kTiles = 300, kAvatars = 8, kBullets = 32, kEffects = 300, kBars = 6;

// An invented handle value; no window is created here. Both the library's device and the raw
// Direct3D device below are given it.
HWND BenchWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x9000)); }

// Deterministic ARGB pictures shared by both renderers.
std::vector<uint32_t> Picture(int w, int h, uint32_t seed, bool holes) {
    // The generator's state wraps modulo 2^32, so a given size and seed yield the same pixels in
    // each run and for both renderers.
    std::vector<uint32_t> px((size_t)w * h);
    uint32_t s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            int dx = x - w / 2, dy = y - h / 2;
            // With holes, a 32 x 32 picture keeps the pixels whose squared distance from the
            // centre is below 256. Those above 128 get the half-transparent rim, which leaves an
            // opaque core of about 11 pixels radius.
            bool inside = !holes || dx * dx + dy * dy < (w / 2) * (h / 2);
            // Sprites: opaque centre, translucent rim, transparent corners.
            uint32_t alpha = !holes ? 0xFFu : inside ? ((dx * dx + dy * dy) * 4 > w * h / 2 ? 0x80u : 0xFFu) : 0u;
            // Colour comes from the upper 24 bits of the state, since the low bits of such a
            // generator repeat after short periods. Fully transparent pixels keep a random colour
            // too.
            px[(size_t)y * w + x] = (alpha << 24) | ((s >> 8) & 0xFFFFFF);
        }
    return px;
}

// Each renderer builds its own copy, and the fixed seed makes the copies equal. All the random
// lists draw from one sequence, so changing a count or the order of the loops moves everything
// generated after it.
struct Positions {
    std::vector<Point> sprites, rotated, tiles, avatars, bullets, effects;
    Positions() {
        uint32_t s = 7;
        auto next = [&](int bound) {
            s = s * 1103515245u + 12345u;
            // Yields 0 to bound - 1; the bound must be positive.
            return (int)((s >> 8) % (uint32_t)bound);
        };
        // Top-left corners: x runs from 0 to 767, so a 32 pixel sprite always lies wholly on the
        // screen.
        for (int i = 0; i < kSprites; ++i) sprites.push_back(Point(next(kWidth - 32), next(kHeight - 32)));
        // These are centres, not corners, and the added 32 keeps the unturned 64 x 64 box on the
        // screen. A turned one may still cross the edge, since its half diagonal is about 45
        // pixels.
        for (int i = 0; i < kRotated; ++i) rotated.push_back(Point(next(kWidth - 64) + 32, next(kHeight - 64) + 32));
        // Twenty tiles per row, 40 apart, in 15 rows, 36 apart. As tiles are 64 x 64 they overlap
        // their neighbours, and the last column, at x = 760, is cut by the right edge.
        for (int i = 0; i < kTiles; ++i) tiles.push_back(Point((i % 20) * 40, (i / 20) * 36));
        // Steps of 90 under a width of 128 make neighbouring avatars overlap by 38 columns where
        // their heights meet.
        for (int i = 0; i < kAvatars; ++i) avatars.push_back(Point(40 + i * 90, 300 + next(120)));
        for (int i = 0; i < kBullets; ++i) bullets.push_back(Point(next(kWidth - 32) + 16, next(kHeight - 32) + 16));
        for (int i = 0; i < kEffects; ++i) effects.push_back(Point(next(kWidth - 48), next(kHeight - 48)));
    }
};

// The library's side of the comparison: it owns the device, the pictures and the font, and offers
// each layer of a frame as a method. A frame is Begin, then layers from back to front, then End.
// Colour set through the Graphics2D stays in force, so layers that change it put white back for
// the next one.
class StandIn {
public:
    StandIn() : device(BenchWindow()) {
        // The device is initialized before anything else because the images and the font are
        // created from it.
        device.Initialize(kWidth, kHeight, 16, 1);
        // Sizes, seeds and the holes flag must stay equal to those in SdlSoftware, or the two
        // renderers would no longer draw the same pictures.
        background = Make(Picture(kWidth, kHeight, 1, false), kWidth, kHeight);
        sprite = Make(Picture(32, 32, 2, true), 32, 32);
        big = Make(Picture(64, 64, 3, true), 64, 64);
        tile = Make(Picture(64, 64, 4, true), 64, 64);
        avatar = Make(Picture(128, 128, 5, true), 128, 128);
        bullet = Make(Picture(16, 16, 6, true), 16, 16);
        effect = Make(Picture(32, 32, 7, true), 32, 32);
        console = Make(Picture(kWidth, 96, 8, false), kWidth, 96);
        minimap = Make(Picture(160, 80, 9, false), 160, 80);
        fonts = new DX9FontFactory(&device);
        font = fonts->CreateFont("Tahoma", 12, 0);
        // Points of an ellipse of radii 200 and 150 around (400, 300). The negative angle walks it
        // counterclockwise on the screen: i = 0 is (600, 300) and i = 16 is (400, 150), the top.
        for (int i = 0; i < 64; ++i)
            polygon.push_back(Point(400 + (int)(200 * cos(-i * 6.2831853 / 64)), 300 + (int)(150 * sin(-i * 6.2831853 / 64))));
    }
    // The font goes back to its factory before the factory is deleted, and the images go back to
    // the device while it still exists; the device member itself is destroyed only after this
    // body.
    ~StandIn() {
        fonts->ReleaseFont(font);
        delete fonts;
        device.ReleaseImage(background);
        device.ReleaseImage(sprite);
        device.ReleaseImage(big);
        for (Image* image : {tile, avatar, bullet, effect, console, minimap}) device.ReleaseImage(image);
    }
    // Copies row by row because the locked image's pitch may be larger than w * 4. The source must
    // hold w * h pixels of four bytes each. The caller gives the image back through
    // device.ReleaseImage.
    Image* Make(const std::vector<uint32_t>& px, int w, int h) {
        Image* image = device.CreateImage(w, h, 0, 0);
        Graphics* g = image->AcquireGraphics();
        void* bits;
        int lw, lh, pitch, code;
        g->Lock(&bits, &lw, &lh, &pitch, &code);
        for (int y = 0; y < h; ++y) memcpy((uint8*)bits + (size_t)y * pitch, &px[(size_t)y * w], (size_t)w * 4);
        g->Unlock();
        image->UnacquireGraphics();
        return image;
    }
    Graphics2D* Begin() { return device.GetGraphics()->AcquireGraphics2D(); }
    // Pairs with Begin. Flush and Present are part of it, so the benchmarks that use it time whole
    // presented frames and not just the recording of draws.
    void End() {
        device.GetGraphics()->UnacquireGraphics2D();
        device.Flush();
        device.Present();
    }
    void Background(Graphics2D* g) { g->DrawImage(background, Point(0, 0), 0); }
    void Sprites(Graphics2D* g) {
        for (const Point& p : positions.sprites) g->DrawImage(sprite, Rect(0, 0, 32, 32), p, 0);
    }
    // The pivot (32, 32) is the picture's middle and p is where it lands. Angles go up by 7 per
    // image, from 0 to 343, so that nearly every image takes a different slope through the source.
    void Rotated(Graphics2D* g) {
        int i = 0;
        for (const Point& p : positions.rotated) g->DrawRotateImage(big, Rect(0, 0, 64, 64), p, Point(32, 32), 7 * i++, 0);
    }
    // Four columns 190 apart, each string 14 pixels lower than the one before; the last starts at
    // (590, 566).
    void Texts(Graphics2D* g) {
        g->SetFont(font);
        for (int i = 0; i < kStrings; ++i) g->DrawString("Turn 12: 1234 damage", Point(20 + (i % 4) * 190, 20 + i * 14), 0x41);
    }
    // The colour is alpha 0x80 with red 0x20, green 0x80 and blue 0x40, the same as the vertices
    // of the SDL ring. White is restored afterwards so that later draws are not tinted.
    void Polygon(Graphics2D* g) {
        g->SetColorAlpha(0x80208040);
        g->FillPolygon(polygon.data(), (int)polygon.size());
        g->SetColor(0xFFFFFF);
    }

    void Tiles(Graphics2D* g) {
        for (const Point& p : positions.tiles) g->DrawImage(tile, p, 0);
    }
    // The last argument alternates between 0 and 1, which mirrors every second avatar, as the flip
    // flag does on the SDL side.
    void Avatars(Graphics2D* g) {
        int i = 0;
        for (const Point& p : positions.avatars) g->DrawImage(avatar, Rect(0, 0, 128, 128), p, i++ & 1);
    }
    // Turned about their middle in steps of 11, from 0 to 341 for the 32 bullets.
    void Bullets(Graphics2D* g) {
        int i = 0;
        for (const Point& p : positions.bullets)
            g->DrawRotateImage(bullet, Rect(0, 0, 16, 16), p, Point(8, 8), 11 * i++, 0);
    }
    // The index alone decides size, alpha and blend, so the mix is the same in every frame. Sizes
    // cycle from 32 to 47 and the alphas through four steps, and odd effects pass 8 as the last
    // argument where SDL uses additive blending.
    void Effects(Graphics2D* g) {
        int i = 0;
        for (const Point& p : positions.effects) {
            int grow = i % 16;
            // Only the alpha byte changes: 0xC0, 0xA0, 0x80 and 0x60 for i % 4 = 0 to 3. The
            // colour stays white, so the picture's own colours are kept.
            g->SetColorAlpha(0xC0FFFFFFu - (uint32)(i % 4) * 0x20000000u);
            g->DrawScaleRotateImage(effect, Rect(0, 0, 32, 32), Rect(p.x, p.y, 32 + grow, 32 + grow),
                                    Point((32 + grow) / 2, (32 + grow) / 2), 0, (i & 1) * 8);
            ++i;
        }
        g->SetColor(0xFFFFFF);
    }
    // The bars lie at y = 520, inside the console, which starts at y = 504, so the console must be
    // drawn first. The text comes last, after white is restored.
    void Hud(Graphics2D* g) {
        g->DrawImage(console, Point(0, kHeight - 96), 0);
        g->DrawImage(minimap, Point(kWidth - 170, 10), 0);
        g->SetColorAlpha(0x80FF4020);
        for (int i = 0; i < kBars; ++i) g->FillRect(Rect(20 + i * 120, kHeight - 80, 100, 12));
        g->SetColor(0xFFFFFF);
        Texts(g);
    }
    // Painter's order, the same as in SdlSoftware::Scene apart from the strings, which that one
    // leaves out. Reordering changes what each blend reads from the target.
    void Scene(Graphics2D* g) {
        Background(g);
        Tiles(g);
        Avatars(g);
        Bullets(g);
        Effects(g);
        Hud(g);
    }

    // Declared first, so it is destroyed last, after the other members.
    DX9GraphicsDevice device;
    Image *background, *sprite, *big;
    Image *tile, *avatar, *bullet, *effect, *console, *minimap;
    DX9FontFactory* fonts;
    Font* font;
    std::vector<Point> polygon;
    Positions positions;
};

StandIn& Shared() {
    static StandIn standIn;
    return standIn;
}

// The SDL counterpart is SdlSoftware::Frame, which has no strings; allow for the cost of
// BM_StandInTexts when setting the two side by side.
void BM_StandInBattleFrame(benchmark::State& state) {
    StandIn& s = Shared();
    for (auto _ : state) {
        Graphics2D* g = s.Begin();
        s.Background(g);
        s.Sprites(g);
        s.Rotated(g);
        s.Polygon(g);
        s.Texts(g);
        s.End();
    }
    // kIsRate divides the iteration count by the measured time, which gives frames per second.
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StandInBattleFrame)->Unit(benchmark::kMillisecond);

void BM_StandInBattleScene(benchmark::State& state) {
    StandIn& s = Shared();
    for (auto _ : state) {
        Graphics2D* g = s.Begin();
        s.Scene(g);
        s.End();
    }
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StandInBattleScene)->Unit(benchmark::kMillisecond);

// The scene's layers alone (the background's whole-image draw first, so that
// the filter is the game's LINEAR).
#define ZK_BENCH_LAYER(Layer)                           \
    void BM_StandInScene##Layer(benchmark::State& state) { \
        StandIn& s = Shared();                          \
        for (auto _ : state) {                          \
            Graphics2D* g = s.Begin();                  \
            s.Background(g);                            \
            s.Layer(g);                                 \
            s.End();                                    \
        }                                               \
    }                                                   \
    BENCHMARK(BM_StandInScene##Layer)->Unit(benchmark::kMillisecond);
// The argument is both the StandIn method to call and the end of the benchmark's name. Each result
// includes the background and the present, so take off BM_StandInBackground to get the layer's own
// cost.
ZK_BENCH_LAYER(Tiles)
ZK_BENCH_LAYER(Avatars)
ZK_BENCH_LAYER(Bullets)
ZK_BENCH_LAYER(Effects)
ZK_BENCH_LAYER(Hud)
#undef ZK_BENCH_LAYER

void BM_StandInBackground(benchmark::State& state) {
    // The baseline for the layers: one full-screen image and the present.
    StandIn& s = Shared();
    for (auto _ : state) {
        Graphics2D* g = s.Begin();
        s.Background(g);
        s.End();
    }
}
BENCHMARK(BM_StandInBackground)->Unit(benchmark::kMillisecond);

// Draws no background and clears nothing, so the sprites are blended over whatever earlier frames
// left in the target.
void BM_StandInSprites(benchmark::State& state) {
    StandIn& s = Shared();
    for (auto _ : state) {
        Graphics2D* g = s.Begin();
        s.Sprites(g);
        s.End();
    }
}
BENCHMARK(BM_StandInSprites)->Unit(benchmark::kMillisecond);

void BM_StandInRotated(benchmark::State& state) {
    StandIn& s = Shared();
    for (auto _ : state) {
        Graphics2D* g = s.Begin();
        s.Rotated(g);
        s.End();
    }
}
BENCHMARK(BM_StandInRotated)->Unit(benchmark::kMillisecond);

// Text and present only; the font is set again in each frame by Texts.
void BM_StandInTexts(benchmark::State& state) {
    StandIn& s = Shared();
    for (auto _ : state) {
        Graphics2D* g = s.Begin();
        s.Texts(g);
        s.End();
    }
}
BENCHMARK(BM_StandInTexts)->Unit(benchmark::kMillisecond);

// Composing one 64 x 64 sprite from four parts, as the avatars' frames are
// built at battle start: render target, copy-in, draws, read-back, copy.
void BM_StandInComposeSprite(benchmark::State& state) {
    StandIn& s = Shared();
    // The image is created once, outside the loop, so the time covers composing and not
    // allocating.
    Image* composed = s.device.CreateImage(64, 64, 0, 0);
    for (auto _ : state) {
        Graphics* target = composed->AcquireGraphics();
        Graphics2D* g = target->AcquireGraphics2D();
        // Clear uses the current colour, so alpha 0 makes the image fully transparent. White must
        // be set again before the draws, or they would be made with that same zero alpha.
        g->SetColorAlpha(0);
        g->Clear();
        g->SetColor(0xFFFFFF);
        // The two bits of i choose the quarter: (0, 0), (32, 0), (0, 32), (32, 32). i is also the
        // last argument, so each part is drawn with a different value from 0 to 3.
        for (int i = 0; i < 4; ++i) g->DrawImage(s.sprite, Rect(0, 0, 32, 32), Point((i & 1) * 32, (i >> 1) * 32), i);
        // Released in reverse order of acquiring: the 2D interface first, then the image's
        // graphics.
        target->UnacquireGraphics2D();
        composed->UnacquireGraphics();
    }
    s.device.ReleaseImage(composed);
}
BENCHMARK(BM_StandInComposeSprite)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
    // Two bytes per pixel as in the 16-bit back buffer, 960000 bytes in all. Filling both vectors
    // touches their memory before the loop.
    std::vector<uint8_t> from((size_t)kWidth * kHeight * 2, 1), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

#if ZK_BENCH_SDL
// SDL's counterpart to StandIn, with the same pictures, positions and layer order. The renderer
// draws into a 16-bit surface in memory, so no window is needed.
class SdlSoftware {
public:
    SdlSoftware() {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
        renderer = SDL_CreateSoftwareRenderer(target);
        // SDL reads this hint when a texture is created, so it has to be set before the first
        // Make.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        background = Make(Picture(kWidth, kHeight, 1, false), kWidth, kHeight);
        sprite = Make(Picture(32, 32, 2, true), 32, 32);
        big = Make(Picture(64, 64, 3, true), 64, 64);
        tile = Make(Picture(64, 64, 4, true), 64, 64);
        avatar = Make(Picture(128, 128, 5, true), 128, 128);
        bullet = Make(Picture(16, 16, 6, true), 16, 16);
        effect = Make(Picture(32, 32, 7, true), 32, 32);
        console = Make(Picture(kWidth, 96, 8, false), kWidth, 96);
        minimap = Make(Picture(160, 80, 9, false), 160, 80);
        for (int i = 0; i < 64; ++i) {
            SDL_Vertex v{};
            v.position.x = (float)(400 + (int)(200 * cos(-i * 6.2831853 / 64)));
            v.position.y = (float)(300 + (int)(150 * sin(-i * 6.2831853 / 64)));
            v.color = SDL_Color{0x20, 0x80, 0x40, 0x80};
            ring.push_back(v);
        }
        // SDL_RenderGeometry takes triangles, so the outline is cut into a fan around vertex 0:
        // (0, 1, 2), (0, 2, 3) and on to (0, 62, 63), 62 triangles in all. This works because the
        // ellipse is convex.
        for (int i = 1; i + 1 < 64; ++i) fan.insert(fan.end(), {0, i, i + 1});
    }
    // Textures belong to the renderer and the renderer draws into the surface, so they are torn
    // down in that order.
    ~SdlSoftware() {
        SDL_DestroyTexture(background);
        SDL_DestroyTexture(sprite);
        SDL_DestroyTexture(big);
        for (SDL_Texture* t : {tile, avatar, bullet, effect, console, minimap}) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    SDL_Texture* Make(const std::vector<uint32_t>& px, int w, int h) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }
    void Frame() {
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (const Point& p : positions.sprites) {
            SDL_Rect dst{p.x, p.y, 32, 32};
            SDL_RenderCopy(renderer, sprite, nullptr, &dst);
        }
        int i = 0;
        for (const Point& p : positions.rotated) {
            SDL_Rect dst{p.x - 32, p.y - 32, 64, 64};
            // SDL turns clockwise for positive angles, so the minus sign makes these turn
            // counterclockwise. The null centre means the middle of the destination, which is p,
            // as the box starts 32 pixels up and left of it.
            SDL_RenderCopyEx(renderer, big, nullptr, &dst, -7.0 * i++, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderGeometry(renderer, nullptr, ring.data(), (int)ring.size(), fan.data(), (int)fan.size());
        // SDL may queue the draws until now; presenting carries them out, so it has to stay inside
        // the timed frame.
        SDL_RenderPresent(renderer);
    }
    void Scene() {
        SDL_RenderCopy(renderer, background, nullptr, nullptr);
        for (const Point& p : positions.tiles) {
            SDL_Rect dst{p.x, p.y, 64, 64};
            SDL_RenderCopy(renderer, tile, nullptr, &dst);
        }
        int i = 0;
        for (const Point& p : positions.avatars) {
            SDL_Rect dst{p.x, p.y, 128, 128};
            SDL_RendererFlip flip = (i++ & 1) ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
            SDL_RenderCopyEx(renderer, avatar, nullptr, &dst, 0.0, nullptr, flip);
        }
        i = 0;
        for (const Point& p : positions.bullets) {
            SDL_Rect dst{p.x - 8, p.y - 8, 16, 16};
            SDL_RenderCopyEx(renderer, bullet, nullptr, &dst, -11.0 * i++, nullptr, SDL_FLIP_NONE);
        }
        i = 0;
        for (const Point& p : positions.effects) {
            int grow = i % 16;
            // Here p is the middle of the effect. With grow = 15 the size is 47 and the box starts
            // 23 pixels left of and above p.
            SDL_Rect dst{p.x - (32 + grow) / 2, p.y - (32 + grow) / 2, 32 + grow, 32 + grow};
            // Alpha and blend mode belong to the texture, which all the effects share, so both are
            // set anew before each copy. The values follow StandIn::Effects.
            SDL_SetTextureAlphaMod(effect, (Uint8)(0xC0 - (i % 4) * 0x20));
            SDL_SetTextureBlendMode(effect, (i & 1) ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, effect, nullptr, &dst);
            ++i;
        }
        SDL_Rect hud{0, kHeight - 96, kWidth, 96}, map{kWidth - 170, 10, 160, 80};
        SDL_RenderCopy(renderer, console, nullptr, &hud);
        SDL_RenderCopy(renderer, minimap, nullptr, &map);
        // SDL_RenderFillRect follows the renderer's blend mode, not a texture's, so blending has
        // to be switched on here for the bars to be translucent. The colour is that of
        // StandIn::Hud, split into bytes.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer, 0xFF, 0x40, 0x20, 0x80);
        for (int k = 0; k < kBars; ++k) {
            SDL_Rect bar{20 + k * 120, kHeight - 80, 100, 12};
            SDL_RenderFillRect(renderer, &bar);
        }
        SDL_RenderPresent(renderer);
    }

    SDL_Surface* target;
    SDL_Renderer* renderer;
    SDL_Texture *background, *sprite, *big;
    SDL_Texture *tile, *avatar, *bullet, *effect, *console, *minimap;
    std::vector<SDL_Vertex> ring;
    std::vector<int> fan;
    Positions positions;
};

void BM_SdlSoftwareBattleFrame(benchmark::State& state) {
    // A separate instance for each run of this function, built before the loop and so not timed.
    SdlSoftware s;
    for (auto _ : state) s.Frame();
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SdlSoftwareBattleFrame)->Unit(benchmark::kMillisecond);

void BM_SdlSoftwareBattleScene(benchmark::State& state) {
    SdlSoftware s;
    for (auto _ : state) s.Scene();
    state.counters["frames/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SdlSoftwareBattleScene)->Unit(benchmark::kMillisecond);
#endif

// --- the fixed workload: frames F1 and F2 ------------------------------------

#if ZK_BENCH_SDL
namespace workload {

// Parts of a frame, drawn in this order.
enum Part {
    // Each part is one bit, so a frame is a mask. Bits 0 to 9 also index the names in Label, so a
    // new part has to be added in both places. kTurned draws nothing itself; it only changes how
    // the three kinds of sprites are drawn.
    kClear = 1 << 0,
    kTiles = 1 << 1,
    kBigs = 1 << 2,
    kSmalls = 1 << 3,
    kEffects = 1 << 4,
    kGlyphs = 1 << 5,
    kLines = 1 << 6,
    kFills = 1 << 7,
    kOutlines = 1 << 8,
    kLayer = 1 << 9,  // F2 only
    kTurned = 1 << 10,  // F2: sprites turned by 30 degrees and scaled 1.5x
};
// The benchmark arguments show these masks as numbers: F1 is 511 and F2 is 2047.
constexpr int kF1 = kClear | kTiles | kBigs | kSmalls | kEffects | kGlyphs | kLines | kFills | kOutlines;
constexpr int kF2 = kF1 | kLayer | kTurned;
// SdlWorkload::Draw spells out the clear colour's bytes by hand, so a change here must be repeated
// there.
constexpr uint32_t kClearColour = 0xFF204060u, kGlyphTint = 0xFFFFD040u;
constexpr double kTurnDegrees = 30.0, kTurnScale = 1.5;

// Built on first use and never deleted, so references to it stay valid until the program exits.
// Both renderers read the same scene.
const Scene& TheScene() {
    static Scene* scene = [] {
        Scene* s = new Scene;
        s->build();
        return s;
    }();
    return *scene;
}

// Drops the low bits without rounding and ignores alpha: 0xFF204060 becomes 0x220C. Both sides
// convert their tiles through this, so they hold identical pixels.
uint16_t To565(uint32_t c) { return (uint16_t)(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F)); }

uint32_t NextPowerOfTwo(uint32_t n) {
    // A power of two comes back unchanged and 0 gives 1; 600 gives 1024. The argument must not
    // exceed 2^31, the largest power that fits.
    uint32_t v = 1;
    while (v < n) v <<= 1;
    return v;
}

// The workload on the stand-in's Direct3D 9 device, sent as a correct
// Direct3D 9 program sends 2D: pre-transformed quads whose corners sit half a
// pixel up and left of the pixel grid, the library's blend and stage states.
class D3DWorkload {
public:
    D3DWorkload() {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS pp{};
        pp.BackBufferWidth = kWidth;
        pp.BackBufferHeight = kHeight;
        pp.BackBufferFormat = D3DFMT_R5G6B5;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_FLIP;
        // Draw clears colour and depth together, and Direct3D refuses D3DCLEAR_ZBUFFER when no
        // depth surface is attached.
        pp.EnableAutoDepthStencil = TRUE;
        pp.AutoDepthStencilFormat = D3DFMT_D16;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        pp.hDeviceWindow = BenchWindow();
        d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, BenchWindow(), D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp,
                          &dev);
        const Scene& s = TheScene();
        // The 16-bit tiles have no alpha channel and sample as opaque, so they cover the target
        // although blending stays switched on.
        for (int k = 0; k < 4; ++k) tile[k] = Make(s.tile[k], D3DFMT_R5G6B5);
        for (int k = 0; k < 2; ++k) {
            big[k] = Make(s.big[k], D3DFMT_A8R8G8B8);
            small[k] = Make(s.small_[k], D3DFMT_A8R8G8B8);
            effect[k] = Make(s.effect[k], D3DFMT_A8R8G8B8);
        }
        layer = Make(s.layer, D3DFMT_A8R8G8B8);
        atlas = Make(s.atlas, D3DFMT_A8R8G8B8);
        // Must describe Vtx exactly: transformed position, diffuse colour, one pair of texture
        // coordinates.
        dev->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // Alpha is texture times vertex colour. By default the first stage would take the
        // texture's alpha alone and ignore the vertex's.
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        NormalBlend();
    }
    // Textures first, then the device that made them, then the Direct3D object.
    ~D3DWorkload() {
        for (Texture* t : {&tile[0], &tile[1], &tile[2], &tile[3], &big[0], &big[1], &small[0], &small[1], &effect[0],
                           &effect[1], &layer, &atlas})
            t->Release();
        dev->Release();
        d3d->Release();
    }
    // Each texture is the smallest power of two holding the picture, as the
    // library makes its images; the picture sits in its top-left corner.
    struct Texture {
        IDirect3DTexture9* texture = nullptr;
        // w and h are the picture's size, tw and th the texture's. Texture coordinates are divided
        // by tw and th, so an 800 pixel wide layer ends at u = 800 / 1024.
        int w = 0, h = 0, tw = 0, th = 0;
        void Release() { texture->Release(); }
    };
    Texture Make(const Tex& picture, D3DFORMAT format) {
        Texture t;
        t.w = picture.w;
        t.h = picture.h;
        t.tw = (int)NextPowerOfTwo((uint32_t)t.w);
        t.th = (int)NextPowerOfTwo((uint32_t)t.h);
        // Zero levels asks for a full mipmap chain, but only the top level is filled below. That
        // is enough because mipmap filtering is off by default and is not turned on here.
        dev->CreateTexture((UINT)t.tw, (UINT)t.th, 0, 0, format, D3DPOOL_MANAGED, &t.texture, nullptr);
        D3DLOCKED_RECT lr{};
        t.texture->LockRect(0, &lr, nullptr, 0);
        for (int y = 0; y < t.h; ++y) {
            // Rows are stepped by the locked pitch, which need not equal the texture's width in
            // bytes.
            uint8_t* row = (uint8_t*)lr.pBits + (size_t)y * lr.Pitch;
            for (int x = 0; x < t.w; ++x) {
                uint32_t c = picture.px[(size_t)y * t.w + x];
                if (format == D3DFMT_R5G6B5) {
                    uint16_t v = To565(c);
                    memcpy(row + x * 2, &v, 2);
                } else {
                    memcpy(row + x * 4, &c, 4);
                }
            }
        }
        t.texture->UnlockRect(0);
        return t;
    }
    // Result = source * alpha + target * (1 - alpha). It is set once in the constructor and holds
    // for every draw.
    void NormalBlend() {
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
    // Passed to the device as raw memory with sizeof(Vtx), 28 bytes, as the stride; order and
    // types have to stay in step with the vertex format set in the constructor.
    struct Vtx {
        float x, y, z, rhw;
        DWORD colour;
        float u, v;
    };
    // Source rectangle (sx, sy, sw, sh) of `t` onto the destination box
    // (x, y, w, h), turned by `degrees` (clockwise on the screen) about the
    // box's centre. A scaled or turned draw keeps its samples inside the
    // source: its texture rectangle is pulled in by half a texel under
    // LINEAR and by 1/64 texel under POINT.
    void Image(const Texture& t, int sx, int sy, int sw, int sh, double x, double y, double w, double h,
               double degrees, DWORD colour) {
        // At the same size and unturned, each pixel samples a texel's centre, so no inset is
        // needed and the copy is exact.
        bool exact = degrees == 0 && w == sw && h == sh;
        // Without it, LINEAR would mix in texels from outside the source at its edges. For a 32
        // pixel wide texture the range under LINEAR is 0.5 / 32 to 31.5 / 32, from the centre of
        // the first texel to that of the last.
        float inset = exact ? 0.0f : linear ? 0.5f : 1.0f / 64.0f;
        float uL = (sx + inset) / t.tw, uR = (sx + sw - inset) / t.tw;
        float vT = (sy + inset) / t.th, vB = (sy + sh - inset) / t.th;
        double cx = x + w / 2, cy = y + h / 2, a = degrees * 3.14159265358979 / 180.0;
        double ca = cos(a), sa = sin(a);
        // Corners as offsets from the centre, in the order bottom left, top left, bottom right,
        // top right, which is what a two-triangle strip needs. The texture coordinates below use
        // the same order.
        const double xs[4] = {-w / 2, -w / 2, w / 2, w / 2}, ys[4] = {h / 2, -h / 2, h / 2, -h / 2};
        const float us[4] = {uL, uL, uR, uR}, vs[4] = {vB, vT, vB, vT};
        Vtx q[4];
        for (int i = 0; i < 4; ++i) {
            // As y points down, this rotation is clockwise: at 90 degrees the corner offset (w/2,
            // 0) would go to (0, w/2), below the centre. The half pixel is taken off after
            // turning, so the shift stays the same at any angle.
            q[i] = {(float)(cx + xs[i] * ca - ys[i] * sa) - 0.5f, (float)(cy + xs[i] * sa + ys[i] * ca) - 0.5f, 0, 1,
                    colour, us[i], vs[i]};
        }
        dev->SetTexture(0, t.texture);
        dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(Vtx));
    }
    // textures is an array indexed by each draw's tex, so it must hold an entry for every value
    // used in the list.
    void Sprites(const Texture* textures, const std::vector<::Draw>& draws, bool turned) {
        for (const ::Draw& d : draws) {
            const Texture& t = textures[d.tex];
            if (!turned) {
                Image(t, 0, 0, t.w, t.h, d.x, d.y, t.w, t.h, 0, 0xFFFFFFFFu);
            } else {
                // Grows about the sprite's original centre: a 32 pixel effect becomes 48 wide and
                // starts 8 pixels further left and up.
                double w = t.w * kTurnScale, h = t.h * kTurnScale;
                Image(t, 0, 0, t.w, t.h, d.x + t.w / 2.0 - w / 2, d.y + t.h / 2.0 - h / 2, w, h, kTurnDegrees,
                      0xFFFFFFFFu);
            }
        }
    }
    // Takes whole coordinates without the half-pixel shift, because Direct3D 9 puts pixel centres
    // on whole numbers. Expects no texture to be bound.
    void Line(float x0, float y0, float x1, float y1, DWORD colour) {
        Vtx v[2] = {{x0, y0, 0, 1, colour, 0, 0}, {x1, y1, 0, 1, colour, 0, 0}};
        dev->DrawPrimitiveUP(D3DPT_LINELIST, 1, v, sizeof(Vtx));
    }
    void Draw(int parts, bool linearSampler) {
        const Scene& s = TheScene();
        // Kept in a member because Image needs it to choose the inset for scaled and turned draws.
        linear = linearSampler;
        DWORD filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
        // Both filters are set: the 1.5x sprites are magnified, while the minifying one covers any
        // draw that shrinks.
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        dev->BeginScene();
        if (parts & kClear) dev->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClearColour, 1.0f, 0);
        if (parts & kTiles)
            for (const ::Draw& d : s.tiles) Image(tile[d.tex], 0, 0, 64, 64, d.x, d.y, 64, 64, 0, 0xFFFFFFFFu);
        bool turned = (parts & kTurned) != 0;
        if (parts & kBigs) Sprites(big, s.bigs, turned);
        if (parts & kSmalls) Sprites(small, s.smalls, turned);
        if (parts & kEffects) Sprites(effect, s.effects, turned);
        if (parts & kGlyphs)
            for (const ::Draw& d : s.glyphs) Image(atlas, d.sx, d.sy, d.sw, d.sh, d.x, d.y, d.sw, d.sh, 0, kGlyphTint);
        // Lines, fills and outlines are plain colour, so the texture left by the last sprite or
        // glyph is unbound first.
        dev->SetTexture(0, nullptr);
        if (parts & kLines)
            for (const Scene::Line& l : s.lines) Line((float)l.x1, (float)l.y1, (float)l.x2, (float)l.y2, l.c);
        if (parts & kFills)
            for (const Scene::Rect& r : s.fills) {
                // Filled areas need the half-pixel shift like the images; with it the box covers
                // exactly r.w x r.h pixels.
                float x0 = (float)r.x - 0.5f, y0 = (float)r.y - 0.5f, x1 = x0 + r.w, y1 = y0 + r.h;
                Vtx q[4] = {{x0, y1, 0, 1, r.c, 0, 0}, {x0, y0, 0, 1, r.c, 0, 0}, {x1, y1, 0, 1, r.c, 0, 0},
                            {x1, y0, 0, 1, r.c, 0, 0}};
                dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, q, sizeof(Vtx));
            }
        if (parts & kOutlines)
            for (const Scene::Rect& r : s.outlines) {
                // The pixels x .. x + w - 1 and y .. y + h - 1, as SDL draws them.
                float x0 = (float)r.x, y0 = (float)r.y, x1 = (float)(r.x + r.w - 1), y1 = (float)(r.y + r.h - 1);
                // Five points make four joined segments; the first corner is repeated to close the
                // outline.
                Vtx strip[5] = {{x0, y0, 0, 1, r.c, 0, 0}, {x1, y0, 0, 1, r.c, 0, 0}, {x1, y1, 0, 1, r.c, 0, 0},
                                {x0, y1, 0, 1, r.c, 0, 0}, {x0, y0, 0, 1, r.c, 0, 0}};
                dev->DrawPrimitiveUP(D3DPT_LINESTRIP, 4, strip, sizeof(Vtx));
            }
        // Drawn last because it is blended over the finished frame.
        if (parts & kLayer) {
            Image(layer, 0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, 0, 0xFFFFFFFFu);
            dev->SetTexture(0, nullptr);
        }
        dev->EndScene();
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    Texture tile[4], big[2], small[2], effect[2], layer, atlas;
    bool linear = false;
};

// The same workload on SDL2's software renderer into an RGB565 surface.
class SdlWorkload {
public:
    SdlWorkload() {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
        renderer = SDL_CreateSoftwareRenderer(target);
        const Scene& s = TheScene();
        for (int k = 0; k < 4; ++k) tile[k] = Make565(s.tile[k]);
        for (int k = 0; k < 2; ++k) {
            big[k] = Make(s.big[k]);
            small[k] = Make(s.small_[k]);
            effect[k] = Make(s.effect[k]);
        }
        layer = Make(s.layer);
        atlas = Make(s.atlas);
        // The glyph tint is a property of the atlas texture here, set once, while the Direct3D
        // side puts it in each vertex. Only the colour is needed, since the tint's alpha is 0xFF.
        SDL_SetTextureColorMod(atlas, (kGlyphTint >> 16) & 0xFF, (kGlyphTint >> 8) & 0xFF, kGlyphTint & 0xFF);
    }
    ~SdlWorkload() {
        for (SDL_Texture* t : All()) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(target);
    }
    // Both the destructor and the choice of filter in Draw go through this list, so a new texture
    // has to be added here.
    std::vector<SDL_Texture*> All() {
        return {tile[0], tile[1], tile[2], tile[3], big[0], big[1], small[0], small[1], effect[0], effect[1], layer,
                atlas};
    }
    SDL_Texture* Make(const Tex& picture) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, picture.w, picture.h);
        SDL_UpdateTexture(t, nullptr, picture.px.data(), picture.w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        return t;
    }
    SDL_Texture* Make565(const Tex& picture) {
        std::vector<uint16_t> px(picture.px.size());
        for (size_t i = 0; i < px.size(); ++i) px[i] = To565(picture.px[i]);
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STATIC, picture.w, picture.h);
        SDL_UpdateTexture(t, nullptr, px.data(), picture.w * 2);
        // Tiles are opaque and already in the target's format, so with blending off SDL can copy
        // them straight across.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        return t;
    }
    void Sprites(SDL_Texture* const* textures, const std::vector<::Draw>& draws, int size, bool turned) {
        for (const ::Draw& d : draws) {
            if (!turned) {
                SDL_Rect dst{d.x, d.y, size, size};
                SDL_RenderCopy(renderer, textures[d.tex], nullptr, &dst);
            } else {
                // Gives the same box as the Direct3D side: size 32 grows to 48 and starts at d.x +
                // 16 - 24 = d.x - 8. SDL also turns clockwise for positive angles, so the angle
                // keeps its sign.
                int w = (int)(size * kTurnScale);
                SDL_Rect dst{d.x + size / 2 - w / 2, d.y + size / 2 - w / 2, w, w};
                SDL_RenderCopyEx(renderer, textures[d.tex], nullptr, &dst, kTurnDegrees, nullptr, SDL_FLIP_NONE);
            }
        }
    }
    void Draw(int parts, bool linear) {
        const Scene& s = TheScene();
        // The filter is a property of each texture, so it is set for all of them on every call;
        // this overrides whatever an earlier run, or the global hint set by SdlSoftware, left
        // behind.
        for (SDL_Texture* t : All()) SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        if (parts & kClear) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, 0x20, 0x40, 0x60, 0xFF);
            SDL_RenderClear(renderer);
        }
        if (parts & kTiles)
            for (const ::Draw& d : s.tiles) {
                SDL_Rect dst{d.x, d.y, 64, 64};
                SDL_RenderCopy(renderer, tile[d.tex], nullptr, &dst);
            }
        bool turned = (parts & kTurned) != 0;
        if (parts & kBigs) Sprites(big, s.bigs, 128, turned);
        if (parts & kSmalls) Sprites(small, s.smalls, 16, turned);
        if (parts & kEffects) Sprites(effect, s.effects, 32, turned);
        if (parts & kGlyphs)
            for (const ::Draw& d : s.glyphs) {
                SDL_Rect src{d.sx, d.sy, d.sw, d.sh}, dst{d.x, d.y, d.sw, d.sh};
                SDL_RenderCopy(renderer, atlas, &src, &dst);
            }
        // Lines and outlines overwrite the target; in this mode the alpha passed with their
        // colours has no effect.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        if (parts & kLines)
            for (const Scene::Line& l : s.lines) {
                SDL_SetRenderDrawColor(renderer, (l.c >> 16) & 0xFF, (l.c >> 8) & 0xFF, l.c & 0xFF, l.c >> 24);
                SDL_RenderDrawLine(renderer, l.x1, l.y1, l.x2, l.y2);
            }
        if (parts & kFills) {
            // Only the fills are blended, so the mode is switched back before the outlines.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
            for (const Scene::Rect& r : s.fills) {
                SDL_SetRenderDrawColor(renderer, (r.c >> 16) & 0xFF, (r.c >> 8) & 0xFF, r.c & 0xFF, r.c >> 24);
                SDL_Rect box{r.x, r.y, r.w, r.h};
                SDL_RenderFillRect(renderer, &box);
            }
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        }
        if (parts & kOutlines)
            for (const Scene::Rect& r : s.outlines) {
                SDL_SetRenderDrawColor(renderer, (r.c >> 16) & 0xFF, (r.c >> 8) & 0xFF, r.c & 0xFF, r.c >> 24);
                SDL_Rect box{r.x, r.y, r.w, r.h};
                SDL_RenderDrawRect(renderer, &box);
            }
        if (parts & kLayer) SDL_RenderCopy(renderer, layer, nullptr, nullptr);
        SDL_RenderFlush(renderer);  // the software renderer draws its queue here
    }

    SDL_Surface* target;
    SDL_Renderer* renderer;
    SDL_Texture *tile[4], *big[2], *small[2], *effect[2], *layer, *atlas;
};

// Built once and kept until the program exits, so the runs share one device and one set of
// textures, and no set-up falls into a trial.
D3DWorkload& StandInWorkload() {
    static D3DWorkload* w = new D3DWorkload;
    return *w;
}
SdlWorkload& SdlSide() {
    static SdlWorkload* w = new SdlWorkload;
    return *w;
}

// Takes a copy, so sorting leaves the caller's order alone. No trials give 0; an even count
// averages the middle two, which for 60 trials are the 30th and 31st.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0.0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Interleaved trials: each iteration draws the parts once on the stand-in
// and once on SDL2, alternating which goes first. The reported time is the
// stand-in's; the counters give both medians (ms) and their ratio.
void RunSideBySide(benchmark::State& state, int parts, bool linear) {
    D3DWorkload& d3d = StandInWorkload();
    SdlWorkload& sdl = SdlSide();
    using Clock = std::chrono::steady_clock;
    // Returns the seconds one call takes, on a clock that never steps backwards.
    auto time = [](auto&& draw) {
        Clock::time_point t0 = Clock::now();
        draw();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };
    // One warm-up frame each.
    d3d.Draw(parts, linear);
    // Both sides draw once untimed, so building the workloads and first touches of memory stay out
    // of the medians.
    sdl.Draw(parts, linear);
    std::vector<double> ours, theirs;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0, b = 0;
        if (oursFirst) {
            a = time([&] { d3d.Draw(parts, linear); });
            b = time([&] { sdl.Draw(parts, linear); });
        } else {
            b = time([&] { sdl.Draw(parts, linear); });
            a = time([&] { d3d.Draw(parts, linear); });
        }
        // Swapping the order spreads the effects of clock speed drift and of the caches left by
        // the other renderer over both sides.
        oursFirst = !oursFirst;
        ours.push_back(a);
        theirs.push_back(b);
        // Counts only because the benchmarks below use manual time; it takes seconds. The SDL half
        // of the iteration is thus left out of the reported time.
        state.SetIterationTime(a);
    }
    double mo = Median(ours), mt = Median(theirs);
    state.counters["standin_ms"] = mo * 1e3;
    state.counters["sdl2_ms"] = mt * 1e3;
    // The zero check avoids a division by zero when there were no trials.
    state.counters["ratio"] = mt > 0 ? mo / mt : 0.0;
}

// "F1 POINT", "tiles LINEAR", "turned effects POINT", ...
std::string Label(int parts, bool linear) {
    std::string name;
    if (parts == kF1) name = "F1";
    else if (parts == kF2) name = "F2";
    else {
        const char* names[] = {"clear", "tiles", "big sprites", "small sprites", "effects", "glyphs",
                               "lines", "fills", "outlines", "layer"};
        // kTurned lies beyond the ten named bits, so it becomes a prefix: kEffects | kTurned gives
        // "turned effects". Names are joined without a separator, so a mask should hold one part
        // unless it is F1 or F2.
        if (parts & kTurned) name = "turned ";
        for (int k = 0; k < 10; ++k)
            if (parts & (1 << k)) name += names[k];
    }
    return name + (linear ? " LINEAR" : " POINT");
}

// The first argument is the mask of parts, the second 0 for POINT and anything else for LINEAR.
void BM_Workload(benchmark::State& state) {
    RunSideBySide(state, (int)state.range(0), state.range(1) != 0);
    state.SetLabel(Label((int)state.range(0), state.range(1) != 0));
}
// Frames F1 and F2, POINT (0) and LINEAR (1).
BENCHMARK(BM_Workload)
    ->ArgNames({"parts", "linear"})
    ->Args({kF1, 0})
    ->Args({kF1, 1})
    ->Args({kF2, 0})
    ->Args({kF2, 1})
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);

// Apart from the clear itself no part clears the target, so blended parts mix with what earlier
// draws left there. The arguments below make 13 parts times 2 filters, 26 runs of 60 trials.
void BM_WorkloadPart(benchmark::State& state) {
    RunSideBySide(state, (int)state.range(0), state.range(1) != 0);
    state.SetLabel(Label((int)state.range(0), state.range(1) != 0));
}
// One part at a time (the turned sprites and the layer of F2 too).
BENCHMARK(BM_WorkloadPart)
    ->ArgNames({"part", "linear"})
    ->ArgsProduct({{kClear, kTiles, kBigs, kSmalls, kEffects, kGlyphs, kLines, kFills, kOutlines, kBigs | kTurned,
                    kSmalls | kTurned, kEffects | kTurned, kLayer},
                   {0, 1}})
    ->UseManualTime()
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond);

}  // namespace workload
#endif

}  // namespace

// The BENCHMARK lines register themselves before main starts, so the library's standard main is
// enough.
BENCHMARK_MAIN();

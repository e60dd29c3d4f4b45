// One battle frame through the Graphics2D interfaces on the Direct3D 9
// stand-in (800 x 600 R5G6B5 back buffer, software rasterizer), beside SDL2's
// own software renderer drawing the same pictures into an RGB565 surface, and
// a memcpy of the frame. The frame: a full-screen background (bilinear, as the
// game's whole-image draw makes every later draw), 500 32 x 32 alpha sprites,
// 50 rotated 64 x 64 images, a 64-gon fill, 40 strings of 20 characters
// (stand-in only: SDL has no text), then Present. Parts of it run alone too,
// and so does composing one sprite into an image.
//
// The battle scene: the full-screen background, 300 terrain tiles of 64 x 64
// (whole-image draws, overlapping), 8 avatars of 128 x 128 (source-rectangle
// draws, every other one mirrored), 32 turned 16 x 16 bullets, 300 grown and
// tinted 32 x 32 effects (half of them with the brightening blend), and a HUD
// (console image, minimap, translucent bars, 40 strings), then Present.
#include <benchmark/benchmark.h>
#include <math.h>
#include <string.h>

#include <vector>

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

HWND BenchWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x9000)); }

// Deterministic ARGB pictures shared by both renderers.
std::vector<uint32_t> Picture(int w, int h, uint32_t seed, bool holes) {
    std::vector<uint32_t> px((size_t)w * h);
    uint32_t s = seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            s = s * 1664525u + 1013904223u;
            int dx = x - w / 2, dy = y - h / 2;
            bool inside = !holes || dx * dx + dy * dy < (w / 2) * (h / 2);
            // Sprites: opaque centre, translucent rim, transparent corners.
            uint32_t alpha = !holes ? 0xFFu : inside ? ((dx * dx + dy * dy) * 4 > w * h / 2 ? 0x80u : 0xFFu) : 0u;
            px[(size_t)y * w + x] = (alpha << 24) | ((s >> 8) & 0xFFFFFF);
        }
    return px;
}

struct Positions {
    std::vector<Point> sprites, rotated, tiles, avatars, bullets, effects;
    Positions() {
        uint32_t s = 7;
        auto next = [&](int bound) {
            s = s * 1103515245u + 12345u;
            return (int)((s >> 8) % (uint32_t)bound);
        };
        for (int i = 0; i < kSprites; ++i) sprites.push_back(Point(next(kWidth - 32), next(kHeight - 32)));
        for (int i = 0; i < kRotated; ++i) rotated.push_back(Point(next(kWidth - 64) + 32, next(kHeight - 64) + 32));
        for (int i = 0; i < kTiles; ++i) tiles.push_back(Point((i % 20) * 40, (i / 20) * 36));
        for (int i = 0; i < kAvatars; ++i) avatars.push_back(Point(40 + i * 90, 300 + next(120)));
        for (int i = 0; i < kBullets; ++i) bullets.push_back(Point(next(kWidth - 32) + 16, next(kHeight - 32) + 16));
        for (int i = 0; i < kEffects; ++i) effects.push_back(Point(next(kWidth - 48), next(kHeight - 48)));
    }
};

class StandIn {
public:
    StandIn() : device(BenchWindow()) {
        device.Initialize(kWidth, kHeight, 16, 1);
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
        for (int i = 0; i < 64; ++i)
            polygon.push_back(Point(400 + (int)(200 * cos(-i * 6.2831853 / 64)), 300 + (int)(150 * sin(-i * 6.2831853 / 64))));
    }
    ~StandIn() {
        fonts->ReleaseFont(font);
        delete fonts;
        device.ReleaseImage(background);
        device.ReleaseImage(sprite);
        device.ReleaseImage(big);
        for (Image* image : {tile, avatar, bullet, effect, console, minimap}) device.ReleaseImage(image);
    }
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
    void End() {
        device.GetGraphics()->UnacquireGraphics2D();
        device.Flush();
        device.Present();
    }
    void Background(Graphics2D* g) { g->DrawImage(background, Point(0, 0), 0); }
    void Sprites(Graphics2D* g) {
        for (const Point& p : positions.sprites) g->DrawImage(sprite, Rect(0, 0, 32, 32), p, 0);
    }
    void Rotated(Graphics2D* g) {
        int i = 0;
        for (const Point& p : positions.rotated) g->DrawRotateImage(big, Rect(0, 0, 64, 64), p, Point(32, 32), 7 * i++, 0);
    }
    void Texts(Graphics2D* g) {
        g->SetFont(font);
        for (int i = 0; i < kStrings; ++i) g->DrawString("Turn 12: 1234 damage", Point(20 + (i % 4) * 190, 20 + i * 14), 0x41);
    }
    void Polygon(Graphics2D* g) {
        g->SetColorAlpha(0x80208040);
        g->FillPolygon(polygon.data(), (int)polygon.size());
        g->SetColor(0xFFFFFF);
    }

    void Tiles(Graphics2D* g) {
        for (const Point& p : positions.tiles) g->DrawImage(tile, p, 0);
    }
    void Avatars(Graphics2D* g) {
        int i = 0;
        for (const Point& p : positions.avatars) g->DrawImage(avatar, Rect(0, 0, 128, 128), p, i++ & 1);
    }
    void Bullets(Graphics2D* g) {
        int i = 0;
        for (const Point& p : positions.bullets)
            g->DrawRotateImage(bullet, Rect(0, 0, 16, 16), p, Point(8, 8), 11 * i++, 0);
    }
    void Effects(Graphics2D* g) {
        int i = 0;
        for (const Point& p : positions.effects) {
            int grow = i % 16;
            g->SetColorAlpha(0xC0FFFFFFu - (uint32)(i % 4) * 0x20000000u);
            g->DrawScaleRotateImage(effect, Rect(0, 0, 32, 32), Rect(p.x, p.y, 32 + grow, 32 + grow),
                                    Point((32 + grow) / 2, (32 + grow) / 2), 0, (i & 1) * 8);
            ++i;
        }
        g->SetColor(0xFFFFFF);
    }
    void Hud(Graphics2D* g) {
        g->DrawImage(console, Point(0, kHeight - 96), 0);
        g->DrawImage(minimap, Point(kWidth - 170, 10), 0);
        g->SetColorAlpha(0x80FF4020);
        for (int i = 0; i < kBars; ++i) g->FillRect(Rect(20 + i * 120, kHeight - 80, 100, 12));
        g->SetColor(0xFFFFFF);
        Texts(g);
    }
    void Scene(Graphics2D* g) {
        Background(g);
        Tiles(g);
        Avatars(g);
        Bullets(g);
        Effects(g);
        Hud(g);
    }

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
ZK_BENCH_LAYER(Tiles)
ZK_BENCH_LAYER(Avatars)
ZK_BENCH_LAYER(Bullets)
ZK_BENCH_LAYER(Effects)
ZK_BENCH_LAYER(Hud)
#undef ZK_BENCH_LAYER

void BM_StandInBackground(benchmark::State& state) {
    StandIn& s = Shared();
    for (auto _ : state) {
        Graphics2D* g = s.Begin();
        s.Background(g);
        s.End();
    }
}
BENCHMARK(BM_StandInBackground)->Unit(benchmark::kMillisecond);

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
    Image* composed = s.device.CreateImage(64, 64, 0, 0);
    for (auto _ : state) {
        Graphics* target = composed->AcquireGraphics();
        Graphics2D* g = target->AcquireGraphics2D();
        g->SetColorAlpha(0);
        g->Clear();
        g->SetColor(0xFFFFFF);
        for (int i = 0; i < 4; ++i) g->DrawImage(s.sprite, Rect(0, 0, 32, 32), Point((i & 1) * 32, (i >> 1) * 32), i);
        target->UnacquireGraphics2D();
        composed->UnacquireGraphics();
    }
    s.device.ReleaseImage(composed);
}
BENCHMARK(BM_StandInComposeSprite)->Unit(benchmark::kMicrosecond);

void BM_FrameMemcpy(benchmark::State& state) {
    std::vector<uint8_t> from((size_t)kWidth * kHeight * 2, 1), to(from.size());
    for (auto _ : state) {
        memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameMemcpy)->Unit(benchmark::kMicrosecond);

#if ZK_BENCH_SDL
class SdlSoftware {
public:
    SdlSoftware() {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 16, SDL_PIXELFORMAT_RGB565);
        renderer = SDL_CreateSoftwareRenderer(target);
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
        for (int i = 1; i + 1 < 64; ++i) fan.insert(fan.end(), {0, i, i + 1});
    }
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
            SDL_RenderCopyEx(renderer, big, nullptr, &dst, -7.0 * i++, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderGeometry(renderer, nullptr, ring.data(), (int)ring.size(), fan.data(), (int)fan.size());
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
            SDL_RenderCopyEx(renderer, avatar, nullptr, &dst, 0.0, nullptr, (i++ & 1) ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        i = 0;
        for (const Point& p : positions.bullets) {
            SDL_Rect dst{p.x - 8, p.y - 8, 16, 16};
            SDL_RenderCopyEx(renderer, bullet, nullptr, &dst, -11.0 * i++, nullptr, SDL_FLIP_NONE);
        }
        i = 0;
        for (const Point& p : positions.effects) {
            int grow = i % 16;
            SDL_Rect dst{p.x - (32 + grow) / 2, p.y - (32 + grow) / 2, 32 + grow, 32 + grow};
            SDL_SetTextureAlphaMod(effect, (Uint8)(0xC0 - (i % 4) * 0x20));
            SDL_SetTextureBlendMode(effect, (i & 1) ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
            SDL_RenderCopy(renderer, effect, nullptr, &dst);
            ++i;
        }
        SDL_Rect hud{0, kHeight - 96, kWidth, 96}, map{kWidth - 170, 10, 160, 80};
        SDL_RenderCopy(renderer, console, nullptr, &hud);
        SDL_RenderCopy(renderer, minimap, nullptr, &map);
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

}  // namespace

BENCHMARK_MAIN();

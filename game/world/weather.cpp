/*
 * Simulates and draws two kinds of falling particles that share one fade. Begin scatters the
 * particles; each Update then moves the fade one step, shifts the particles by a fixed fall plus
 * the wind and restarts those past the bottom edge; Draw turns the intensity into alpha and world
 * positions into screen positions. The particle counts stay 0 until Begin, so an earlier Update or
 * Draw handles no particles. The random generator is shared, so the number and order of draws here
 * affect whatever draws from it next.
 */
#include "game/world/weather.h"

#include "game/base/fix_math.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "library/error.h"
#include "library/geometry.h"
#include "library/graphics.h"
#include "library/random_generator.h"
#include "library/text.h"

static const chr kErrorFile[] = "weather";

namespace {

// A random x across the world and half a kilopixel either side, 1/256 pixel.
int32 DrawX(int32 worldWidth) {
    // For a width of 2000 the draw is 0..3023, which gives -512..2511 pixels. Holding it in 64
    // bits lets the difference go negative before it is scaled.
    int64 r = g_random->Next(static_cast<uint32>(worldWidth + 1024));
    return static_cast<int32>((r - 512) * 256);
}

// The start height draws from the same bound as x (the world's width).
int32 DrawY(int32 worldWidth) {
    int64 r = g_random->Next(static_cast<uint32>(worldWidth + 1024));
    return static_cast<int32>((r - 128) * 256);
}

// A particle that has fallen this low (1/256 pixel) starts again at the top.
int64 BottomEdge() { return (static_cast<int64>(g_engine->worldHeight) + 128) * 256; }

constexpr int32 kRestartY = -128;  // 1/256 pixel

uint32 White(int32 alpha) { return static_cast<uint32>(alpha) << 24 | 0xFFFFFFu; }

}  // namespace

int ParticleWeather::Status() {
    // Values 1..27 count as changing whether the fade is rising or falling, so `on` is not
    // consulted.
    if (intensity >= kFullIntensity) return kOn;
    if (intensity <= 0) return kOff;
    return kChanging;
}

void ParticleWeather::Fade() {
    if (on != 0) {
        if (intensity < kFullIntensity) ++intensity;
    } else if (intensity > 0) {
        --intensity;
    }
}

SpriteWeather::SpriteWeather(const chr* file) {
    for (Particle& p : particles) p = Particle{0, 0, 0};
    DataReader* reader = OpenDataFile(file);
    ScopedDataFile closer(reader);
    uint32 frameCount = reader->ReadU16();
    reader->RequireValues(frameCount);
    frames.resize(frameCount);
    for (uint32 i = 0; i < frameCount; ++i) frames[i] = reader->ReadImage(kImageGroup, -1);
    uint32 length = reader->ReadU16();
    reader->RequireValues(length);
    sequence.resize(length);
    for (uint32 i = 0; i < length; ++i) {
        uint32 frame = reader->ReadU16();
        // Checked once here, so that Draw can index the frames by a sequence entry without testing
        // it.
        if (frame >= frameCount) ZK_THROW_INVALID_DATA(file);
        sequence[i] = static_cast<int32>(frame);
    }
}

void SpriteWeather::Begin() {
    particleCount = kParticles;
    // Starts at 1 because Status reports 0 as kOff, which WeatherController takes for a finished
    // fade-out.
    intensity = 1;
    on = 1;
    int32 width = g_engine->worldWidth;
    uint32 length = static_cast<uint32>(sequence.size());
    for (Particle& p : particles) {
        p.x = DrawX(width);
        p.y = DrawY(width);
        // The draw is made even for an empty sequence, so later draws keep their order.
        p.position = static_cast<int32>(g_random->Next(length));
    }
}

void SpriteWeather::Update() {
    Fade();
    int32 wind = g_engine->wind;
    int32 width = g_engine->worldWidth;
    int32 length = static_cast<int32>(sequence.size());
    for (int32 i = 0; i < particleCount; ++i) {
        Particle& p = particles[i];
        p.y += 768;  // 3 pixels per frame
        p.x += wind * 4;
        // With 5 entries, position 4 wraps to 0. The length test keeps an empty sequence from
        // dividing by zero.
        p.position = length > 0 ? (p.position + 1) % length : 0;
        if (p.y >= BottomEdge()) {
            p.x = DrawX(width);
            p.y = kRestartY;
        }
    }
}

void SpriteWeather::Draw(Graphics* g, int layer) {
    if (layer != 0) return;
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    // Alpha runs from 9 at intensity 1 to 252 at 28, so the sprites stop just short of opaque.
    if (intensity >= 0) g2->SetColorAlpha(White(intensity * 9));
    int32 offsetX = g_engine->viewX - g_engine->cameraX;
    int32 offsetY = g_engine->viewY - g_engine->cameraY;
    if (!sequence.empty()) {
        for (int32 i = 0; i < particleCount; ++i) {
            const Particle& p = particles[i];
            Image* image = frames[sequence[p.position]];
            // Skips this particle only; returning here would leave the context acquired.
            if (image == nullptr) continue;
            Point at(p.x / 256 - image->GetWidth() / 2 + offsetX, p.y / 256 - image->GetHeight() / 2 + offsetY);
            g2->DrawImage(image, at, 0);
        }
    }
    g->UnacquireGraphics2D();
}

void RainWeather::Begin() {
    dropCount = kDrops;
    intensity = 1;
    on = 1;
    int32 width = g_engine->worldWidth;
    for (Drop& d : drops) {
        d.x = DrawX(width);
        d.y = DrawY(width);
    }
}

void RainWeather::Update() {
    Fade();
    int32 wind = g_engine->wind;
    int32 width = g_engine->worldWidth;
    for (int32 i = 0; i < dropCount; ++i) {
        Drop& d = drops[i];
        d.x += wind * 16;
        d.y += 3072;  // 12 pixels per frame
        if (d.y >= BottomEdge()) {
            d.x = DrawX(width);
            d.y = kRestartY;
        }
    }
}

void RainWeather::Draw(Graphics* g, int layer) {
    if (layer != 1) return;
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    g2->SetColorAlpha(White(intensity * 4));
    // Update moves a drop wind * 16 across and 3072 down; wind * 4 to 768 is the same ratio, so
    // each line lies along its drop's path. A change to either speed there must be matched here.
    int32 direction = FixMath::Atan2(g_engine->wind * 4, 768);  // the drops' motion
    int32 dx = FixMath::Cos(direction) * kLength / 65536;
    int32 dy = FixMath::NegSin(direction) * kLength / 65536;
    int32 offsetX = g_engine->viewX - g_engine->cameraX;
    int32 offsetY = g_engine->viewY - g_engine->cameraY;
    for (int32 i = 0; i < dropCount; ++i) {
        Point from(drops[i].x / 256 + offsetX, drops[i].y / 256 + offsetY);
        g2->DrawLine(from, Point(from.x + dx, from.y + dy));
    }
    g->UnacquireGraphics2D();
}

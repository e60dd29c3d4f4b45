/*
 * Moves and draws two table-driven sprite effects. Each update adds to a velocity in 1/256 pixel
 * and then moves a whole-pixel position; one effect draws a single sprite there, the other stores
 * the position in a ring and draws the stored points. Create loads the factory's table first and
 * the effect keeps a pointer to it, so the factory must outlive its effects.
 */
#include "game/effects/effect_drift.h"

#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "game/effects/effect_manager.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "effect";

DriftEffect::DriftEffect(const EffectTable* t, const EffectParams* params) : table(t), x(params->x), y(params->y) {}

void DriftEffect::Update() {
    if (tick >= table->SequenceLength()) return;
    const std::vector<int32>& p = table->params;
    if (p[4] != 0) vx += g_engine->wind / 2;
    // Widened to 64 bits before the sign changes, because negating the smallest int32 would
    // overflow.
    int64 accel = p[6] != 0 ? -static_cast<int64>(p[5]) : p[5];
    vy = WrapAdd(vy, static_cast<int32>(accel * 256 / 2));
    // Division truncates towards zero: a speed of 255 or -255 moves nothing, 384 moves one pixel.
    x += vx / 256;
    y += vy / 256;
    ++tick;
}

void DriftEffect::Draw(Graphics* g) {
    if (tick >= table->SequenceLength()) return;
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    const std::vector<int32>& p = table->params;
    g2->SetColorAlpha(static_cast<uint32>(p[0]) - static_cast<uint32>(p[1]) * static_cast<uint32>(tick));
    DrawEffectSprite(g2, table->frames[table->sequence[tick]].image, x, y, WrapAdd(p[2], WrapMul(p[3], tick)));
    g->UnacquireGraphics2D();
}

Effect* DriftEffectFactory::Create(const EffectParams* params) {
    Load();
    return new DriftEffect(&data, params);
}

TrailEffect::TrailEffect(const EffectTable* t, const EffectParams* params) : table(t), x(params->x), y(params->y) {
    for (int i = 0; i < kRingSize; ++i) ringX[i] = ringY[i] = 0;
}

void TrailEffect::Update() {
    if (!IsAlive()) return;
    const std::vector<int32>& p = table->params;
    vx += g_engine->wind / 2;
    vy = WrapAdd(vy, static_cast<int32>(static_cast<int64>(p[4]) * 256 / 2));
    x += vx / 256;
    y += vy / 256;
    // head == tail means empty, so one slot stays free. With head 0 and tail 15, head moves to 1
    // before slot 15 is written.
    if ((tail + 1) % kRingSize == head) head = (head + 1) % kRingSize;  // drop the oldest
    ringX[tail] = x;
    ringY[tail] = y;
    tail = (tail + 1) % kRingSize;
    ++tick;
}

void TrailEffect::Draw(Graphics* g) {
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    const std::vector<int32>& p = table->params;
    int32 length = table->SequenceLength();
    int32 older = PointCount() - 1;  // every point but the newest
    uint32 colour = static_cast<uint32>(p[0]);
    int32 i = 0;
    for (int32 k = 0; k < older; ++k) {
        // tail is the next free slot and tail - 1 the newest point. Adding two ring sizes keeps
        // the left side of % positive: tail 0 and k 13 give 17, slot 1.
        int32 at = (tail - 2 - k + 2 * kRingSize) % kRingSize;
        g2->SetColorAlpha(colour);
        DrawEffectSprite(g2, table->frames[table->sequence[i]].image, ringX[at], ringY[at],
                         WrapAdd(p[2], WrapMul(p[3], i)));
        colour -= static_cast<uint32>(p[1]);
        // A trail longer than the sequence repeats its last entry: length 3 gives 0, 1, 2, 2. Size
        // growth stops with it, but the colour keeps stepping.
        if (i < length - 1) ++i;
    }
    g->UnacquireGraphics2D();
}

void TrailEffectFactory::Check() {
    if (data.SequenceLength() < 1) ZK_THROW_INVALID_DATA(TableName());
}

Effect* TrailEffectFactory::Create(const EffectParams* params) {
    Load();
    return new TrailEffect(&data, params);
}

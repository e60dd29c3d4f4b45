/*
 * Reads a kind table and draws sprites at world positions. The reader checks each count before
 * sizing a vector by it and each sequence entry against the frame count, so effects can index
 * frames through the sequence without another check.
 */
#include "game/effects/effect_table.h"

#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "library/error.h"
#include "library/geometry.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "effect";

int32 EffectTable::FrameWidth(int32 frame) const {
    if (frame < 0 || frame >= FrameCount() || frames[frame].image == nullptr) return 0;
    return frames[frame].image->GetWidth();
}

int32 EffectTable::FrameHeight(int32 frame) const {
    if (frame < 0 || frame >= FrameCount() || frames[frame].image == nullptr) return 0;
    return frames[frame].image->GetHeight();
}

void ReadEffectTable(DataReader* reader, const chr* table, int minParams, EffectTable* out) {
    uint32 frameCount = reader->ReadU16();
    // A frame is at least three values: image, dx, dy.
    reader->RequireValues(static_cast<uint64>(frameCount) * 3);
    out->frames.resize(frameCount);
    for (uint32 i = 0; i < frameCount; ++i) {
        EffectFrame& frame = out->frames[i];
        frame.image = reader->ReadImage(kEffectImageGroup, -1);
        frame.dx = reader->ReadS16();
        frame.dy = reader->ReadS16();
    }
    uint32 length = reader->ReadU16();
    reader->RequireValues(length);
    out->sequence.resize(length);
    for (uint32 i = 0; i < length; ++i) {
        uint32 frame = reader->ReadU16();
        // With no frames every entry is refused, so only an empty sequence passes.
        if (frame >= frameCount) ZK_THROW_INVALID_DATA(table);
        out->sequence[i] = static_cast<int32>(frame);
    }
    uint32 paramCount = reader->ReadU16();
    // The kinds index their parameters without a bounds check and rely on this minimum.
    if (paramCount < static_cast<uint32>(minParams)) ZK_THROW_INVALID_DATA(table);
    reader->RequireValues(paramCount);
    out->params.resize(paramCount);
    for (uint32 i = 0; i < paramCount; ++i) {
        // The first two are colour values that may use the top bit; the cast keeps their 32 bits,
        // and drawing casts them back to uint32.
        out->params[i] = i < 2 ? static_cast<int32>(reader->ReadU32()) : reader->ReadS32();
    }
}

void DrawEffectSprite(Graphics2D* g, Image* image, int x, int y, int grow) {
    if (image == nullptr) return;
    int w = image->GetWidth();
    int h = image->GetHeight();
    Rect source(0, 0, w, h);
    int32 width = WrapAdd(w, grow);
    int32 height = WrapAdd(h, grow);
    // World to screen: x 500 with viewX 10 and cameraX 300 gives 210.
    Rect destination(x + g_engine->viewX - g_engine->cameraX, y + g_engine->viewY - g_engine->cameraY, width, height);
    // Half the grown size, so growth spreads to both sides: width 20 grown by 6 has its pivot at
    // 13.
    Point pivot(width / 2, height / 2);
    g->DrawScaleRotateImage(image, source, destination, pivot, 0, 0);
}

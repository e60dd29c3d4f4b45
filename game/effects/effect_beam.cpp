/*
 * Drops a beam's head from above the view to its target and fills the column behind it with
 * sprites. Update and Draw depend on each other: Update advances step, Draw turns step into the
 * current frame, and the next Update moves the head by that frame's dy.
 */
#include "game/effects/effect_beam.h"

#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "game/effects/effect_manager.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "effect";

BeamEffect::BeamEffect(const EffectTable* t, const EffectParams* params) : table(t), x(params->x) {
    // Begins above the camera's top edge by one full piece: camera 500 and dy 16 give 468.
    startY = g_engine->cameraY - 2 * table->frames[0].dy;
    headY = startY;
    targetY = params->y + g_engine->viewY;
}

void BeamEffect::Update() {
    if (IsAlive()) {
        headY += 2 * table->frames[frame].dy;
        // Once it reaches the target the head stays there until the lifetime runs out.
        if (headY > targetY) headY = targetY;
        step = (step + 1) % table->SequenceLength();
    }
    ++tick;
}

void BeamEffect::Draw(Graphics* g) {
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    const std::vector<int32>& p = table->params;
    int32 cursor = startY;
    // Each piece moves the cursor down by at least 2 (every dy is above 0).
    while (cursor < headY) {
        const EffectFrame& piece = table->frames[frame];
        cursor += 2 * piece.dy;
        // The last piece is pulled up to end at the head, so it overlaps the piece before it.
        if (cursor > headY) cursor = headY;
        g2->SetColorAlpha(static_cast<uint32>(p[0]));
        DrawEffectSprite(g2, piece.image, x, cursor - piece.dy, p[2]);
        // step does not change in this loop, so the first piece shows the frame left by the
        // previous Draw and later ones the new frame. step is below the sequence length and the
        // remainder is never larger than step, so the index stays inside the sequence.
        frame = table->sequence[step % table->FrameCount()];
    }
    g->UnacquireGraphics2D();
}

void BeamEffectFactory::Check() {
    // The constructor reads frames[0], and Update and Draw take remainders by these counts, so
    // neither may be 0.
    if (data.FrameCount() < 1 || data.SequenceLength() < 1) ZK_THROW_INVALID_DATA(TableName());
    for (const EffectFrame& frame : data.frames) {
        if (frame.dy <= 0) ZK_THROW_INVALID_DATA(TableName());
    }
}

Effect* BeamEffectFactory::Create(const EffectParams* params) {
    Load();
    return new BeamEffect(&data, params);
}

#include "game/effects/effect_number.h"

#include "game/data/data_reader.h"
#include "game/effects/effect_manager.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "effect";

NumberEffect::NumberEffect(const EffectTable* table, const EffectParams* params)
    : frames(table), text(nullptr, 64, 32) {
    for (int i = 0; i < kParamCount; ++i) p[i] = table->params[i];
    anchorX = params->x;
    int32 value = params->value;
    int32 v = value;
    if (p[6] != 0 && p[7] != 0) {
        // Start p6 steps nearer to zero and count back out to the value.
        v = static_cast<int32>(value < 0 ? static_cast<int64>(value) + p[6] : static_cast<int64>(value) - p[6]);
        // A start across zero, or a zero (which would count away from
        // itself), shows the value as it is.
        if ((value > 0 && v < 0) || (value < 0 && v > 0) || value == 0) {
            v = value;
            p[7] = 0;
        }
    }
    shown = v;
    target = value;
    SetText();
    anchorY = params->y - frames->FrameHeight(0);
    drawX = 0;
    drawY = anchorY;
    Place();
}

void NumberEffect::SetText() {
    text = "";
    text.AppendInt(shown);
}

// Centres the text on the anchor, each glyph as wide as frame 0 plus the
// spacing and the growth.
void NumberEffect::Place() {
    int64 width = static_cast<int64>(frames->FrameWidth(0)) + p[2] + growth;
    drawX = static_cast<int32>(anchorX - width * text.Length() / 2);
    drawY = WrapAdd(anchorY, -growth);
}

void NumberEffect::Update() {
    if (tick >= p[8]) {
        ++tick;
        return;
    }
    if (tick < p[6]) {
        if (p[7] != 0) {
            // Away from zero towards the value (a start at 0 has no sign).
            shown = target < 0 ? shown - 1 : shown + 1;
            SetText();
        }
        ++tick;
        return;
    }
    if (p[4] == 0) {
        int64 interval = (static_cast<int64>(p[8]) - p[6]) / 6;  // not 0: checked at load
        if (tick % interval == 0) growth = WrapAdd(growth, p[3]);
        anchorY = WrapAdd(anchorY, p[5]);
    } else {
        int32 r = tick % p[4];
        if (r == 0) riseSpeed = WrapAdd(riseSpeed, p[5]);
        anchorY = WrapAdd(anchorY, riseSpeed);
        if (r == 0) growth = WrapAdd(growth, p[3]);
    }
    p[0] = static_cast<int32>(static_cast<uint32>(p[0]) - static_cast<uint32>(p[1]));
    Place();
    ++tick;
}

static int GlyphFrame(chr c) {
    if (c >= '0' && c <= '9') return c - '0';
    switch (c) {
        case '+':
            return 10;
        case '-':
            return 11;
        case '%':
            return 12;
        case ',':
            return 13;
        case '.':
            return 14;
    }
    return -1;
}

void NumberEffect::Draw(Graphics* g) {
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    g2->SetColorAlpha(static_cast<uint32>(p[0]));
    int32 pen = drawX;
    int32 grow = WrapAdd(growth, p[2]);
    for (const chr* c = text.Text(); *c != 0; ++c) {
        int frame = GlyphFrame(*c);
        // A table without this glyph's frame shows nothing for it.
        if (frame < 0 || frame >= frames->FrameCount() || frames->frames[frame].image == nullptr) continue;
        Image* image = frames->frames[frame].image;
        DrawEffectSprite(g2, image, pen, drawY, grow);
        pen = WrapAdd(pen, WrapAdd(image->GetWidth(), grow));
    }
    g->UnacquireGraphics2D();
}

void NumberEffectFactory::Check() {
    if (data.FrameCount() < 1) ZK_THROW_INVALID_DATA(TableName());
    const std::vector<int32>& p = data.params;
    if (p[4] == 0 && (static_cast<int64>(p[8]) - p[6]) / 6 == 0) ZK_THROW_INVALID_DATA(TableName());
}

Effect* NumberEffectFactory::Create(const EffectParams* params) {
    Load();
    return new NumberEffect(&data, params);
}

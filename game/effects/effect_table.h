// The data a kind table holds for one effect catalogue row, its reader and
// its checks, and the one way every effect sprite is drawn.
//
// Kind table: u16 frame count F; F frames {image, s16 dx, s16 dy}; u16
// sequence length S; S u16 frame indices; u16 parameter count P; P
// parameters (0 and 1 as u32, the rest as s32).
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_TABLE_H
#define ZARKEL_GAME_EFFECTS_EFFECT_TABLE_H

#include <vector>

#include "game/effects/effect.h"
#include "library/text.h"
#include "library/types.h"

class DataReader;

// Sums and products of table values wrap round in 32 bits (as the colours
// do) instead of overflowing: a table may hold any s32.
inline int32 WrapAdd(int32 a, int32 b) { return static_cast<int32>(static_cast<uint32>(a) + static_cast<uint32>(b)); }
inline int32 WrapMul(int32 a, int32 b) { return static_cast<int32>(static_cast<uint32>(a) * static_cast<uint32>(b)); }

// The image group of every effect picture.
constexpr int kEffectImageGroup = 5;

struct EffectTable {
    std::vector<EffectFrame> frames;
    std::vector<int32> sequence;  // frame indices, each below the frame count
    std::vector<int32> params;

    int32 FrameCount() const { return static_cast<int32>(frames.size()); }
    int32 SequenceLength() const { return static_cast<int32>(sequence.size()); }
    // Width and height of a frame's image; 0 for a missing image.
    int32 FrameWidth(int32 frame) const;
    int32 FrameHeight(int32 frame) const;
};

// Reads items 1-6 of a kind table from `reader`. Refuses, with
// "Invalid data (<table>)", counts the rest of the table cannot hold, a
// sequence entry at or beyond the frame count, and fewer than
// `minParams` parameters.
void ReadEffectTable(DataReader* reader, const chr* table, int minParams, EffectTable* out);

// Draws `image` centred on the world point (x, y), grown by `grow` pixels in
// width and height, in the context's current colour. A null image draws
// nothing.
void DrawEffectSprite(Graphics2D* g, Image* image, int x, int y, int grow);

#endif

// Writers of effect tables for the tests, in the loaders' read order.
#ifndef ZARKEL_TESTS_EFFECTS_EFFECT_TABLES_H
#define ZARKEL_TESTS_EFFECTS_EFFECT_TABLES_H

#include <string>
#include <utility>
#include <vector>

#include "game/effects/effects/battle_fixture.h"

struct FrameShape {
    int width, height, dx, dy;
};

struct KindTable {
    std::vector<FrameShape> frames;
    std::vector<int> sequence;
    std::vector<int64_t> params;
};

// Items 1-6 of a kind table; images embedded (binary) or named (text).
inline void WriteKind(DataWriter& w, const KindTable& t) {
    w.U16(static_cast<uint16_t>(t.frames.size()));
    for (const FrameShape& f : t.frames) {
        DataPicture picture = SolidPicture(f.width, f.height);
        w.Image(&picture, "effect/frame");
        w.S16(static_cast<int16_t>(f.dx));
        w.S16(static_cast<int16_t>(f.dy));
    }
    w.U16(static_cast<uint16_t>(t.sequence.size()));
    for (int s : t.sequence) w.U16(static_cast<uint16_t>(s));
    w.U16(static_cast<uint16_t>(t.params.size()));
    for (size_t i = 0; i < t.params.size(); ++i) {
        if (i < 2) {
            w.U32(static_cast<uint32_t>(t.params[i]));
        } else {
            w.S32(static_cast<int32_t>(t.params[i]));
        }
    }
}

inline DataWriter KindTableWriter(const KindTable& t) {
    DataWriter w(DataForm::Binary);
    WriteKind(w, t);
    return w;
}

inline DataWriter MultiBurstWriter(int lifetime, const std::vector<KindTable>& groups) {
    DataWriter w(DataForm::Binary);
    w.U16(static_cast<uint16_t>(groups.size()));
    w.U16(static_cast<uint16_t>(lifetime));
    for (const KindTable& g : groups) WriteKind(w, g);
    return w;
}

// The catalogue "e-data/effect" in the text form: rows of (kind, table).
inline DataWriter CatalogueWriter(const std::vector<std::pair<int, std::string>>& rows) {
    DataWriter w(DataForm::Text);
    w.U16(static_cast<uint16_t>(rows.size()));
    w.EndLine();
    for (const auto& row : rows) {
        w.U16(static_cast<uint16_t>(row.first));
        w.String(row.second);
        w.EndLine();
    }
    return w;
}

// Glyph frames 0..14 of a number table: frame i is (8 + i % 3) wide and 10 high.
inline KindTable NumberTable(std::vector<int64_t> params) {
    KindTable t;
    for (int i = 0; i < 15; ++i) t.frames.push_back({8 + i % 3, 10, 0, 0});
    t.sequence = {0};
    t.params = std::move(params);
    return t;
}

#endif

/*
 * Turns catalogue rows into factories and runs the effects those factories make. Load must come
 * before Spawn, which looks a factory up by row and appends the new effect to a packed array.
 * Update steps that array and then closes the gaps left by finished effects, so the entries below
 * liveCount are never null. The manager owns both arrays' objects and deletes them in Clear.
 */
#include "game/effects/effect_manager.h"

#include "game/base/owned_array.h"
#include "game/data/data_reader.h"
#include "game/effects/effect.h"
#include "game/effects/effect_beam.h"
#include "game/effects/effect_burst.h"
#include "game/effects/effect_drift.h"
#include "game/effects/effect_number.h"
#include "game/effects/effect_simple.h"
#include "game/effects/effect_table.h"

static const chr kErrorFile[] = "effect";

namespace {

const chr kCatalogue[] = "e-data/effect";

}  // namespace

EffectManager::EffectManager() : factoryCount(0), liveCount(0) {
    for (int i = 0; i < kMaxFactories; ++i) factories[i] = nullptr;
    for (int i = 0; i < kMaxEffects; ++i) live[i] = nullptr;
}

EffectManager::~EffectManager() { Clear(); }

EffectFactory* EffectManager::CreateFactory(int kind, const chr* table) {
    switch (kind) {
        case kEffectNull:
            return new NullEffectFactory();
        case kEffectNumber:
            return new NumberEffectFactory(table);
        case kEffectInert:
            return new InertEffectFactory(table);
        case kEffectMultiBurst:
            return new MultiBurstEffectFactory(table);
        case kEffectBurst:
            return new BurstEffectFactory(table);
        case kEffectDrift:
            return new DriftEffectFactory(table);
        case kEffectTrail:
            return new TrailEffectFactory(table);
        case kEffectBeam:
            return new BeamEffectFactory(table);
    }
    // Load still counts a row that gets null here, so the rows after it keep their numbers.
    return nullptr;
}

void EffectManager::Load() {
    // A second Load replaces the first battle's factories instead of leaking them.
    Clear();
    DataReader* reader = OpenDataFile(kCatalogue);
    ScopedDataFile closer(reader);
    uint32 rows = reader->ReadU16();
    // Checked before the loop because the factories go into an array of fixed size.
    if (rows > static_cast<uint32>(kMaxFactories)) ZK_THROW_INVALID_DATA(kCatalogue);
    reader->RequireValues(static_cast<uint64>(rows) * 2);
    for (uint32 i = 0; i < rows; ++i) {
        int kind = reader->ReadU16();
        factories[i] = CreateFactory(kind, reader->ReadString());
        // Raised row by row: if a later read throws, Clear still finds and deletes the factories
        // made so far.
        factoryCount = static_cast<int32>(i + 1);
    }
}

void EffectManager::Spawn(int row, const EffectParams* params) {
    if (liveCount >= kMaxEffects) return;  // full: the spawn is dropped
    EffectFactory* factory = GetFactory(row);
    if (factory == nullptr) return;  // no such row, or a kind without a factory
    Effect* effect = factory->Create(params);
    // The count rises only after Create returns, so a Create that throws leaves the list as it
    // was.
    if (effect != nullptr) live[liveCount++] = effect;
}

void EffectManager::Update() {
    // The count is read again before each step.
    for (int32 i = 0; i < liveCount; ++i) live[i]->Update();
    // kept never passes i, so survivors move down without overwriting an effect not yet looked at.
    // With A, B, C and B finished, C moves to slot 1 and kept ends at 2.
    int32 kept = 0;
    for (int32 i = 0; i < liveCount; ++i) {
        Effect* effect = live[i];
        if (effect->IsAlive()) {
            live[kept++] = effect;
        } else {
            delete effect;
        }
    }
    // Slots past the survivors still hold old pointers, to moved or deleted effects; in that
    // example slot 2 still points to C.
    for (int32 i = kept; i < liveCount; ++i) live[i] = nullptr;
    liveCount = kept;
}

void EffectManager::Draw(Graphics* g, int layer) {
    for (int32 i = 0; i < liveCount; ++i) {
        if (live[i]->GetLayer() == layer) live[i]->Draw(g);
    }
}

void EffectManager::Clear() {
    // Effects point into their factories' tables: they go first.
    DeleteAll(live, &liveCount);
    DeleteAll(factories, &factoryCount);
}

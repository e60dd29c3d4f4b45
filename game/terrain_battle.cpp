/*
 * Connects the terrain code to the running battle through two small adapters, one answering
 * questions about avatars and one passing on effects. Both look up g_engine on every call and
 * store nothing, so they stay usable when the engine is replaced or absent.
 */
#include "game/terrain_battle.h"

#include "game/avatar.h"
#include "game/avatar_list.h"
#include "game/battle_setup.h"
#include "game/effect_manager.h"
#include "game/engine.h"

namespace {

constexpr int kDead = 8;

class EngineAvatarView : public TerrainAvatarView {
public:
    int GetAvatarCount() override { return g_engine && g_engine->avatars ? g_engine->avatars->Count() : 0; }
    int GetAvatarTeam(int index) override {
        Avatar* a = Get(index);
        // Without an avatar the team is -1, while the position falls back to 0, 0; callers should
        // not read that as a real place.
        return a ? a->profile.team : -1;
    }
    int GetAvatarX(int index) override {
        Avatar* a = Get(index);
        return a ? a->x : 0;
    }
    int GetAvatarY(int index) override {
        Avatar* a = Get(index);
        return a ? a->y : 0;
    }
    // A slot without an avatar shows no dot.
    int GetAvatarState(int index) override {
        Avatar* a = Get(index);
        return a ? a->GetCurrentState() : kDead;
    }

private:
    static Avatar* Get(int index) {
        if (g_engine == nullptr || g_engine->avatars == nullptr) return nullptr;
        return g_engine->avatars->Get(index);
    }
};

class EngineEffectSink : public TerrainEffectSink {
public:
    void Spawn(int row, const EffectParams* params) override {
        // Without an engine or effect manager the request is dropped silently.
        if (g_engine && g_engine->effects) g_engine->effects->Spawn(row, params);
    }
};

}  // namespace

TerrainAvatarView* BattleAvatarView() {
    // Built on the first call and shared by all callers, who must not delete it.
    static EngineAvatarView view;
    return &view;
}

TerrainEffectSink* BattleEffectSink() {
    static EngineEffectSink sink;
    return &sink;
}

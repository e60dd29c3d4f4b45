#include "game/terrain_battle.h"

#include "game/battle_setup.h"
#include "game/effect_manager.h"
#include "game/engine.h"
#include "game/engine_members.h"

namespace {

constexpr int kDead = 8;

class EngineAvatarView : public TerrainAvatarView {
public:
    int GetAvatarCount() override {
        return g_engine && g_engine->avatars ? g_engineMembers->AvatarListCount(g_engine->avatars) : 0;
    }
    int GetAvatarTeam(int index) override {
        Avatar* a = Get(index);
        const AvatarProfile* profile = a ? g_engineMembers->AvatarProfileOf(a) : nullptr;
        return profile ? profile->team : -1;
    }
    int GetAvatarX(int index) override {
        Avatar* a = Get(index);
        return a ? g_engineMembers->AvatarX(a) : 0;
    }
    int GetAvatarY(int index) override {
        Avatar* a = Get(index);
        return a ? g_engineMembers->AvatarY(a) : 0;
    }
    // A slot without an avatar shows no dot.
    int GetAvatarState(int index) override {
        Avatar* a = Get(index);
        return a ? g_engineMembers->AvatarGetCurrentState(a) : kDead;
    }

private:
    static Avatar* Get(int index) {
        if (g_engine == nullptr || g_engine->avatars == nullptr) return nullptr;
        return g_engineMembers->AvatarListGet(g_engine->avatars, index);
    }
};

class EngineEffectSink : public TerrainEffectSink {
public:
    void Spawn(int row, const EffectParams* params) override {
        if (g_engine && g_engine->effects) g_engine->effects->Spawn(row, params);
    }
};

}  // namespace

TerrainAvatarView* BattleAvatarView() {
    static EngineAvatarView view;
    return &view;
}

TerrainEffectSink* BattleEffectSink() {
    static EngineEffectSink sink;
    return &sink;
}

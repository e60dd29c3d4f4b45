// The battle members the Engine uses in the game: each operation forwards to
// the real class where it exists. Members not listed here stay with
// EngineMembers' "nothing there" answers until their classes are bound.
#include "game/avatar_database.h"
#include "game/engine_members.h"
#include "game/terrain.h"

namespace {

class GameMembers : public EngineMembers {
public:
    Terrain* NewTerrain() override { return new Terrain(); }
    void Delete(Terrain* t) override { delete t; }
    void TerrainLoad(Terrain* t, int stage) override { t->Load(stage); }
    void TerrainRelease(Terrain* t) override { t->Release(); }
    int TerrainWidth(Terrain* t) override { return t->worldWidth; }
    int TerrainHeight(Terrain* t) override { return t->worldHeight; }
    void TerrainStartPoints(Terrain* t, int32* x, int32* y) override {
        for (int i = 0; i < Terrain::kStartPoints; i++) {
            x[i] = t->startX[i];
            y[i] = t->startY[i];
        }
    }
    void TerrainAdvanceBackground(Terrain* t) override { t->AdvanceBackground(); }
    void TerrainDrawBackground(Terrain* t, Graphics* g) override { t->DrawBackground(g); }
    void TerrainDrawTerrain(Terrain* t, Graphics* g) override { t->DrawTerrain(g); }
    void TerrainSetViewOrigin(Terrain* t, int x, int y) override { t->SetViewOrigin(x, y); }
    void TerrainSetViewSize(Terrain* t, int w, int h) override { t->SetViewSize(w, h); }
    void TerrainSetCamera(Terrain* t, int x, int y) override { t->SetCamera(x, y); }
    void TerrainUpdateMinimap(Terrain* t) override { t->UpdateMinimap(); }
    void TerrainDrawMinimap(Terrain* t, Graphics2D* g, int x, int y, int current, int mode) override {
        t->DrawMinimap(g, x, y, current, mode);
    }

    // A record outside the table throws the database's own error.
    bool GetProfile(int record, AvatarProfile* out) override {
        if (!g_avatarDatabase) return false;
        g_avatarDatabase->GetProfile(record, out);
        return true;
    }
    bool GetEquipment(int record, int32* out) override {
        if (!g_avatarDatabase) return false;
        g_avatarDatabase->GetEquipment(record, out);
        return true;
    }
};

GameMembers s_gameMembers;

}  // namespace

EngineMembers* g_engineMembers = &s_gameMembers;

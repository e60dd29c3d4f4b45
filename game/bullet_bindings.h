// The Engine's bullet operations bound to the BulletManager. Mixed into the
// game's member bindings: `class GameMembers : public BulletBindings<EngineMembers>`.
#ifndef ZARKEL_GAME_BULLET_BINDINGS_H
#define ZARKEL_GAME_BULLET_BINDINGS_H

#include "game/bullet_manager.h"
#include "game/engine_members.h"

template <class Base>
class BulletBindings : public Base {
public:
    BulletManager* NewBulletManager() override { return new BulletManager(); }
    void Delete(BulletManager* m) override { delete m; }
    using Base::Delete;
    void BulletsLoad(BulletManager* m) override { m->Load(); }
    void BulletsUpdateAll(BulletManager* m) override { m->UpdateAll(); }
    void BulletsDrawAll(BulletManager* m, Graphics* g) override { m->DrawAll(g); }
    void BulletsClear(BulletManager* m) override { m->Clear(); }
    int BulletsLiveCount(BulletManager* m) override { return m->liveCount; }
};

#endif

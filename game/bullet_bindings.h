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
    // -1 (no ability chose the shot) fires row 0, the plain shot; any other
    // definition outside the table makes no shot.
    void BulletsFire(BulletManager* m, Avatar* shooter, int bulletId, int x, int y, int power, Angle angle) override {
        m->Fire(shooter, bulletId == -1 ? 0 : bulletId, x, y, power, angle);
    }
};

#endif

// The bullets' default binding to the battle: the avatar list and avatars of
// the Engine (none while it has no list), the avatars' controllers and the
// battle's controller list.
#include "game/bullet_world.h"

#include "game/ai.h"
#include "game/ai_list.h"
#include "game/avatar.h"
#include "game/avatar_list.h"
#include "game/bullet.h"
#include "game/engine.h"
#include "game/pillar_bullet_bindings.h"

namespace {

// Looks the list up on each call, so the binding keeps no battle state and follows g_engine when
// it changes or goes away.
AvatarList* Avatars() { return g_engine ? g_engine->avatars : nullptr; }

// Forwards the bullets' questions to the current battle. It holds no data of its own, which lets
// one static instance serve the whole program. Members not overridden here are answered by its
// base classes.
class GameBulletWorld : public PillarBulletBindings<BulletWorld> {
public:
    int FindHit(int x0, int y0, int x1, int y1, int* hitX, int* hitY) override {
        AvatarList* list = Avatars();
        // Without a list hitX and hitY stay unwritten, so a caller may read them only when the
        // index is not -1.
        return list ? list->FindHit(x0, y0, x1, y1, hitX, hitY) : -1;
    }
    void HitInArea(int x, int y, int rx, int ry, const BulletHitRecord* hit) override {
        AvatarList* list = Avatars();
        if (list == nullptr) return;
        // Copies the bullets' record into the type the avatar list takes. The values are matched
        // by position, so their order must follow HitRecord's fields.
        HitRecord record = {hit->owner, hit->elementState, hit->power};
        list->HitInArea(x, y, rx, ry, &record);
    }
    Avatar* GetAvatar(int index) override {
        AvatarList* list = Avatars();
        return list ? list->Get(index) : nullptr;
    }
    void GetAvatarPosition(Avatar* avatar, int* x, int* y) override {
        *x = avatar->x;
        *y = avatar->y;
    }
    void GetMarkPoint(Avatar* avatar, int* x, int* y) override {
        *x = avatar->markX;
        *y = avatar->markY;
    }
    void StartRide(Avatar* avatar, int x, int y, const Angle& angle) override { avatar->StartRide(x, y, angle.value); }
    void Settle(Avatar* avatar) override { avatar->Settle(); }
    bool HasController(Avatar* avatar) override { return avatar->HasController(); }
    void OnShotHitGround(Avatar* avatar, int x, int y) override {
        // An avatar without a controller is passed over, but the avatar itself must not be null.
        if (avatar->controller) avatar->controller->OnShotHitGround(x, y);
    }
    void OnShotFlying(Avatar* avatar) override {
        if (avatar->controller) avatar->controller->OnShotFlying();
    }
    void Broadcast(int type, int a, int b) override {
        if (g_engine && g_engine->controllerList) g_engine->controllerList->Broadcast(type, a, b);
    }
};

GameBulletWorld s_gameWorld;

}  // namespace

// Points at a static object, so code that installs another binding must not delete this one.
BulletWorld* g_bulletWorld = &s_gameWorld;

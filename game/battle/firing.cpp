#include "game/battle/firing.h"

#include "game/avatars/avatar.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet_manager.h"
#include "library/random_generator.h"

void Firing::Fire(int power, Angle angle, int delay) {
    Engine& e = engine;
    Avatar* avatar = e.GetFrontAvatar();
    if (!avatar) return;
    Angle aim;
    aim.Set(angle.value);
    // Aiming behind the avatar turns it round first.
    if (avatar->facing.Distance(aim) >= 90) avatar->Face(!avatar->facing.FacesLeft());
    e.storedPower = power;
    Angle relative;
    relative.Set(avatar->facing.DeltaByFacing(aim));
    e.storedAngle = relative.value;
    e.volleyShotsLeft = e.volleySize;
    if (e.skillMode == 2) {
        // A spread shot leaves at once from the avatar's own position: every
        // shot of the volley now (at least one), so the turn can end.
        int x = avatar->x, y = avatar->y;
        do {
            FireSpread(avatar, x, y);
        } while (e.volleyShotsLeft > 0);
    } else {
        avatar->StartAttack(e.volleySize);
    }
    e.accumulatedDelay += e.skillExtraDelay;
    e.endOfTurnDelay = delay;
    avatar->SpendMana(e.pendingManaCost);
    e.turnState = ShotInProgress;
}

void Firing::FireSpread(Avatar* shooter, int x, int y) {
    Engine& e = engine;
    e.volleyShotsLeft--;
    // The draw is made for every shot, also with spread 0; a negative spread
    // from the table counts as none.
    int spread = e.spread > 0 ? e.spread : 0;
    int r = e.battleRandom ? static_cast<int>(e.battleRandom->Next(static_cast<uint32>(2 * spread + 1))) - spread : 0;
    if (!shooter) return;
    Angle a;
    a.Set(e.storedAngle + r);
    Angle angle = shooter->facing.RotateByFacing(a.value);
    // -1 (no ability chose the shot) is row 0, the plain shot; any other
    // definition outside the table makes no shot.
    int definition = e.nextShotBulletId == -1 ? 0 : e.nextShotBulletId;
    if (e.bullets) e.bullets->Fire(shooter, definition, x, y, e.storedPower, angle);
}

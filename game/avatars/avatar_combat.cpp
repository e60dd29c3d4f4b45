// Avatar combat: damage from blasts, hit points and mana, buffs and statuses
// with their turn tick, and the two geometric hit tests of the body (the
// segment from the feet to the head point).
#include <climits>

#include "game/ai/ai.h"
#include "game/avatars/avatar.h"
#include "game/battle/engine.h"
#include "library/random_generator.h"

namespace {

// Turns blasts, turn ticks and healing into changes of hp and mana, and tests whether shots or
// blast areas reach the body. A hit runs through TakeHit to LoseHp, which clamps hp, queues the
// popup and enters death at 0, and then to HurtPose, which does nothing once hp is 0; that order
// has to stay. Damage and status rolls draw from the shared battle random generator, so an added
// or dropped draw shifts all later results. The geometry works in 64-bit integers and takes the
// body as a line from the feet to the head point.
bool Between(int64 v, int64 lo, int64 hi) { return lo <= hi ? v >= lo && v <= hi : v >= hi && v <= lo; }

int64 Square(int64 v) { return v * v; }

// hp and mana stay within 0..max whatever the sign of the amount.
int32 InRange(int64 v, int32 max) { return static_cast<int32>(v < 0 ? 0 : v > max ? max : v); }

}  // namespace

int Avatar::GetTurnDelay() const {
    // Buffs are added when the value is read and the profile stays unchanged, so nothing has to be
    // undone when one runs out.
    return profile.turnDelay + (IsBuffActive(kBuffTurnDelay) ? buffAmounts[kBuffTurnDelay] : 0);
}

int Avatar::GetMovePoints() const {
    return profile.movePoints + (IsBuffActive(kBuffMovePoints) ? buffAmounts[kBuffMovePoints] : 0);
}

int Avatar::GetManaRegen() const {
    return profile.manaRegen + (IsBuffActive(kBuffManaRegen) ? buffAmounts[kBuffManaRegen] : 0);
}

bool Avatar::HasStatus(int status) const { return status >= 0 && status < kStatusCount && statusTurns[status] > 0; }

bool Avatar::IsBuffActive(int slot) const { return slot >= 0 && slot < kBuffCount && buffTurns[slot] >= 1; }

// Damage is (draw + d + 90) * power / 100. With attack 120, defence 100, element 5, a squared
// distance of 64 and a draw of 10, d is 20 + 25 = 45, which gives 145 at power 100 and 72 at power
// 50. Without an owner the attack is 0, so defence counts in full.
void Avatar::TakeHit(const HitRecord* hit, int distanceSquared) {
    const Avatar* owner = hit->owner;
    int64 attack =
        owner ? owner->profile.attack + (owner->IsBuffActive(kBuffAttack) ? owner->buffAmounts[kBuffAttack] : 0) : 0;
    int64 defence = profile.defence + (IsBuffActive(kBuffDefence) ? buffAmounts[kBuffDefence] : 0);
    int64 d = attack - defence;
    if (hit->element >= 5 && hit->element <= 7) d += 25;
    if (hit->element == 8 || hit->element == 9) d += 50;
    if (distanceSquared > 100) d -= 30;  // more than 10 pixels from the centre
    int64 r = g_engine->battleRandom->Next(21);
    int64 damage = (r + d + 90) * hit->power / 100;
    if (damage < 1) damage = 1;
    if (damage > INT_MAX) damage = INT_MAX;
    LoseHp(static_cast<int>(damage));
    HurtPose();
    // The hit avatar's controller hears of it, also after a fatal hit.
    if (controller) controller->OnHit(hit->owner, static_cast<int>(damage));
}

// The popup shows the whole amount even when less hp was left: 80 against 30 hp shows 80.
void Avatar::LoseHp(int n) {
    hp = InRange(static_cast<int64>(hp) - n, profile.maxHp);
    AddPopup(kPopupDamage, n);
    // A body that is already dead must not enter death again, which would restart its animation
    // and fall.
    if (hp == 0 && state != kStateDead) Die();
}

void Avatar::Hurt(int n) {
    LoseHp(n);
    HurtPose();
}

void Avatar::RestoreHp(int n) {
    hp = InRange(static_cast<int64>(hp) + n, profile.maxHp);
    AddPopup(kPopupHeal, n);
    if (hp == 0 && state != kStateDead) Die();
}

void Avatar::RestoreMana(int n) {
    int32 before = mana;
    mana = InRange(static_cast<int64>(mana) + n, profile.maxMana);
    // Unlike the hp popups this shows the real change: 30 added to 90 of 100 shows 10, and a full
    // bar shows nothing.
    AddPopup(kPopupMana, mana - before);
}

void Avatar::SpendMana(int n) { mana = InRange(static_cast<int64>(mana) - n, profile.maxMana); }

void Avatar::SetBuff(int slot, int amount, int turns) {
    if (slot < 0 || slot >= kBuffCount) return;
    buffAmounts[slot] = amount;
    buffTurns[slot] = turns;
}

// The resistance is taken off the chance: 100 against 30 leaves 70, and a draw of 70 or less
// succeeds. With turns at 0 or below the status is cleared without a draw.
void Avatar::SetStatus(int status, int chance, int turns) {
    if (status < 0 || status >= kStatusCount) return;
    if (turns <= 0) {
        statusTurns[status] = 0;
        return;
    }
    int64 e = static_cast<int64>(chance) - profile.resistances[status];
    if (e <= 0) return;
    if (static_cast<int64>(g_engine->battleRandom->Next(100)) <= e) statusTurns[status] = turns;
}

void Avatar::EndTurn() {
    for (int k = 0; k < kBuffCount; k++) {
        if (buffTurns[k] > 0) buffTurns[k]--;
    }
    for (int k = 0; k < kStatusCount; k++) {
        if (statusTurns[k] <= 0) continue;
        // Counted down before the effect, so a burn of 3 turns hurts three times, the last when
        // the counter reaches 0.
        statusTurns[k]--;
        if (k == kStatusPoison) {
            int tick = profile.maxHp / 100;
            if (tick < 1) tick = 1;
            // With 1000 max hp a tick is 10; at 8 hp it becomes 7, which leaves 1 hp and ends the
            // poison.
            if (hp <= tick) {
                tick = hp - 1;  // poison never kills
                statusTurns[k] = 0;
            }
            LoseHp(tick);
            HurtPose();
        } else if (k == kStatusBurn) {
            LoseHp(50);
            HurtPose();
        }
    }
}

bool Avatar::HitTestSegment(int x0, int y0, int x1, int y1, int* hx, int* hy) const {
    return SegmentIntersect(x0, y0, x1, y1, x, y, GetAimOriginX(), GetAimOriginY(), hx, hy);
}

// Distances are in the scaled space of NearestBodyPointInEllipse. With half-axes 40 and 20, a
// point 15 below the centre counts as 30 away, and 900 is within 1600. The distance is also
// written on a miss, but not when a half-axis is 0.
bool Avatar::HitTestArea(int cx, int cy, int rx, int ry, int* distanceSquared) const {
    if (rx == 0 || ry == 0) return false;  // the scaling would divide by zero
    int nx = 0, ny = 0;
    int64 d2 = NearestBodyPointInEllipse(cx, cy, x, y, GetAimOriginX(), GetAimOriginY(), rx, ry, &nx, &ny);
    *distanceSquared = static_cast<int>(d2 > INT_MAX ? INT_MAX : d2);
    return d2 <= Square(rx);
}

bool SegmentIntersect(int px, int py, int qx, int qy, int rx, int ry, int sx, int sy, int* hx, int* hy) {
    int64 ux = static_cast<int64>(qx) - px, uy = static_cast<int64>(qy) - py;
    int64 vx = static_cast<int64>(sx) - rx, vy = static_cast<int64>(sy) - ry;
    int64 wx = static_cast<int64>(px) - rx, wy = static_cast<int64>(py) - ry;
    // The crossing lies at nP / den along P-Q and at nR / den along R-S. For (0,0)-(10,0) against
    // (4,5)-(4,-5), den is -100, nP -40 and nR -50, so it is 0.4 along the first: (4,0).
    int64 den = ux * vy - vx * uy;
    int64 nP = wy * vx - wx * vy;
    int64 nR = wy * ux - wx * uy;
    if (den != 0) {
        // Both fractions must lie in 0..1; testing against den avoids dividing, and Between takes
        // its bounds in either order because den may be negative.
        if (!Between(nP, 0, den) || !Between(nR, 0, den)) return false;
        *hx = static_cast<int>(px + ux * nP / den);
        *hy = static_cast<int>(py + uy * nP / den);
        return true;
    }
    if (nP != 0 || nR != 0) return false;  // parallel
    // Collinear: R, else S, when it lies on P-Q.
    bool vertical = px == rx;
    // On a vertical line all x are equal and cannot order the points, so y is compared instead.
    int64 lo = vertical ? py : px, hi = vertical ? qy : qx;
    if (Between(vertical ? ry : rx, lo, hi)) {
        *hx = rx;
        *hy = ry;
        return true;
    }
    if (Between(vertical ? sy : sx, lo, hi)) {
        *hx = sx;
        *hy = sy;
        return true;
    }
    return false;
}

int64 NearestBodyPointInEllipse(int cx, int cy, int feetX, int feetY, int headX, int headY, int rx, int ry, int* nx,
                                int* ny) {
    // Scale y by rx / ry: the ellipse becomes a circle of radius rx.
    int64 mx = cx, fx = feetX, hx = headX;
    int64 smy = static_cast<int64>(cy) * rx / ry;
    int64 sfy = static_cast<int64>(feetY) * rx / ry;
    int64 shy = static_cast<int64>(headY) * rx / ry;
    int64 px = fx, py = sfy;
    // Feet and head can fall together, also through the scaling; len2 would then be 0 and could
    // not be divided by.
    if (fx != hx || sfy != shy) {
        int64 dx = hx - fx, dy = shy - sfy;
        int64 t = (mx - fx) * dx + (smy - sfy) * dy;
        int64 len2 = dx * dx + dy * dy;
        // t is the projection on the body times len2, so outside 0..len2 the nearest point is an
        // end, and a tie goes to the head.
        if (t < 0 || t > len2) {
            int64 dF = Square(mx - fx) + Square(smy - sfy);
            int64 dH = Square(mx - hx) + Square(smy - shy);
            if (dF >= dH) px = hx, py = shy;
        } else {
            px = fx + dx * t / len2;
            py = sfy + dy * t / len2;
        }
    }
    *nx = static_cast<int>(px);
    *ny = static_cast<int>(py * ry / rx);
    // Measured before y is scaled back, so that the caller can compare it with the square of rx.
    return Square(mx - px) + Square(smy - py);
}

// Scripted play of the real program by keys, for tests that run whole
// battles with GameRunner: a player for the hand-played turns and the key
// that ends the credits screen after the battle.
#ifndef ZARKEL_TESTS_E2E_HAND_PLAYER_H
#define ZARKEL_TESTS_E2E_HAND_PLAYER_H

#include <dinput.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/ai/ai.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/angle.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet.h"
#include "game/bullets/bullet_manager.h"
#include "game/bullets/bullet_movements.h"
#include "game/screens/screen_manager.h"
#include "game/world/terrain.h"
#include "library/gui_manager.h"

// The credits screen ends the program on a key release: Return is held
// during one pass a few passes into it.
class CreditsKey {
public:
    // After a pass: false before the credits screen; from its first pass
    // on, true with the keys to hold during the next pass added to `hold`.
    bool After(int pass, std::set<BYTE>* hold) {
        if (firstPass < 0 && g_screenManager && g_guiManager->GetScreen() != nullptr &&
            g_guiManager->GetScreen() == g_screenManager->GetScreen(ScreenManager::kGameEndSlot)) {
            firstPass = pass;
        }
        if (firstPass < 0) return false;
        if (pass == firstPass + 3) hold->insert(DIK_RETURN);
        return true;
    }

    int firstPass = -1;  // the first pass of the credits screen
};

// Plays every hand-played turn as a careful player would: it asks the
// computer opponents' shot search (run on a controller of its own, never
// attached to the avatar) for the shots that land on an enemy, keeps those
// whose flight clears the ground and takes the weakest, facing the way it
// already faces when it can. With none it walks a few steps and asks again,
// as long as it has move points; then it falls back on the nearest enemy.
// The shot itself is keys: a turn, Up / Down to the aim, Space held for the
// charge, release. Each turn and each shot's landing is traced.
class HandPlayer {
public:
    static constexpr int kFallbackAim = 45;
    static constexpr int kWalkChunk = 8;  // steps between two searches

    explicit HandPlayer(std::vector<std::string>* trace) : trace(trace), search(new AiControllerC()) {}

    // After a pass of the battle: the keys to hold during the next pass.
    // Outside a hand-played turn none, and the turn's plan is dropped.
    std::set<BYTE> Next(Engine* e) {
        TrackShot(e);
        int state = e->turnState;
        if (state != HumanReady && state != HumanControl) {
            turnPlan.clear();
            woken = turned = walkedBack = false;
            walkDirection = 2;
            walkFromX = -1;
        } else if (turnPlan.empty() && held.empty()) {
            if (state == HumanReady) {
                // The turn's first key only ends the wait for the player.
                if (!woken) turnPlan.push_back({DIK_UP});
                woken = true;
            } else {
                Plan(e);
            }
        }
        held.clear();
        if (!turnPlan.empty()) {
            held = turnPlan.front();
            turnPlan.erase(turnPlan.begin());
        }
        return held;
    }

    int shots = 0;
    int searchedShots = 0;

private:
    // The shot in flight: who fired it, at what power, and where it was last seen.
    struct Shot {
        int shooter = -1;
        int power = 0;
        int landedX = 0;
        bool seen = false;
    };

    struct Choice {
        int angle = 0;
        int power = 0;
        int target = -1;
        bool turn = false;
    };

    void TrackShot(Engine* e) {
        if (shot.shooter < 0 || !e->bullets) return;
        Bullet* b = e->bullets->Get(0);
        if (b && !b->IsFinished()) {
            shot.landedX = b->movement->x / 256;
            shot.seen = true;
        }
        if (shot.seen && (!b || b->IsFinished())) {
            char line[160];
            std::snprintf(line, sizeof line, "shot by %d: power %d (gauge %d) landed at x %d", shot.shooter, shot.power,
                          int(e->lastPower[shot.shooter]), shot.landedX);
            trace->push_back(line);
            shot = Shot();
        }
    }

    // Whether the searched flight reaches its target before it meets the
    // ground; the search itself does not look at the ground.
    static bool ClearsGround(Engine* e, const ShotCandidate& s) {
        const double radians = s.angle * 3.14159265358979 / 180;
        const double v = s.powerStep * AiController::kPowerToSpeed;
        const double vx = std::cos(radians) * v, vy = std::sin(radians) * v;
        const double wind = e->wind / AiController::kWindScale;
        const int halfWidth = e->worldWidth / 2, halfHeight = e->worldHeight / 2;
        for (double t = 0; t < 4000; t += 0.25) {
            double x = s.launchX + (vx + wind * t * 0.5) * t;
            double y = s.launchY + (vy - 0.25 * t) * t;
            if (std::hypot(x - s.targetX, y - s.targetY) < 24) return true;
            if (y < -halfHeight) return false;
            if (std::hypot(x - s.launchX, y - s.launchY) < 12) continue;
            if (e->terrain->CellAt(int(std::lround(x)) + halfWidth, halfHeight - int(std::lround(y))) != 0)
                return false;
        }
        return false;
    }

    // The weakest shot that lands on an enemy, clears the ground and needs
    // no turn (or, before the turn's one turn round, the other way).
    bool ChooseShot(Engine* e, Avatar* me, Choice* out) {
        search->avatar = me;
        search->FindShotCandidates();
        search->avatar = nullptr;
        const bool facesLeft = me->facing.FacesLeft();
        const int range = me->profile.aimRange;
        bool found = false;
        for (int k = 0; k < search->candidateCount; k++) {
            const ShotCandidate& s = search->candidates[k];
            const bool left = Angle(s.angle).FacesLeft();
            const bool turn = left != facesLeft;
            if (turn && turned) continue;
            if (!turn && std::abs(OffsetTo(me->facing, s.angle)) > range) continue;
            if (s.powerStep <= 0 || s.powerStep > Engine::kPowerCap) continue;
            if (found && (turn > out->turn || (turn == out->turn && s.powerStep >= out->power))) continue;
            if (!ClearsGround(e, s)) continue;
            *out = Choice{s.angle, s.powerStep, s.target, turn};
            found = true;
        }
        return found;
    }

    // The aim offset that points a combatant facing `facing` at `angle`.
    static int OffsetTo(Angle facing, int angle) {
        int d = facing.DeltaByFacing(Angle(angle)) % 360;
        if (d > 180) d -= 360;
        if (d < -180) d += 360;
        return d;
    }

    static Avatar* NearestEnemy(AvatarList* list, Avatar* me) {
        Avatar* target = nullptr;
        for (int i = 0; i < list->Count(); i++) {
            Avatar* a = list->Get(i);
            if (!a || a == me || a->hp <= 0 || a->profile.team == me->profile.team) continue;
            if (!target || std::abs(a->x - me->x) < std::abs(target->x - me->x)) target = a;
        }
        return target;
    }

    void Plan(Engine* e) {
        AvatarList* list = e->avatars;
        Avatar* me = list->Get(e->currentIndex);
        if (!me) return;
        Avatar* nearest = NearestEnemy(list, me);
        if (!nearest) return;
        Choice c;
        bool searched = ChooseShot(e, me, &c);
        if (!searched && e->moveBudget > 0 && walkDirection != 0) {
            // Nothing clear from here: walk a few steps, towards the nearest
            // enemy first and the other way once blocked, and search again.
            if (walkDirection == 2) walkDirection = nearest->x < me->x ? -1 : 1;
            if (walkFromX == me->x) {
                walkDirection = walkedBack ? 0 : -walkDirection;
                walkedBack = true;
            }
            if (walkDirection != 0) {
                walkFromX = me->x;
                for (int i = 0; i < kWalkChunk; i++)
                    turnPlan.push_back({BYTE(walkDirection < 0 ? DIK_LEFT : DIK_RIGHT)});
                turnPlan.push_back({});
                return;
            }
        }
        if (!searched) {
            // Nothing the search offers: the nearest enemy at the charge a
            // flat flight would need, the wind and the ground left out.
            bool left = nearest->x < me->x;
            c.turn = !turned && left != me->facing.FacesLeft();
            c.target = nearest->index;
            int aim = std::min(kFallbackAim, me->profile.aimRange);
            c.angle = me->facing.RotateByFacing(aim).value;
            double elevation = std::max(5, Angle(c.angle).GetElevation()) * 3.14159265358979 / 180;
            double speed = std::sqrt(std::abs(nearest->x - me->x) * 0.5 / std::sin(2 * elevation));
            c.power = std::min(Engine::kPowerCap, int(std::lround(speed / AiController::kPowerToSpeed)));
        }
        if (c.turn) {
            // One step the other way turns round; the search runs again from
            // where that leaves the combatant.
            turnPlan.push_back({BYTE(me->facing.FacesLeft() ? DIK_RIGHT : DIK_LEFT)});
            turnPlan.push_back({});
            turned = true;
            return;
        }
        int want = std::max(-me->profile.aimRange, std::min(me->profile.aimRange, OffsetTo(me->facing, c.angle)));
        int offset = e->aimOffset[e->currentIndex];
        for (; offset < want; offset++) turnPlan.push_back({DIK_UP});
        for (; offset > want; offset--) turnPlan.push_back({DIK_DOWN});
        // The gauge charges in steps: the nearest whole number of them.
        int charge = std::max(1, (c.power + e->gaugeStep / 2) / e->gaugeStep);
        for (int i = 0; i < charge; i++) turnPlan.push_back({DIK_SPACE});
        turnPlan.push_back({});
        shot = Shot();
        shot.shooter = e->currentIndex;
        shot.power = c.power;
        shots++;
        if (searched) searchedShots++;
        Avatar* target = list->Get(c.target);
        char line[200];
        std::snprintf(
            line, sizeof line, "turn of %d (team %d, hp %d) at %d,%d: %s angle %d power %d at %d at %d,%d (hp %d)",
            e->currentIndex, me->profile.team, me->hp, me->x, me->y, searched ? "searched" : "fallback", c.angle,
            c.power, c.target, target ? target->x : 0, target ? target->y : 0, target ? target->hp : 0);
        trace->push_back(line);
    }

    std::vector<std::string>* trace;
    std::unique_ptr<AiControllerC> search;
    Shot shot;
    std::set<BYTE> held;  // the keys given for the pass after the last one
    std::vector<std::set<BYTE>> turnPlan;
    bool woken = false;   // the turn's wait for the player is ended
    bool turned = false;  // the combatant turned round this turn
    // This turn's walk: 2 not started, -1 / 1 left / right, 0 given up.
    int walkDirection = 2;
    int walkFromX = -1;
    bool walkedBack = false;
};

#endif

// The real program plays the demo battle "test_init" to its end by hand: on
// each turn a scripted player picks a shot that lands on an enemy (walking
// a little when there is none from where it stands), turns, aims with
// Up / Down, charges the gauge with Space held for a number of frames and
// releases, then waits for the turn to pass. The battle ends when one
// team is left; the credits screen then ends the program on a key release.
//
// The run leaves a fingerprint of where the battle ended: a hash of the last
// frame presented while the in-game console was the current screen, and the
// final state of the turn queue and of every combatant. It is printed and
// written to "battle_fingerprint.txt" in the build folder, so that two
// revisions that must play alike can be compared (scripts/battle-fingerprint).
#include <dinput.h>
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "e2e/game_runner.h"
#include "game/ai/ai.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/angle.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/bullets/bullet.h"
#include "game/bullets/bullet_manager.h"
#include "game/bullets/bullet_movements.h"
#include "game/screens/screen_manager.h"
#include "game/world/terrain.h"
#include "library/gui_manager.h"

namespace {

// The shot in flight: who fired it, at what power, and where it was last seen.
struct Shot {
    int shooter = -1;
    int power = 0;
    int landedX = 0;
    bool seen = false;
};

// FNV-1a, 64 bits, over 32-bit words taken low byte first.
class Fnv1a {
public:
    void Add(uint32_t word) {
        for (int i = 0; i < 4; i++) {
            hash ^= (word >> (8 * i)) & 0xff;
            hash *= 0x100000001b3ull;
        }
    }
    uint64_t hash = 0xcbf29ce484222325ull;
};

// The end of the battle in one line: the last battle frame and the final
// state of the queue and of each combatant.
class BattleFingerprint {
public:
    // After a pass in which the in-game console was current: that pass's
    // frame and the battle state replace the ones kept so far.
    void Capture(int pass, Engine* e) {
        std::vector<uint32_t> argb;
        int w = 0, h = 0;
        if (!PlatformTestingGetPresentedFrame(&argb, &w, &h)) return;
        Fnv1a f;
        f.Add(uint32_t(w));
        f.Add(uint32_t(h));
        for (uint32_t p : argb) f.Add(p);
        char line[160];
        std::snprintf(line, sizeof line, "pass %d frame %dx%d %016llx", pass, w, h, (unsigned long long)f.hash);
        text = line;
        if (e->turnQueue) {
            const TurnQueue* q = e->turnQueue;
            std::snprintf(line, sizeof line, " | state %d result %d turns %d live %d", int(e->turnState),
                          int(q->result), int(q->turnsTaken), int(q->liveCount));
            text += line;
        }
        AvatarList* list = e->avatars;
        for (int i = 0; list && i < list->Count(); i++) {
            Avatar* a = list->Get(i);
            if (!a) continue;
            bool alive = a->GetCurrentState() != kAvatarDead;
            std::snprintf(line, sizeof line, " | %d team %d hp %d mana %d %s at %d,%d", i, int(a->profile.team),
                          int(a->hp), int(a->mana), alive ? "alive" : "dead", int(a->x), int(a->y));
            text += line;
        }
    }

    // Prints the line and writes it to `path`; false when the file cannot be written.
    bool Report(const std::string& path) const {
        std::printf("battle fingerprint: %s\n", text.c_str());
        std::fflush(stdout);
        FILE* out = std::fopen(path.c_str(), "w");
        if (!out) return false;
        std::fprintf(out, "%s\n", text.c_str());
        return std::fclose(out) == 0;
    }

    std::string text;
};

// Plays every hand-played turn as a careful player would: it asks the
// computer opponents' shot search (run on a controller of its own, never
// attached to the avatar) for the shots that land on an enemy, keeps those
// whose flight clears the ground and takes the weakest, facing the way it
// already faces when it can. With none it walks a few steps and asks again,
// as long as it has move points; then it falls back on the nearest enemy.
// The shot itself is keys: a turn, Up / Down to the aim, Space held for the
// charge, release.
class BattlePlayer {
public:
    static constexpr int kFallbackAim = 45;
    static constexpr int kWalkChunk = 8;  // steps between two searches

    explicit BattlePlayer(GameRunner* run) : run(run), search(new AiControllerC()) {}

    void AfterPass(int pass) {
        std::set<BYTE> hold;
        Engine* e = g_engine;
        if (creditsPass < 0 && g_screenManager && g_guiManager->GetScreen() != nullptr &&
            g_guiManager->GetScreen() == g_screenManager->GetScreen(ScreenManager::kGameEndSlot)) {
            creditsPass = pass;
        }
        if (creditsPass >= 0) {
            // A key press and release a few passes into the credits.
            if (pass == creditsPass + 3) hold.insert(DIK_RETURN);
            run->script[pass + 1] = [this, hold] { keys.Hold(hold); };
            return;
        }
        if (!e || !e->avatars) return;
        if (g_screenManager && g_screenManager->IsInGame()) fingerprint.Capture(pass, e);
        TrackShot(e);
        if (e->turnQueue) turns = e->turnQueue->turnsTaken;
        int state = e->turnState;
        if (state == BattleOver) battleOver = true;
        if (state != HumanReady && state != HumanControl) {
            turnPlan.clear();
            woken = turned = walkedBack = false;
            walkDirection = 2;
            walkFromX = -1;
        } else if (turnPlan.empty() && !keys.Any()) {
            if (state == HumanReady) {
                // The turn's first key only ends the wait for the player.
                if (!woken) turnPlan.push_back({DIK_UP});
                woken = true;
            } else {
                Plan(e);
            }
        }
        if (!turnPlan.empty()) {
            hold = turnPlan.front();
            turnPlan.erase(turnPlan.begin());
        }
        run->script[pass + 1] = [this, hold] { keys.Hold(hold); };
    }

    int creditsPass = -1;
    bool battleOver = false;
    int shots = 0;
    int searchedShots = 0;
    int turns = 0;
    std::vector<std::string> trace;
    BattleFingerprint fingerprint;

private:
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
            trace.push_back(line);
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

    Avatar* NearestEnemy(AvatarList* list, Avatar* me) {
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
        trace.push_back(line);
    }

    GameRunner* run;
    HeldKeys keys;
    std::unique_ptr<AiControllerC> search;
    Shot shot;
    std::vector<std::set<BYTE>> turnPlan;
    bool woken = false;   // the turn's wait for the player is ended
    bool turned = false;  // the combatant turned round this turn
    // This turn's walk: 2 not started, -1 / 1 left / right, 0 given up.
    int walkDirection = 2;
    int walkFromX = -1;
    bool walkedBack = false;
};

TEST(DemoBattle, PlayedByHandToTheCreditsEndsWithExitCodeZero) {
    GameRunner run(ZARKEL_DEMO_DIR);
    run.closeAtPass = 40000;
    BattlePlayer player(&run);
    run.afterPass = [&](int pass) { player.AfterPass(pass); };
    run.Run();
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(player.battleOver);
    EXPECT_GE(player.creditsPass, 0);
    // Four combatants, each side's shots chosen to land: fifteen rounds at most.
    EXPECT_LE(player.turns, 60);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, 0) << run.messageBoxText;
    EXPECT_FALSE(player.fingerprint.text.empty()) << "no battle frame was presented";
    EXPECT_TRUE(player.fingerprint.Report(ZARKEL_BINARY_DIR "/battle_fingerprint.txt"));
    if (HasFailure()) {
        for (const std::string& line : player.trace) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "passes %d, shots %d, searched %d\n", run.passes, player.shots, player.searchedShots);
    }
}

}  // namespace

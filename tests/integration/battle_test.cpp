// The real program plays the demo battle "test_init" to its end by hand: on
// each turn a scripted player turns towards the nearest enemy, aims at it
// with Up / Down, charges the gauge with Space held for a number of frames
// and releases, then waits for the turn to pass. The battle ends when one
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
#include <set>
#include <string>
#include <vector>

#include "e2e/game_runner.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/bullets/bullet.h"
#include "game/bullets/bullet_manager.h"
#include "game/bullets/bullet_movements.h"
#include "game/screens/screen_manager.h"
#include "library/gui_manager.h"

namespace {

// Keys the player holds during the next pass; the difference to the pass
// before is queued as presses and releases.
class Keys {
public:
    void Hold(std::set<BYTE> next) {
        for (BYTE k : held)
            if (!next.count(k)) PlatformTestingQueueKey(k, FALSE);
        for (BYTE k : next)
            if (!held.count(k)) PlatformTestingQueueKey(k, TRUE);
        held = next;
    }

private:
    std::set<BYTE> held;
};

// One combatant's charge in frames of Space held, corrected after each shot
// by how far it flew against how far it had to.
struct Aim {
    int chargeFrames = 0;
};

struct Shot {
    int shooter = -1;
    int fromX = 0;
    int targetDistance = 0;  // pixels along the facing
    int direction = 1;       // +1 right, -1 left
    int chargeFrames = 0;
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

class BattlePlayer {
public:
    static constexpr int kAimDegrees = 45;

    explicit BattlePlayer(GameRunner* run) : run(run) {}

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
        int state = e->turnState;
        if (state == BattleOver) battleOver = true;
        bool control = state == HumanReady || state == HumanControl;
        if (!control) {
            turnPlan.clear();
            planned = false;
        } else if (!planned) {
            Plan(e);
            planned = true;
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
    std::vector<std::string> trace;
    BattleFingerprint fingerprint;

private:
    void TrackShot(Engine* e) {
        if (shot.shooter < 0 || !e->bullets) return;
        Bullet* b = e->bullets->Get(0);
        if (b && !b->IsFinished()) {
            shot.landedX = b->movement->x / 256;
            shot.seen = true;
        }
        if (shot.seen && (!b || b->IsFinished())) {
            int flown = (shot.landedX - shot.fromX) * shot.direction;
            char line[160];
            std::snprintf(line, sizeof line, "shot by %d: charge %d flew %d of %d", shot.shooter, shot.chargeFrames,
                          flown, shot.targetDistance);
            trace.push_back(line);
            // The range grows with the square of the launch speed.
            Aim& aim = aims[shot.shooter];
            if (flown < 8) {
                aim.chargeFrames += 8;
            } else {
                double scale = std::sqrt(double(shot.targetDistance) / flown);
                aim.chargeFrames = int(std::lround(aim.chargeFrames * scale));
            }
            aim.chargeFrames = std::max(2, std::min(Engine::kPowerCap / Engine::kGaugeStep, aim.chargeFrames));
            shot = Shot();
        }
    }

    void Plan(Engine* e) {
        AvatarList* list = e->avatars;
        Avatar* me = list->Get(e->currentIndex);
        if (!me) return;
        Avatar* target = nullptr;
        int best = 1 << 30;
        for (int i = 0; i < list->Count(); i++) {
            Avatar* a = list->Get(i);
            if (!a || a == me || a->hp <= 0 || a->profile.team == me->profile.team) continue;
            int d = std::abs(a->x - me->x);
            if (d < best) {
                best = d;
                target = a;
            }
        }
        if (!target) return;
        bool left = target->x < me->x;
        // The turn's first key only ends the wait for the player; the next
        // pass with the key held turns round.
        if (me->facing.FacesLeft() != left) {
            turnPlan.push_back({BYTE(left ? DIK_LEFT : DIK_RIGHT)});
            turnPlan.push_back({BYTE(left ? DIK_LEFT : DIK_RIGHT)});
        }
        int want = std::min(kAimDegrees, me->profile.aimRange);
        int offset = e->aimOffset[e->currentIndex];
        for (; offset < want; offset++) turnPlan.push_back({DIK_UP});
        for (; offset > want; offset--) turnPlan.push_back({DIK_DOWN});
        int distance = std::abs(target->x - me->x);
        Aim& aim = aims[e->currentIndex];
        if (aim.chargeFrames == 0) aim.chargeFrames = 30;
        int charge = aim.chargeFrames;
        for (int i = 0; i < charge; i++) turnPlan.push_back({DIK_SPACE});
        turnPlan.push_back({});
        shot = Shot();
        shot.chargeFrames = charge;
        shot.shooter = e->currentIndex;
        shot.fromX = me->x;
        shot.direction = left ? -1 : 1;
        shot.targetDistance = distance;
        shots++;
        char line[200];
        std::snprintf(line, sizeof line, "turn of %d (team %d, hp %d) at %d,%d aims at %d at %d,%d (hp %d)",
                      e->currentIndex, me->profile.team, me->hp, me->x, me->y, int(target->index), target->x,
                      target->y, target->hp);
        trace.push_back(line);
    }

    GameRunner* run;
    Keys keys;
    Aim aims[Engine::kMaxCombatants];
    Shot shot;
    std::vector<std::set<BYTE>> turnPlan;
    bool planned = false;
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
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, 0) << run.messageBoxText;
    EXPECT_FALSE(player.fingerprint.text.empty()) << "no battle frame was presented";
    EXPECT_TRUE(player.fingerprint.Report(ZARKEL_BINARY_DIR "/battle_fingerprint.txt"));
    if (HasFailure()) {
        for (const std::string& line : player.trace) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "passes %d, shots %d\n", run.passes, player.shots);
    }
}

}  // namespace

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

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "e2e/game_runner.h"
#include "e2e/hand_player.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/battle/turn_queue.h"
#include "game/screens/screen_manager.h"

namespace {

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
        int w = 0, h = 0;
        if (!PlatformTestingGetPresentedFrame(&presented, &w, &h)) return;
        frame.swap(presented);
        framePass = pass;
        width = w;
        height = h;
        state.clear();
        char line[160];
        if (e->turnQueue) {
            const TurnQueue* q = e->turnQueue;
            std::snprintf(line, sizeof line, " | state %d result %d turns %d live %d", int(e->turnState),
                          int(q->result), int(q->turnsTaken), int(q->liveCount));
            state += line;
        }
        AvatarList* list = e->avatars;
        for (int i = 0; list && i < list->Count(); i++) {
            Avatar* a = list->Get(i);
            if (!a) continue;
            bool alive = a->GetCurrentState() != kAvatarDead;
            std::snprintf(line, sizeof line, " | %d team %d hp %d mana %d %s at %d,%d", i, int(a->profile.team),
                          int(a->hp), int(a->mana), alive ? "alive" : "dead", int(a->x), int(a->y));
            state += line;
        }
    }

    bool Captured() const { return framePass >= 0; }

    // The line: the kept frame's hash and the state with it.
    std::string Text() const {
        Fnv1a f;
        f.Add(uint32_t(width));
        f.Add(uint32_t(height));
        for (uint32_t p : frame) f.Add(p);
        char line[160];
        std::snprintf(line, sizeof line, "pass %d frame %dx%d %016llx", framePass, width, height,
                      (unsigned long long)f.hash);
        return line + state;
    }

    // Prints the line and writes it to `path`; false when the file cannot be written.
    bool Report(const std::string& path) const {
        const std::string text = Text();
        std::printf("battle fingerprint: %s\n", text.c_str());
        std::fflush(stdout);
        FILE* out = std::fopen(path.c_str(), "w");
        if (!out) return false;
        std::fprintf(out, "%s\n", text.c_str());
        return std::fclose(out) == 0;
    }

private:
    std::vector<uint32_t> frame, presented;  // the kept frame; the buffer of the next
    int framePass = -1, width = 0, height = 0;
    std::string state;
};

// The hand player on every hand-played turn, the fingerprint of the battle
// frames, and the key that ends the credits.
class BattlePlayer {
public:
    explicit BattlePlayer(GameRunner* run) : hand(&trace), run(run) {}

    void AfterPass(int pass) {
        std::set<BYTE> hold;
        if (credits.After(pass, &hold)) {
            run->script[pass + 1] = [this, hold] { keys.Hold(hold); };
            return;
        }
        Engine* e = g_engine;
        if (!e || !e->avatars) return;
        if (g_screenManager && g_screenManager->IsInGame()) fingerprint.Capture(pass, e);
        if (e->turnQueue) turns = e->turnQueue->turnsTaken;
        if (e->turnState == BattleOver) battleOver = true;
        hold = hand.Next(e);
        run->script[pass + 1] = [this, hold] { keys.Hold(hold); };
    }

    CreditsKey credits;
    bool battleOver = false;
    int turns = 0;
    std::vector<std::string> trace;
    BattleFingerprint fingerprint;
    HandPlayer hand;

private:
    GameRunner* run;
    HeldKeys keys;
};

TEST(DemoBattle, PlayedByHandToTheCreditsEndsWithExitCodeZero) {
    GameRunner run(ZARKEL_DEMO_DIR);
    run.closeAtPass = 40000;
    BattlePlayer player(&run);
    run.afterPass = [&](int pass) { player.AfterPass(pass); };
    run.Run();
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(player.battleOver);
    EXPECT_GE(player.credits.firstPass, 0);
    // Four combatants, each side's shots chosen to land: fifteen rounds at most.
    EXPECT_LE(player.turns, 60);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, 0) << run.messageBoxText;
    EXPECT_TRUE(player.fingerprint.Captured()) << "no battle frame was presented";
    EXPECT_TRUE(player.fingerprint.Report(ZARKEL_BINARY_DIR "/battle_fingerprint.txt"));
    if (HasFailure()) {
        for (const std::string& line : player.trace) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "passes %d, shots %d, searched %d\n", run.passes, player.hand.shots,
                     player.hand.searchedShots);
    }
}

}  // namespace

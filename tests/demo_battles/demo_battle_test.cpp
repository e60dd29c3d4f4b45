// Whole demo battles in the real program. Once the program has started its
// battle from "test_init", the test starts the battle it wants in its place
// (as the program does, before the console's READY and GO): a stage battle
// (own list clear) whose hand-played pair a scripted player plays by queued
// keys while the stage's computer opponents play the rest, or a battle of
// the "test_init" combatants all under computer controllers. Each runs to
// the credits; every turn must end.
//
// ZARKEL_DEMO_FRAMES=folder saves some presented frames there as BMP files
// (the first hand-played turn's HUD, the first frames showing numbers).
#include <dinput.h>
#include <gtest/gtest.h>
#include <platform_testing.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "e2e/game_runner.h"
#include "e2e/hand_player.h"
#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/battle_setup.h"
#include "game/effects/effect_manager.h"
#include "game/effects/effect_number.h"
#include "game/screens/in_game_console.h"
#include "game/screens/screen_manager.h"
#include "library/gui_button.h"
#include "library/gui_manager.h"
#include "tools/common/game_layouts.h"
#include "tools/common/image_encoders.h"

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
// A turn (at most 300 frames of play) with its shot's flight and ending.
constexpr int kLongestTurn = 1000;

struct Turn {
    int combatant;
    bool computer;
    int startPass;
    int endPass = -1;
};

struct Frame {
    std::vector<uint32_t> argb;
    int width = 0, height = 0;
    uint32_t At(int x, int y) const { return argb[static_cast<size_t>(y) * width + x]; }
};

bool Capture(Frame* f) {
    return PlatformTestingGetPresentedFrame(&f->argb, &f->width, &f->height) && f->width == kScreenWidth &&
           f->height == kScreenHeight;
}

// The folder ZARKEL_DEMO_FRAMES names; null when none.
const char* FramesFolder() {
    const char* dir = std::getenv("ZARKEL_DEMO_FRAMES");
    return dir && *dir ? dir : nullptr;
}

void SaveFrame(const Frame& f, const std::string& name) {
    const char* dir = FramesFolder();
    if (!dir) return;
    Picture p(f.width, f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) p.At(x, y) = f.At(x, y) | 0xFF000000u;
    std::vector<uint8_t> bytes = EncodeBMP(p);
    std::string path = std::string(dir) + "/" + name + ".bmp";
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), out);
        std::fclose(out);
    }
}

bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        int d = static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255);
        if (std::abs(d) > tolerance) return false;
    }
    return true;
}

class DemoBattle {
public:
    explicit DemoBattle(GameRunner* run) : run(run), hand(&trace) {}

    // Makes the battle started in place of the program's own one from the
    // "test_init" setup as the program reads it.
    std::function<void(BattleSetup&)> prepare;

    void AfterPass(int pass) {
        std::set<BYTE> hold;
        if (credits.After(pass, &hold)) {
            Queue(pass, hold);
            return;
        }
        Engine* e = g_engine;
        if (!e || !e->avatars) return;
        if (!restarted) {
            BattleSetup copy;
            ReadTestInit(&copy);
            if (prepare) prepare(copy);
            e->StartBattle(&copy);
            e->SetViewOrigin(0, 0);
            e->SetViewSize(kScreenWidth, kScreenHeight);
            e->CenterOnCurrentAvatar();
            restarted = true;
            startedWith = copy;
            combatants = e->avatars->Count();
            objectiveCount = e->objectiveCount;
            for (int k = 0; k < Engine::kMaxObjectives; ++k) objectives[k] = e->objectives[k];
            return;
        }
        if (e->turnState == BattleOver) battleOver = true;
        TrackTurns(e, pass);
        LookAtFrame(e, pass);
        Queue(pass, hand.Next(e));
    }

    CreditsKey credits;
    bool restarted = false;
    bool battleOver = false;
    BattleSetup startedWith{};
    int combatants = 0;
    int objectiveCount = 0;
    BattleObjective objectives[Engine::kMaxObjectives] = {};
    std::vector<Turn> turns;
    std::vector<std::string> trace;
    int hudChecks = 0;
    std::vector<std::string> hudFaults;

private:
    void Queue(int pass, const std::set<BYTE>& hold) {
        run->script[pass + 1] = [this, hold] { keys.Hold(hold); };
    }

    void TrackTurns(Engine* e, int pass) {
        bool inTurn = e->IsInTurnState();
        if (inTurn && !wasInTurn) {
            turns.push_back({e->currentIndex, e->IsComputerControlled(e->currentIndex), pass});
            char line[200];
            int n = std::snprintf(line, sizeof line, "pass %d: turn of %d%s, wind %d, hp", pass, e->currentIndex,
                                  turns.back().computer ? " (computer)" : "", e->wind);
            for (int i = 0; i < e->avatars->Count() && n < 180; ++i)
                n += std::snprintf(line + n, sizeof line - n, " %d", e->avatars->Get(i)->hp);
            trace.push_back(line);
        }
        if (!inTurn && wasInTurn && !turns.empty()) turns.back().endPass = pass;
        wasInTurn = inTurn;
    }

    // The HUD of the first hand-played turn: the skill and item buttons show
    // their abilities' icons (the icon's frame colour inside the bevel).
    // Frames with numbers over the avatars are kept when a folder is named.
    void LookAtFrame(Engine* e, int pass) {
        if (e->turnState == HumanControl && hudChecks == 0 && e->IsHumanTurn()) {
            Frame f;
            if (!Capture(&f)) return;
            SaveFrame(f, "hud_pass" + std::to_string(pass));
            CheckIcons(e, f);
        }
        // Three frames, 4 passes apart, of each of the first numbers shown
        // at least 300 passes after the ones before.
        if (keepFrames && numbersSeen < 12 && e->effects) {
            bool number = false;
            for (int i = 0; i < e->effects->Count(); ++i)
                number |= dynamic_cast<NumberEffect*>(e->effects->Get(i)) != nullptr;
            if (number && (pass - numbersPass > 300 || (pass - numbersPass) % 4 == 0) &&
                (pass - numbersPass > 300 || pass - numbersPass <= 8)) {
                if (pass - numbersPass > 300) numbersPass = pass;
                Frame f;
                if (Capture(&f)) SaveFrame(f, "numbers_pass" + std::to_string(pass));
                ++numbersSeen;
            }
        }
    }

    void CheckIcons(Engine* e, const Frame& f) {
        auto* console = static_cast<InGameConsole*>(g_screenManager->GetScreen(ScreenManager::kConsoleSlot));
        if (!console || !g_abilityManager) return;
        struct Slot {
            int button;
            int id;
        };
        std::vector<Slot> slots;
        for (int s = 1; s < 3; ++s) slots.push_back({InGameConsole::kSkillButton0 + s, e->GetSkillId(s)});
        for (int s = 0; s < 6; ++s) slots.push_back({InGameConsole::kItemButton0 + s, e->GetItemId(s)});
        for (const Slot& s : slots) {
            Button* b = console->GetButton(s.button);
            if (!b || s.id < 0 || !b->IsEnabled()) continue;
            // The icon's 3-pixel frame runs down its left side, 3 to 5 pixels
            // in from the button's edge, and along its top; the middle of it
            // is sampled (the screen's 16-bit colours are near, not equal).
            uint32_t want = DemoAbilityTypeColour(g_abilityManager->GetType(s.id));
            int x = console->x + b->x, y = console->y + b->y;
            for (auto [px, py] : {std::pair<int, int>{x + 4, y + 16}, {x + 16, y + 4}}) {
                uint32_t got = f.At(px, py);
                if (!Near(got, want, 12)) {
                    char line[160];
                    std::snprintf(line, sizeof line, "button %d (ability %d) at %d,%d shows %06X, icon frame %06X",
                                  s.button, s.id, px, py, got & 0xFFFFFFu, want & 0xFFFFFFu);
                    hudFaults.push_back(line);
                }
            }
            ++hudChecks;
        }
    }

    GameRunner* run;
    HandPlayer hand;
    HeldKeys keys;
    bool wasInTurn = false;
    const bool keepFrames = FramesFolder() != nullptr;
    int numbersSeen = 0;
    int numbersPass = -1000;
};

// Runs the program with `battle` started in place of its own; the common
// ends of every whole battle.
void RunToTheCredits(GameRunner& run, DemoBattle& battle) {
    run.closeAtPass = 60000;
    run.afterPass = [&](int pass) { battle.AfterPass(pass); };
    run.Run();
    EXPECT_FALSE(run.timedOut);
    EXPECT_TRUE(battle.restarted);
    EXPECT_TRUE(battle.battleOver);
    EXPECT_GE(battle.credits.firstPass, 0);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageBoxes, 0) << run.messageBoxText;
    EXPECT_FALSE(battle.turns.empty());
    for (const Turn& t : battle.turns) {
        EXPECT_GE(t.endPass, 0) << "the turn of " << t.combatant << " from pass " << t.startPass << " never ended";
        if (t.endPass >= 0) {
            EXPECT_LE(t.endPass - t.startPass, kLongestTurn)
                << "the turn of " << t.combatant << " from pass " << t.startPass;
        }
    }
}

void PrintTrace(const DemoBattle& battle, const GameRunner& run) {
    for (const std::string& line : battle.trace) std::fprintf(stderr, "%s\n", line.c_str());
    std::fprintf(stderr, "passes %d, turns %zu\n", run.passes, battle.turns.size());
}

class StageBattle : public ::testing::TestWithParam<int> {};

TEST_P(StageBattle, HandPlayedPairAndComputerOpponentsPlayToTheEnd) {
    const int stage = GetParam();
    const DemoStageBattle described = DemoStageBattles()[stage];
    // The pair: the two "test_init" combatants of team 0.
    auto prepare = [stage](BattleSetup& s) {
        BattleSetup all = s;
        s.ownList = 0;
        s.stageIndex = stage;
        s.firstCombatant = 0;
        s.count = 0;
        for (int k = 0; k < all.count && s.count < 2; ++k)
            if (all.combatants[k].profile.team == 0) s.combatants[s.count++] = all.combatants[k];
    };
    GameRunner run(ZARKEL_DEMO_DIR);
    DemoBattle battle(&run);
    battle.prepare = prepare;
    RunToTheCredits(run, battle);

    // The stage battle file's opponents joined the pair, under controllers.
    const BattleSetup& s = battle.startedWith;
    EXPECT_EQ(battle.combatants, 2 + static_cast<int>(described.opponents.size()));
    for (int k = 0; k < battle.combatants; ++k) {
        int want = k < 2 ? 0 : described.opponents[k - 2].aiKind + 1;
        EXPECT_EQ(s.aiIds[k], want) << k;
    }
    // And its objectives.
    ASSERT_EQ(battle.objectiveCount, static_cast<int>(described.objectives.size()));
    for (int k = 0; k < battle.objectiveCount; ++k) {
        BattleObjective want{0, 0, 0, described.objectives[k].firstValue};
        for (const auto& part : described.objectives[k].parts) {
            if (part.first == 0) want.turnLimit = part.second;
            if (part.first == 1) want.hpPercent = part.second;
            if (part.first == 2) want.noSkill = part.second;
        }
        const BattleObjective& got = battle.objectives[k];
        EXPECT_EQ(got.turnLimit, want.turnLimit) << k;
        EXPECT_EQ(got.hpPercent, want.hpPercent) << k;
        EXPECT_EQ(got.noSkill, want.noSkill) << k;
        EXPECT_EQ(got.firstValue, want.firstValue) << k;
    }
    int humanTurns = 0, computerTurns = 0;
    std::set<int> computers;
    for (const Turn& t : battle.turns) {
        if (t.computer) {
            ++computerTurns;
            computers.insert(t.combatant);
            EXPECT_GE(t.combatant, 2);
        } else {
            ++humanTurns;
            EXPECT_LT(t.combatant, 2);
        }
    }
    EXPECT_GT(humanTurns, 0);
    EXPECT_GT(computerTurns, 0);
    EXPECT_GE(computers.size(), 2u) << "turns of several computer opponents";
    EXPECT_LE(battle.turns.size(), 150u) << "a battle of sensible length";
    EXPECT_GT(battle.hudChecks, 0) << "no enabled skill or item button was seen";
    for (const std::string& fault : battle.hudFaults) ADD_FAILURE() << fault;
    if (HasFailure()) PrintTrace(battle, run);
}

INSTANTIATE_TEST_SUITE_P(DemoStages, StageBattle, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Stage" + std::to_string(info.param);
                         });

// A whole battle of the "test_init" combatants, every one under a computer
// controller ("ZOB" gets the other class), from a local time at start-up
// that seeds the placement and the battle's generator.
struct ComputerRun {
    std::vector<std::string> trace;
    int passes = 0;
};

ComputerRun PlayComputerBattle(int second, int millisecond) {
    SYSTEMTIME start{};
    start.wYear = 2026;
    start.wMonth = 3;
    start.wDay = 14;
    start.wHour = 10;
    start.wMinute = 20;
    start.wSecond = static_cast<WORD>(second);
    start.wMilliseconds = static_cast<WORD>(millisecond);
    PlatformTestingSetVirtualLocalTime(&start);
    GameRunner run(ZARKEL_DEMO_DIR);
    DemoBattle battle(&run);
    battle.prepare = [](BattleSetup& s) {
        for (int k = 0; k < s.count; ++k) s.aiIds[k] = 1 + k % 3;
        CopyName(s.combatants[1].profile.name, AvatarProfile::kNameBytes, "ZOB");
    };
    RunToTheCredits(run, battle);
    for (const Turn& t : battle.turns) EXPECT_TRUE(t.computer) << "turn of " << t.combatant;
    EXPECT_LE(battle.turns.size(), 150u) << "a battle of sensible length";
    if (::testing::Test::HasFailure()) PrintTrace(battle, run);
    return {battle.trace, run.passes};
}

TEST(ComputerBattle, EveryCombatantUnderAControllerToTheEndReproduciblyFromTheSeed) {
    const int seeds[][2] = {{7, 130}, {23, 512}, {41, 999}};
    for (const auto& seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed[0]) + "." + std::to_string(seed[1]));
        ComputerRun first = PlayComputerBattle(seed[0], seed[1]);
        ComputerRun again = PlayComputerBattle(seed[0], seed[1]);
        EXPECT_EQ(first.passes, again.passes);
        EXPECT_EQ(first.trace, again.trace);
    }
}

}  // namespace

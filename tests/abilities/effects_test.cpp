// The four effect kinds on recording avatars.
#include <gtest/gtest.h>

#include "abilities/ability_fakes.h"
#include "game/ability_details.h"
#include "library/error.h"

namespace {

using Lines = std::vector<std::string>;

struct ParameterCase {
    const char* what;
    // p1 picks the parameter and p3 is the amount, or the chance for a status. For parameters 0 to
    // 6, p2 = 1 turns p3 into a percent of the target's base value. p4 is the number of turns.
    int p1, p2, p3, p4;
    Lines expected;  // on combatant 1 (max hp 300, mana 120, attack 60, defence 55, ...)
};

class AvatarParameter : public testing::TestWithParam<ParameterCase> {};

TEST_P(AvatarParameter, ChangesTheTarget) {
    const ParameterCase& c = GetParam();
    AbilityFakes fakes;
    AvatarParameterEffect effect;
    effect.Apply(fakes.At(1), c.p1, c.p2, c.p3, c.p4);
    EXPECT_EQ(fakes.log, c.expected);
}

// The percent rows follow from the fake profile: 300 x 50 / 100 = 150 hp, 55 x 20 / 100 = 11
// defence, 600 x -15 / 100 = -90 turn delay. Buff kinds do not run parallel to the parameters: 4
// (move points) maps to kind 3 and 5 (turn delay) to kind 2. Statuses 7 and 11 arrive as 0 and 4.
INSTANTIATE_TEST_SUITE_P(Parameters, AvatarParameter,
                         testing::Values(ParameterCase{"HpFlat", 0, 0, 40, 0, {"RestoreHp 1 40"}},
                                         // Percent of the base maximum, also where the heal would be capped.
                                         ParameterCase{"HpHalf", 0, 1, 50, 0, {"RestoreHp 1 150"}},
                                         ParameterCase{"ManaPercent", 1, 1, 25, 0, {"RestoreMana 1 30"}},
                                         ParameterCase{"AttackFlat", 2, 0, 15, 3, {"SetBuff 1 0 15 3"}},
                                         ParameterCase{"DefencePercent", 3, 1, 20, 4, {"SetBuff 1 1 11 4"}},
                                         ParameterCase{"MovePointsPercent", 4, 1, -10, 2, {"SetBuff 1 3 -13 2"}},
                                         ParameterCase{"TurnDelayPercent", 5, 1, -15, 2, {"SetBuff 1 2 -90 2"}},
                                         // 12 x 33 / 100 = 3.96: truncated.
                                         ParameterCase{"ManaRegenPercent", 6, 1, 33, 5, {"SetBuff 1 4 3 5"}},
                                         // Statuses take the chance as given, never as a percent of a base.
                                         ParameterCase{"Poison", 7, 1, 80, 3, {"SetStatus 1 0 80 3"}},
                                         ParameterCase{"Freeze", 11, 0, 100, 2, {"SetStatus 1 4 100 2"}},
                                         // Cure clears all five, whatever the chance.
                                         ParameterCase{"CureWithChanceZero",
                                                       12,
                                                       0,
                                                       0,
                                                       0,
                                                       {"SetStatus 1 0 0 0", "SetStatus 1 1 0 0", "SetStatus 1 2 0 0",
                                                        "SetStatus 1 3 0 0", "SetStatus 1 4 0 0"}}),
                         [](const testing::TestParamInfo<ParameterCase>& info) {
                             // The text becomes part of the test's name, so each row needs a
                             // unique one without spaces or punctuation.
                             return std::string(info.param.what);
                         });

TEST(AvatarParameterErrors, ParametersOutsideTheTableAreRefused) {
    AbilityFakes fakes;
    AvatarParameterEffect effect;
    // 13 is the first value after the cure (12), -1 lies below the table and 300 far above it.
    for (int p1 : {13, -1, 300}) {
        try {
            effect.Apply(fakes.At(0), p1, 0, 10, 1);
            ADD_FAILURE() << p1;
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Unknown parameter");
            EXPECT_STREQ(e.File(), "ability_details");
            EXPECT_EQ(e.Line(), 74);
        }
    }
    // The refusal has to come before any avatar operation.
    EXPECT_TRUE(fakes.log.empty());
}

// Turn order 4, 1, 3, 0 (combatant 2 has fallen): teams are i % 2.
class TeamParameter : public testing::Test {
protected:
    void SetUp() override {
        // The caster's maxima differ from its team mate's, so a percent taken from the wrong
        // avatar gives a different number.
        fakes.profiles[1].maxHp = 400;  // the caster
        fakes.profiles[1].maxMana = 80;
        fakes.profiles[3].maxHp = 900;
        fakes.StartBattle({4, 1, 3, 0});
    }
    AbilityFakes fakes;
    TeamParameterEffect effect;
};

TEST_F(TeamParameter, HealsInPercentOfTheCastersMaximumFromTheBackOfTheOrder) {
    // 10 percent of the caster's 400 is 40 for both; from its own maximum combatant 3 would get
    // 90. Walking 4, 1, 3, 0 from the back skips 0 and 4 as the other team, which leaves 3 before
    // 1.
    effect.Apply(fakes.At(1), 0, 1, 10, 0);
    EXPECT_EQ(fakes.log, (Lines{"RestoreHp 3 40", "RestoreHp 1 40"}));
}

TEST_F(TeamParameter, ManaAndCureReachEveryTeamMateInTheOrder) {
    effect.Apply(fakes.At(4), 1, 0, 20, 0);  // team 0: 0 and 4 (2 is out of the order)
    EXPECT_EQ(fakes.log, (Lines{"RestoreMana 0 20", "RestoreMana 4 20"}));
    fakes.log.clear();
    effect.Apply(fakes.At(3), 12, 0, 0, 0);
    // Two team mates with five statuses each make 10 lines. Combatant 3 comes first with status 0
    // and combatant 1 last with status 4, so the two ends pin the order.
    ASSERT_EQ(fakes.log.size(), 10u);
    EXPECT_EQ(fakes.log[0], "SetStatus 3 0 0 0");
    EXPECT_EQ(fakes.log[9], "SetStatus 1 4 0 0");
}

TEST_F(TeamParameter, OtherParametersAreRefusedAtTheFirstTeamMate) {
    try {
        // Parameter 2 is a valid attack buff for AvatarParameterEffect, but the team effect
        // refuses it.
        effect.Apply(fakes.At(1), 2, 0, 10, 1);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Unknown parameter");
        EXPECT_EQ(e.Line(), 117);
    }
    EXPECT_TRUE(fakes.log.empty());
}

TEST(ShotEffects, NextShotAndAttackCountGoToTheEngine) {
    AbilityFakes fakes;
    // Apply is given no engine, so one must be installed as g_engine before the effects run.
    fakes.StartBattle({0, 1});
    SetNextShotEffect shot;
    // The target may be null, since this effect changes the engine and not an avatar. The odd 99
    // would show if the fourth value landed in one of the three checked fields.
    shot.Apply(nullptr, 7, 3, 5, 99);
    EXPECT_EQ(fakes.engine.nextShotBulletId, 7);
    EXPECT_EQ(fakes.engine.volleySize, 3);
    EXPECT_EQ(fakes.engine.spread, 5);
    AttackCountEffect attacks;
    attacks.Apply(fakes.At(0), 3, 0, 0, 0);
    EXPECT_EQ(fakes.engine.attacksThisTurn, 3);
    EXPECT_TRUE(fakes.log.empty());
}

}  // namespace

// The four effect kinds on the avatars of a small battle.
#include <gtest/gtest.h>

#include "game/avatars/abilities/ability_battle.h"
#include "game/avatars/ability_details.h"
#include "library/error.h"

namespace {

using Lines = std::vector<std::string>;

// One call of the effect: p1 selects the parameter, p2 is 0 for a flat amount or 1 for a
// percentage, p3 is the amount or the chance of a status, and p4 is the number of turns.
struct ParameterCase {
    const char* what;
    int p1, p2, p3, p4;
    Lines expected;  // on combatant 1 (max hp 300, mana 120, attack 60, defence 55, ...; hp 1, mana 0)
};

class AvatarParameter : public testing::TestWithParam<ParameterCase> {};

TEST_P(AvatarParameter, ChangesTheTarget) {
    const ParameterCase& c = GetParam();
    AbilityBattle battle;
    for (int k = 0; k < kStatusCount; k++) battle.At(1)->statusTurns[k] = 9;  // so that a cure shows
    // Reading the changes also drops them, so the status turns set just above do not turn up in
    // the comparison below.
    battle.Changes();
    AvatarParameterEffect effect;
    effect.Apply(battle.At(1), c.p1, c.p2, c.p3, c.p4);
    EXPECT_EQ(battle.Changes(), c.expected);
}

// Percentages are taken of the target's own base value: 25 percent of 120 mana is 30, 20 percent
// of 55 defence is 11. An expected buff line reads combatant, buff slot, amount, turns; a status
// line reads combatant, status, turns.
INSTANTIATE_TEST_SUITE_P(
    Parameters, AvatarParameter,
    testing::Values(ParameterCase{"HpFlat", 0, 0, 40, 0, {"hp 1 +40"}},
                    // Percent of the base maximum, also where the heal would be capped.
                    ParameterCase{"HpHalf", 0, 1, 50, 0, {"hp 1 +150"}},
                    ParameterCase{"ManaPercent", 1, 1, 25, 0, {"mana 1 +30"}},
                    ParameterCase{"AttackFlat", 2, 0, 15, 3, {"buff 1 0 15 3"}},
                    ParameterCase{"DefencePercent", 3, 1, 20, 4, {"buff 1 1 11 4"}},
                    ParameterCase{"MovePointsPercent", 4, 1, -10, 2, {"buff 1 3 -13 2"}},
                    ParameterCase{"TurnDelayPercent", 5, 1, -15, 2, {"buff 1 2 -90 2"}},
                    // 12 x 33 / 100 = 3.96: truncated.
                    ParameterCase{"ManaRegenPercent", 6, 1, 33, 5, {"buff 1 4 3 5"}},
                    // Statuses take the chance as given, never as a percent of a base
                    // (which would be 0 and never take).
                    ParameterCase{"Poison", 7, 1, 100, 3, {"status 1 0 3"}},
                    ParameterCase{"Freeze", 11, 0, 100, 2, {"status 1 4 2"}},
                    // Cure clears all five, whatever the chance.
                    ParameterCase{"CureWithChanceZero",
                                  12,
                                  0,
                                  0,
                                  0,
                                  {"status 1 0 0", "status 1 1 0", "status 1 2 0", "status 1 3 0", "status 1 4 0"}}),
    [](const testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.what); });

TEST(AvatarParameterErrors, ParametersOutsideTheTableAreRefused) {
    AbilityBattle battle;
    AvatarParameterEffect effect;
    // The table ends at 12, so 13 is the first number past it; -1 and 300 try both sides further
    // out.
    for (int p1 : {13, -1, 300}) {
        try {
            effect.Apply(battle.At(0), p1, 0, 10, 1);
            ADD_FAILURE() << p1;
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Unknown parameter");
            EXPECT_STREQ(e.File(), "ability_details");
            // Message, file and line are compared one by one, so changing any of them where the
            // error is thrown fails this test.
            EXPECT_EQ(e.Line(), 74);
        }
    }
    // The refusal must come before anything on the avatar is altered.
    EXPECT_TRUE(battle.Changes().empty());
}

// Turn order 4, 1, 3, 0 (combatant 2 has fallen): teams are i % 2.
class TeamParameter : public testing::Test {
protected:
    // The profiles are changed before Build makes the combatants from them. The caster's maximum
    // differs from that of team mate 3, so a test can tell whose maximum a percentage was taken
    // of.
    void SetUp() override {
        battle.profiles[1].maxHp = 400;  // the caster
        battle.profiles[1].maxMana = 80;
        battle.profiles[3].maxHp = 900;
        battle.Build();
        battle.StartBattle({4, 1, 3, 0});
    }
    AbilityBattle battle;
    TeamParameterEffect effect;
};

TEST_F(TeamParameter, HealsInPercentOfTheCastersMaximumFromTheBackOfTheOrder) {
    // 10 percent of the caster's 400 is 40 for both team mates; taken of combatant 3's own 900 it
    // would be 90.
    effect.Apply(battle.At(1), 0, 1, 10, 0);
    EXPECT_EQ(battle.Changes(), (Lines{"hp 1 +40", "hp 3 +40"}));
}

TEST_F(TeamParameter, ManaAndCureReachEveryTeamMateInTheOrder) {
    effect.Apply(battle.At(4), 1, 0, 20, 0);  // team 0: 0 and 4 (2 is out of the order)
    // The expected lines go by combatant number, 0 before 4 here and 1 before 3 below, whatever
    // the turn order.
    EXPECT_EQ(battle.Changes(), (Lines{"mana 0 +20", "mana 4 +20"}));
    // Combatant 2 burns too but is on the other team and out of the order, so the cure must leave
    // it alone.
    for (int i : {1, 2, 3}) battle.At(i)->statusTurns[kStatusBurn] = 4;
    battle.Changes();
    effect.Apply(battle.At(3), 12, 0, 0, 0);
    EXPECT_EQ(battle.Changes(), (Lines{"status 1 1 0", "status 3 1 0"})) << "team 1 in the order: 3 and 1";
}

TEST_F(TeamParameter, OtherParametersAreRefusedAtTheFirstTeamMate) {
    try {
        // Parameter 2 is a valid attack buff for a single avatar, but the team effect takes just
        // 0, 1 and 12.
        effect.Apply(battle.At(1), 2, 0, 10, 1);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "Unknown parameter");
        EXPECT_EQ(e.Line(), 117);
    }
    EXPECT_TRUE(battle.Changes().empty());
}

TEST(ShotEffects, NextShotAndAttackCountGoToTheEngine) {
    AbilityBattle battle;
    battle.StartBattle({0, 1});
    SetNextShotEffect shot;
    // The null target shows that this effect works on the engine alone: p1 is the bullet, p2 the
    // volley size, p3 the spread.
    shot.Apply(nullptr, 7, 3, 5, 99);
    EXPECT_EQ(battle.engine.nextShotBulletId, 7);
    EXPECT_EQ(battle.engine.volleySize, 3);
    EXPECT_EQ(battle.engine.spread, 5);
    AttackCountEffect attacks;
    attacks.Apply(battle.At(0), 3, 0, 0, 0);
    EXPECT_EQ(battle.engine.attacksThisTurn, 3);
    EXPECT_TRUE(battle.Changes().empty());
}

}  // namespace

// Damage, healing, buffs, statuses and the body hit tests.
#include <climits>

#include "game/avatars/avatar_states/avatar_states_fixture.h"

namespace {

using AvatarCombat = AvatarBattleTest;

// Damage is (roll + d + 90) * power / 100 with a roll from 0 to 20. For "half power" d is 120 -
// 100 = 20, so the damage lies between 110 * 50 / 100 = 55 and 130 * 50 / 100 = 65.
TEST_F(AvatarCombat, DamageRule) {
    struct Case {
        const char* name;
        int attack, attackBuff, defence, defenceBuff, element, power, distanceSquared;
        int d;  // expected attack - defence with the bonuses
    };
    // Each case changes one thing against the even one. Distances are squared: 100 is exactly 10
    // pixels and costs nothing, 101 is just beyond and takes 30 off.
    const Case cases[] = {
        {"even", 100, 0, 100, 0, 0, 100, 0, 0},
        {"fire-like elements", 100, 0, 100, 0, 6, 100, 0, 25},
        {"strong elements", 100, 0, 100, 0, 8, 100, 0, 50},
        {"element 9", 100, 0, 100, 0, 9, 100, 0, 50},
        {"element 4 plain", 100, 0, 100, 0, 4, 100, 0, 0},
        {"at the edge: 10 pixels", 100, 0, 100, 0, 0, 100, 100, 0},
        {"beyond 10 pixels", 100, 0, 100, 0, 0, 100, 101, -30},
        {"attack buff", 100, 40, 100, 0, 0, 100, 0, 40},
        {"defence buff", 100, 0, 100, 40, 0, 100, 0, -40},
        {"half power", 120, 0, 100, 0, 0, 50, 0, 20},
    };
    for (const Case& c : cases) {
        // Frees the pair of the previous case, so each case starts with fresh hp and no buffs.
        made.clear();
        Avatar* owner = Make(50, 0);
        Avatar* target = Make(100, 0);
        owner->profile.attack = c.attack;
        target->profile.defence = c.defence;
        if (c.attackBuff) owner->SetBuff(kBuffAttack, c.attackBuff, 1);
        if (c.defenceBuff) target->SetBuff(kBuffDefence, c.defenceBuff, 1);
        HitRecord hit{owner, c.element, c.power};
        target->TakeHit(&hit, c.distanceSquared);
        // A hit takes one draw from the battle's generator, so the reference makes one as well;
        // leaving one out would shift the expected values of the later cases.
        int r = static_cast<int>(reference.Next(21));
        int expected = (r + c.d + 90) * c.power / 100;
        EXPECT_EQ(1000 - target->hp, expected) << c.name;
        EXPECT_EQ(target->GetCurrentState(), kAvatarHurt) << c.name;
    }
}

TEST_F(AvatarCombat, DamageIsAtLeastOneAndInactiveBuffsDoNotCount) {
    Avatar* owner = Make(50, 0);
    Avatar* target = Make(100, 0);
    owner->profile.attack = 0;
    target->profile.defence = 500;
    owner->SetBuff(kBuffAttack, 1000, 0);  // 0 turns: not active
    HitRecord hit{owner, 0, 100};
    // Even the highest roll gives 20 - 500 + 90 = -390, so the floor of 1 applies. Had the buff of
    // 1000 counted, the damage would be far higher.
    target->TakeHit(&hit, 0);
    EXPECT_EQ(target->hp, 999);
    // The roll made no difference to the result but was still drawn, so the reference has to skip
    // it.
    reference.Next(21);
    // A negative sum truncates towards zero before the floor of 1.
    HitRecord weak{nullptr, 0, 100};
    // A hit without an owner counts as attack 0. With defence 0 too, what is left is the roll plus
    // 90.
    target->profile.defence = 0;
    target->TakeHit(&weak, 0);
    int r = static_cast<int>(reference.Next(21));
    EXPECT_EQ(999 - target->hp, r + 90);
}

TEST_F(AvatarCombat, ControllerHearsOfEveryHitAlsoFatal) {
    Avatar* owner = Make(50, 0);
    Avatar* target = Make(100, 0);
    ListeningController controller;
    target->SetController(&controller);
    // With 1 hp left, any damage kills, since a hit takes at least 1.
    target->hp = 1;
    HitRecord hit{owner, 0, 100};
    target->TakeHit(&hit, 0);
    EXPECT_EQ(target->GetCurrentState(), kAvatarDead);
    EXPECT_EQ(target->stackDepth, 0);
    ASSERT_EQ(controller.hits.size(), 1u);
    EXPECT_EQ(controller.hits[0].attacker, owner);
    EXPECT_GE(controller.hits[0].damage, 1);
    // The controller is local and goes before the avatar, which the fixture keeps until TearDown,
    // so it has to be detached here.
    target->SetController(nullptr);
}

TEST_F(AvatarCombat, HealAndManaPopups) {
    Avatar* avatar = Make(100, 0);
    avatar->profile.maxHp = avatar->profile.maxMana = 100;
    avatar->hp = avatar->mana = 90;
    avatar->RestoreHp(50);
    avatar->RestoreMana(50);
    avatar->RestoreMana(50);  // full: no popup
    EXPECT_EQ(avatar->hp, 100);
    EXPECT_EQ(avatar->mana, 100);
    ASSERT_EQ(avatar->popupCount, 2);
    EXPECT_EQ(avatar->popups[0].effectKind, kPopupHeal);
    // The heal popup shows the amount asked for, 50, although hp rose by just 10; the mana popup
    // below shows the 10 really gained.
    EXPECT_EQ(avatar->popups[0].value, 50);
    EXPECT_EQ(avatar->popups[1].effectKind, kPopupMana);
    EXPECT_EQ(avatar->popups[1].value, 10);
    EXPECT_EQ(avatar->popups[1].y, avatar->GetAimOriginY());
    // Spending more than there is stops at 0.
    avatar->SpendMana(300);
    EXPECT_EQ(avatar->mana, 0);
}

// Negative amounts (from ability data) keep hp and mana within 0..max; hp
// driven to 0 kills as a hit does.
TEST_F(AvatarCombat, NegativeAmountsStayWithinRange) {
    enum Op { kRestoreHp, kLoseHp, kRestoreMana, kSpendMana };
    struct Case {
        Op op;
        int start, amount, expected;
        bool dead;
    };
    // A negative amount turns the operation round: losing -50 from 90 would give 140 and stops at
    // the maximum of 100. INT_MIN has no positive counterpart in an int, so simply negating or
    // subtracting it would overflow; the result must still end at the right limit.
    const Case cases[] = {
        {kRestoreHp, 30, -50, 0, true},     {kRestoreHp, 80, -50, 30, false},
        {kLoseHp, 90, -50, 100, false},     {kRestoreMana, 30, -50, 0, false},
        {kSpendMana, 90, -50, 100, false},  {kSpendMana, 30, INT_MIN, 100, false},
        {kRestoreHp, 30, INT_MIN, 0, true}, {kLoseHp, 30, INT_MIN, 100, false},
    };
    for (const Case& c : cases) {
        made.clear();
        Avatar* avatar = Make(100, 0);
        avatar->profile.maxHp = avatar->profile.maxMana = 100;
        bool onHp = c.op == kRestoreHp || c.op == kLoseHp;
        (onHp ? avatar->hp : avatar->mana) = c.start;
        switch (c.op) {
            case kRestoreHp: avatar->RestoreHp(c.amount); break;
            case kLoseHp: avatar->LoseHp(c.amount); break;
            case kRestoreMana: avatar->RestoreMana(c.amount); break;
            case kSpendMana: avatar->SpendMana(c.amount); break;
        }
        SCOPED_TRACE(testing::Message() << "op " << c.op << " from " << c.start << " by " << c.amount);
        EXPECT_EQ(onHp ? avatar->hp : avatar->mana, c.expected);
        // Mana driven to 0 must not kill, unlike hp.
        EXPECT_EQ(avatar->GetCurrentState() == kAvatarDead, c.dead);
    }
}

TEST_F(AvatarCombat, BuffsAddWhileActiveAndCountDownPerTurn) {
    Avatar* avatar = Make(100, 0);
    avatar->profile.turnDelay = 100;
    avatar->profile.movePoints = 50;
    avatar->profile.manaRegen = 5;
    avatar->SetBuff(kBuffTurnDelay, 20, 1);
    avatar->SetBuff(kBuffMovePoints, 30, 2);
    // A negative buff lowers the value: 5 - 5 = 0.
    avatar->SetBuff(kBuffManaRegen, -5, 2);
    EXPECT_EQ(avatar->GetTurnDelay(), 120);
    EXPECT_EQ(avatar->GetMovePoints(), 80);
    EXPECT_EQ(avatar->GetManaRegen(), 0);
    // Ends the first turn: the 1-turn delay buff runs out, while the 2-turn buff on move points
    // has one turn left.
    avatar->EndTurn();
    EXPECT_EQ(avatar->GetTurnDelay(), 100) << "a 1-turn buff is gone when the next turn begins";
    EXPECT_EQ(avatar->GetMovePoints(), 80);
    avatar->EndTurn();
    EXPECT_EQ(avatar->GetMovePoints(), 50);
    EXPECT_EQ(avatar->buffAmounts[kBuffMovePoints], 30) << "amounts stay";
    avatar->SetBuff(7, 1, 1);  // no such slot: ignored
}

TEST_F(AvatarCombat, StatusChanceAgainstResistance) {
    Avatar* avatar = Make(100, 0);
    avatar->profile.resistances[kStatusStun] = 30;
    // Chance equal to the resistance never applies and draws nothing.
    avatar->SetStatus(kStatusStun, 30, 3);
    EXPECT_FALSE(avatar->HasStatus(kStatusStun));
    // One point above: applies on a roll of 0 or 1.
    for (int i = 0; i < 50; ++i) {
        // Cleared each round, otherwise one success would stay and hide the failures after it.
        avatar->statusTurns[kStatusStun] = 0;
        avatar->SetStatus(kStatusStun, 31, 3);
        // The margin is 31 - 30 = 1 and the roll may equal it, so two rolls in a hundred succeed.
        // The refused attempt above must not have drawn, or the two generators would be out of
        // step here.
        bool expected = reference.Next(100) <= 1;
        EXPECT_EQ(avatar->HasStatus(kStatusStun), expected) << "draw " << i;
    }
    // A running status is replaced, not extended.
    avatar->profile.resistances[kStatusBlind] = -100;
    avatar->SetStatus(kStatusBlind, 100, 5);
    avatar->SetStatus(kStatusBlind, 100, 2);
    EXPECT_EQ(avatar->statusTurns[kStatusBlind], 2);
    // Zero turns clear whatever the chance.
    avatar->SetStatus(kStatusBlind, 0, 0);
    EXPECT_FALSE(avatar->HasStatus(kStatusBlind));
    // A status number outside the table reads as not set.
    EXPECT_FALSE(avatar->HasStatus(9));
}

TEST_F(AvatarCombat, StatusTicksAtTheTurnStart) {
    struct Case {
        const char* name;
        int status, turns, maxHp, hp;
        int hpAfter, turnsAfter, state;
    };
    // Poison takes a hundredth of the maximum: 10 of 1000, while 50 / 100 = 0 is raised to 1. At
    // 10 hp it takes 9, leaves 1 and ends at once, with turns going from 3 to 0. Burn takes 50 of
    // a maximum of 1000 whether hp is 500 or 50, so it can kill, and its remaining turn then
    // stays.
    const Case cases[] = {
        {"poison: max hp / 100", kStatusPoison, 3, 1000, 500, 490, 2, kAvatarHurt},
        {"poison: at least 1", kStatusPoison, 3, 50, 40, 39, 2, kAvatarHurt},
        {"poison never kills", kStatusPoison, 3, 1000, 10, 1, 0, kAvatarHurt},
        {"poison at 1 hp: tick of 0", kStatusPoison, 3, 1000, 1, 1, 0, kAvatarHurt},
        {"burn", kStatusBurn, 1, 1000, 500, 450, 0, kAvatarHurt},
        {"burn kills", kStatusBurn, 2, 1000, 50, 0, 1, kAvatarDead},
        {"stun only counts down", kStatusStun, 1, 1000, 500, 500, 0, kAvatarStand},
        {"freeze only counts down", kStatusFreeze, 2, 1000, 500, 500, 1, kAvatarStand},
    };
    for (const Case& c : cases) {
        made.clear();
        Avatar* avatar = Make(100, 0);
        avatar->profile.maxHp = c.maxHp;
        avatar->hp = c.hp;
        avatar->statusTurns[c.status] = c.turns;
        // The tick and the countdown both happen inside this call.
        avatar->EndTurn();
        EXPECT_EQ(avatar->hp, c.hpAfter) << c.name;
        EXPECT_EQ(avatar->statusTurns[c.status], c.turnsAfter) << c.name;
        EXPECT_EQ(avatar->GetCurrentState(), c.state) << c.name;
    }
}

// Bodies stand upright at (100, 149): feet (100, 149), head (100, 103).
TEST_F(AvatarCombat, SegmentCrossesTheBody) {
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        bool hit;
        int hx, hy;
    };
    // The body is the vertical line x = 100 from y 103 to 149, both ends included. A segment
    // running along it reports the first body point it meets: 103 from above, 149 from below. The
    // diagonal falls one row for each column, so from (80, 100) it meets x = 100 at y = 120.
    const Case cases[] = {
        {"across the middle", 90, 120, 110, 120, true, 100, 120},
        {"ends on the body", 90, 130, 100, 130, true, 100, 130},
        {"touches the head point", 90, 103, 110, 103, true, 100, 103},
        {"passes above the head", 90, 102, 110, 102, false, 0, 0},
        {"stops short", 90, 120, 99, 120, false, 0, 0},
        {"parallel beside", 101, 100, 101, 160, false, 0, 0},
        {"along the body from above", 100, 90, 100, 110, true, 100, 103},
        {"along the body from below", 100, 170, 100, 140, true, 100, 149},
        {"diagonal", 80, 100, 120, 140, true, 100, 120},
    };
    Avatar* avatar = Make(100, 0);
    for (const Case& c : cases) {
        // Values no case expects, to show whether the point was written.
        int hx = -7, hy = -7;
        EXPECT_EQ(avatar->HitTestSegment(c.x0, c.y0, c.x1, c.y1, &hx, &hy), c.hit) << c.name;
        if (c.hit) {
            EXPECT_EQ(hx, c.hx) << c.name;
            EXPECT_EQ(hy, c.hy) << c.name;
        } else {
            EXPECT_EQ(hx, -7) << c.name << ": the point is written only on a hit";
        }
    }
}

TEST_F(AvatarCombat, EllipseReachesTheBody) {
    struct Case {
        const char* name;
        int cx, cy, rx, ry;
        bool reached;
        int d2;
    };
    // Distance is measured to the nearest body point, with y stretched by rx / ry, and compared
    // with rx squared. At y 155 the feet are 6 rows away: 36 in a circle, but 6 * 10 / 5 = 12 and
    // so 144, above 100, in the flat ellipse.
    const Case cases[] = {
        {"centre on the body", 100, 120, 10, 10, true, 0},
        {"beside, in reach", 108, 120, 10, 10, true, 64},
        {"beside, just in reach", 110, 120, 10, 10, true, 100},
        {"beside, out of reach", 111, 120, 10, 10, false, 121},
        {"below the feet", 100, 155, 10, 10, true, 36},
        // Half as tall: y distances count double.
        {"flat ellipse, below", 100, 155, 10, 5, false, 144},
        {"zero width", 100, 120, 0, 10, false, -1},
        {"zero height", 100, 120, 10, 0, false, -1},
    };
    Avatar* avatar = Make(100, 0);
    for (const Case& c : cases) {
        int d2 = -1;
        EXPECT_EQ(avatar->HitTestArea(c.cx, c.cy, c.rx, c.ry, &d2), c.reached) << c.name;
        // The distance is written on a miss as well, such as 121 at 11 pixels; with a radius of
        // zero it is left at -1.
        EXPECT_EQ(d2, c.d2) << c.name;
    }
}

}  // namespace

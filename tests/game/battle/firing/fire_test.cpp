// Firing: the power and aim kept for repeated attacks, turning round, the
// delays and mana charged, volleys and their seeded spread.
#include "game/battle/firing/firing_fixture.h"
#include "game/battle/turn_queue.h"
#include "library/random_generator.h"

namespace {

using Lines = std::vector<std::string>;

class FiringTest : public FiringBattle {
protected:
    void SetUp() override {
        FiringBattle::SetUp();
        Avatar0().mana = 90;
        Mark();
        Seed(12345);
    }
    void Seed(uint64 seed) {
        void* state = nullptr;
        ASSERT_EQ(engine.battleRandom->GetState(&state), 8);
        *static_cast<uint64*>(state) = seed;
        void* twinState = nullptr;
        twin.GetState(&twinState);
        *static_cast<uint64*>(twinState) = seed;
    }
    LcgRandomGenerator twin;  // draws what the battle's generator must draw
};

struct AimCase {
    const char* what;
    int facing, aim;
    bool turns;  // the avatar turns round first
    int facingAfter, storedAngle;
};

class Aim : public FiringTest, public testing::WithParamInterface<AimCase> {};

TEST_P(Aim, StoredRelativeToTheFacing) {
    const AimCase& c = GetParam();
    Avatar0().facing = Angle(c.facing);
    engine.Fire(180, Angle(c.aim), 0);
    EXPECT_EQ(Avatar0().facing.FacesLeft() != Angle(c.facing).FacesLeft(), c.turns);
    EXPECT_EQ(Avatar0().facing.value, c.facingAfter);
    EXPECT_EQ(engine.storedAngle, c.storedAngle);
    EXPECT_EQ(engine.storedPower, 180);
    // Rotating the facing by the stored angle gives the aim back.
    Angle aim;
    aim.Set(c.aim);
    EXPECT_EQ(Avatar0().facing.RotateByFacing(engine.storedAngle).value, aim.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Aim,
    testing::Values(AimCase{"RightUp", 0, 30, false, 0, 30}, AimCase{"RightDown", 0, 340, false, 0, 340},
                    AimCase{"LeftUp", 180, 150, false, 180, 30}, AimCase{"RightJustInside", 0, 89, false, 0, 89},
                    // 90 degrees or more from the facing: turn round first.
                    AimCase{"RightAimsUpLeft", 0, 150, true, 180, 30},
                    AimCase{"RightAimsStraightUp", 0, 90, true, 180, 90},
                    AimCase{"LeftAimsRight", 180, 20, true, 0, 20},
                    // The angle is normalised first.
                    AimCase{"Unnormalised", 0, 360 + 45, false, 0, 45}, AimCase{"Negative", 0, -20, false, 0, 340}),
    [](const testing::TestParamInfo<AimCase>& info) { return std::string(info.param.what); });

TEST_F(FiringTest, AShotChargesItsDelaysAndPaysThePendingMana) {
    engine.volleySize = 2;
    engine.skillExtraDelay = 40;
    engine.accumulatedDelay = 15;
    engine.pendingManaCost = 25;
    engine.skillMode = 1;
    engine.Fire(100, Angle(10), 60);
    EXPECT_EQ(engine.turnState, ShotInProgress);
    EXPECT_EQ(engine.accumulatedDelay, 55);
    EXPECT_EQ(engine.endOfTurnDelay, 60);
    EXPECT_EQ(Avatar0().mana, 65);
    EXPECT_EQ(engine.volleyShotsLeft, 2);
    // The avatar's attack fires the volley at its fire frames.
    EXPECT_EQ(Log(), (Lines{"StartAttack 0 2", "SpendMana 0 25"}));
    EXPECT_TRUE(Shots().empty());
}

TEST_F(FiringTest, EachShotOfAVolleyDrawsItsSpread) {
    engine.nextShotBulletId = 4;
    engine.volleySize = 3;
    engine.spread = 5;
    Avatar0().facing = Angle(0);
    engine.Fire(160, Angle(30), 0);
    for (int k = 0; k < 3; k++) engine.FireSpread(At(0), 650 + k, 200);
    EXPECT_EQ(engine.volleyShotsLeft, 0);
    std::vector<BulletShot> shots = Shots();
    ASSERT_EQ(shots.size(), 3u);
    bool allAlike = true;
    for (int k = 0; k < 3; k++) {
        const BulletShot& s = shots[k];
        int r = static_cast<int>(twin.Next(11)) - 5;
        EXPECT_EQ(s.velocity, ShotVelocity(160, 30 + r)) << k;
        EXPECT_EQ(s.bulletId, 4);
        EXPECT_EQ(s.x, 650 + k);
        EXPECT_EQ(s.y, 200);
        EXPECT_EQ(s.shooter, 0);
        if (s.velocity != shots[0].velocity) allAlike = false;
    }
    EXPECT_FALSE(allAlike) << "seed 12345 spreads the three shots";
}

TEST_F(FiringTest, WithoutAChosenShotTheShotIsRowZeroAndARowOutsideTheTableMakesNone) {
    engine.volleySize = 1;
    engine.Fire(100, Angle(45), 0);
    engine.FireSpread(At(0), 100, 100);  // next shot -1: no ability chose it
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(Shots()[0].bulletId, 0);
    engine.nextShotBulletId = kBulletRows;
    engine.FireSpread(At(0), 100, 100);
    EXPECT_EQ(Shots().size(), 1u);
    EXPECT_EQ(engine.volleyShotsLeft, -1) << "each shot still counts";
}

TEST_F(FiringTest, SpreadAppliesOnTheSideTheShooterFaces) {
    engine.volleySize = 1;
    engine.spread = 3;
    Avatar0().facing = Angle(180);
    engine.Fire(120, Angle(160), 0);  // 20 up on the left side
    engine.FireSpread(At(0), 100, 100);
    int r = static_cast<int>(twin.Next(7)) - 3;
    ASSERT_EQ(Shots().size(), 1u);
    EXPECT_EQ(Shots()[0].velocity, ShotVelocity(120, 160 - r));
}

TEST_F(FiringTest, WithoutSpreadEveryShotLeavesAlikeAndStillDraws) {
    engine.volleySize = 4;
    engine.spread = 0;
    engine.Fire(90, Angle(45), 0);
    for (int k = 0; k < 4; k++) engine.FireSpread(At(0), 100, 100);
    ASSERT_EQ(Shots().size(), 4u);
    for (const BulletShot& s : Shots()) EXPECT_EQ(s.velocity, ShotVelocity(90, 45));
    for (int k = 0; k < 4; k++) twin.Next(1);
    EXPECT_EQ(engine.battleRandom->Next(1000), twin.Next(1000));
}

TEST_F(FiringTest, ANegativeSpreadCountsAsNone) {
    engine.volleySize = 2;
    engine.spread = -4;
    engine.Fire(90, Angle(45), 0);
    for (int k = 0; k < 2; k++) engine.FireSpread(At(0), 100, 100);
    ASSERT_EQ(Shots().size(), 2u);
    for (const BulletShot& s : Shots()) EXPECT_EQ(s.velocity, ShotVelocity(90, 45));
}

TEST_F(FiringTest, ASpreadShotFiresTheWholeVolleyAtOnceFromTheAvatar) {
    Avatar0().x = 640;  // not moved before the shots leave
    Avatar0().y = 210;
    engine.skillMode = 2;
    engine.volleySize = 3;
    engine.spread = 10;
    engine.nextShotBulletId = 2;
    engine.Fire(200, Angle(60), 30);
    EXPECT_TRUE(Calls("StartAttack").empty());
    ASSERT_EQ(Shots().size(), 3u);
    for (const BulletShot& s : Shots()) {
        EXPECT_EQ(s.x, 640);
        EXPECT_EQ(s.y, 210);
        EXPECT_EQ(s.bulletId, 2);
        EXPECT_EQ(s.velocity, ShotVelocity(200, 60 + static_cast<int>(twin.Next(21)) - 10));
    }
    // Nothing of the volley is left, so the shot does not hold the turn.
    EXPECT_EQ(engine.volleyShotsLeft, 0);
    EXPECT_EQ(engine.turnState, ShotInProgress);
    // A volley of none still fires the one shot.
    engine.volleySize = 0;
    engine.Fire(200, Angle(60), 30);
    EXPECT_EQ(Shots().size(), 3u + 1u);
}

// A whole turn on the turn machine: the slot-0 skill prepares the shot for
// free, an immediate skill changes it and is paid when Space is released,
// and the turn's delay adds every part.
TEST_F(FiringTest, ATurnFromSkillToShotToItsDelay) {
    engine.turnState = WaitReadyGo;
    GiveSkill(0, 1, 0, 30, 0);
    GiveSkill(1, 2, 1, 25, 40);
    Avatar0().mana = 60;
    Avatar0().profile.manaRegen = 7;
    Avatar0().profile.turnDelay = 500;
    Mark();
    auto frame = [&](int fire) {
        engine.Update(0, 0, fire);
        engine.UpdateCamera(0);
    };
    for (int i = 0; i < 300 && engine.turnState != HumanReady; i++) frame(0);
    ASSERT_EQ(engine.turnState, HumanReady);
    EXPECT_EQ(Calls("AbilityApply"), (Lines{"AbilityApply 1"}));
    Mark();
    EXPECT_EQ(engine.pendingManaCost, 0);

    engine.UseSkillNow(1);
    EXPECT_EQ(engine.skillPhase, 2);
    for (int i = 0; i < 10; i++) frame(1);  // 10 frames of 4
    frame(0);                               // released: fires
    ASSERT_EQ(engine.turnState, ShotInProgress);
    EXPECT_EQ(engine.storedPower, 40);
    EXPECT_EQ(Avatar0().mana, 60 + 7 - 25);  // regeneration at the turn's start, then the skill
    EXPECT_EQ(Avatar0().GetCurrentState(), kAvatarAttack) << "the avatar's attack fires the shot";

    for (int i = 0; i < 100 && engine.turnState != CheckStageEvent; i++) {
        engine.bullets->Clear();  // the shot has landed
        frame(0);
    }
    // turn delay 500 + the shot's time value 0 + the skill's extra 40.
    EXPECT_EQ(engine.turnQueue->delay[0] - engine.turnQueue->delay[1], 540);
}

}  // namespace

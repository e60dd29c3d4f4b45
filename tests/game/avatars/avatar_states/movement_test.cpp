// The state machine and movement over a hand-made terrain mask.
#include "game/avatars/avatar_states/avatar_states_fixture.h"
#include "library/error.h"

namespace {

using AvatarStates = AvatarBattleTest;

// The ranges cover internal states 0 to 39 without a gap. The state is written directly, past
// SetState, so that each number can be tried by itself.
TEST_F(AvatarStates, InternalStatesMapToPublicStates) {
    struct Case {
        int from, to, state;
    };
    const Case cases[] = {{0, 28, kAvatarStand}, {29, 30, kAvatarMove}, {31, 33, kAvatarAttack},
                          {34, 34, kAvatarHurt}, {35, 35, kAvatarFall}, {36, 36, kAvatarPushed},
                          {37, 37, kAvatarRide}, {38, 38, kAvatarCast}, {39, 39, kAvatarDead}};
    Avatar* avatar = Make(100, 0);
    for (const Case& c : cases) {
        for (int s = c.from; s <= c.to; ++s) {
            avatar->state = s;
            EXPECT_EQ(avatar->GetCurrentState(), c.state) << "internal " << s;
        }
    }
    // These are the nearest values on either side of the valid range. Both the text and the line
    // number carried by the error are pinned, so a change to either fails here.
    for (int bad : {-1, 40}) {
        avatar->state = bad;
        try {
            avatar->GetCurrentState();
            ADD_FAILURE() << "no error for " << bad;
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Avatar::GetCurrentState() invalid avatar state");
            EXPECT_EQ(e.Line(), 483);
        }
    }
}

// The given row 20 is in the air, but Make puts the avatar on the surface. Feet stand on the row
// above the first solid one, hence kGround - 1 throughout these tests.
TEST_F(AvatarStates, InitPlacesOnTheSurfaceAndFacesAsSetUp) {
    Avatar* right = Make(100, 20, true);
    EXPECT_EQ(right->y, kGround - 1);
    EXPECT_EQ(right->facing.value, 0);
    EXPECT_EQ(right->hp, 1000);
    EXPECT_EQ(right->mana, 100);
    EXPECT_EQ(right->markX, -1);
    Avatar* left = Make(100, 20, false);
    EXPECT_EQ(left->facing.value, 180);
    // The stand counter starts at the row, so the idle animation comes first.
    right->Update();
    EXPECT_EQ(right->state, kStateIdle);
}

// A controller in slot 0 marks the avatar as computer-played, and 125 of 1000 hit points is
// exactly the injured limit. SetState comes after both changes so that the stand is entered under
// the new conditions.
TEST_F(AvatarStates, IdleAnimationOnlyForHealthyHandPlayedAvatars) {
    struct Case {
        const char* name;
        bool computer;
        int hp;
        int state;
    };
    const Case cases[] = {{"hand-played", false, 1000, kStateIdle},
                          {"computer", true, 1000, kStateStand},
                          {"injured", false, 125, kStateInjuredStand}};
    for (const Case& c : cases) {
        made.clear();
        Avatar* avatar = Make(100, 0);
        engine.controllers[0] = c.computer ? &listener : nullptr;
        avatar->hp = c.hp;
        avatar->SetState(kAvatarStand);
        for (int i = 0; i < 61; ++i) avatar->Update();
        EXPECT_EQ(avatar->state, c.state) << c.name;
    }
    engine.controllers[0] = nullptr;
}

// An eighth of 100 is 12.5: 12 counts as injured and 13 does not.
TEST_F(AvatarStates, InjuredAtOneEighthOfMaxHp) {
    Avatar* avatar = Make(100, 0);
    avatar->profile.maxHp = 100;
    const struct {
        int hp;
        bool injured;
    } cases[] = {{12, true}, {13, false}, {0, true}, {100, false}};
    for (const auto& c : cases) {
        avatar->hp = c.hp;
        EXPECT_EQ(avatar->IsInjured(), c.injured) << c.hp;
    }
}

// WalkStep moves the avatar at once and returns the pixels walked; Update then uses up that step.
// A walk therefore lasts as long as a step comes before each Update, and the first Update without
// one ends it and sends the single moved event with the final position.
TEST_F(AvatarStates, WalkOnLevelGroundThenStopReportsOnce) {
    Avatar* avatar = Make(100, 0);
    EXPECT_EQ(avatar->WalkStep(false), 1);
    EXPECT_EQ(avatar->x, 101);
    EXPECT_EQ(avatar->y, kGround - 1);
    EXPECT_EQ(avatar->state, kStateWalk);
    avatar->Update();  // the step is consumed
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarMove);
    EXPECT_TRUE(Events().empty());
    avatar->Update();  // no step since: the walk ends
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarStand);
    ASSERT_EQ(Events().size(), 1u) << "the battle's controllers hear of it";
    EXPECT_EQ(Events()[0].type, kAiEventMoved);
    EXPECT_EQ(Events()[0].a, 101);
    EXPECT_EQ(Events()[0].b, kGround - 1);
    avatar->Update();
    EXPECT_EQ(Events().size(), 1u);
}

// A change of up to 8 pixels is walked in either direction. At 9 up the step is refused and x
// stays; at 9 down the avatar does move one pixel and then falls, with the landing row kGround + 9
// - 1 kept in a.
TEST_F(AvatarStates, StepHeightsDecideBeforeTheSlope) {
    struct Case {
        int rise;  // ground height change one pixel ahead; positive = higher
        int state;
        int dx;
    };
    const Case cases[] = {{8, kAvatarMove, 1}, {9, kAvatarStand, 0}, {-8, kAvatarMove, 1}, {-9, kAvatarFall, 1}};
    for (const Case& c : cases) {
        // Rows grow downwards, so higher ground means a smaller row. The ground must be laid
        // before Make, which places the avatar on it.
        SetGround([&](int x) { return x > 100 ? kGround - c.rise : kGround; });
        made.clear();
        Avatar* avatar = Make(100, 0);
        avatar->profile.climbAngle = 90;  // only the height decides
        avatar->WalkStep(false);
        EXPECT_EQ(avatar->GetCurrentState(), c.state) << "rise " << c.rise;
        EXPECT_EQ(avatar->x, 100 + c.dx) << "rise " << c.rise;
        if (c.state == kAvatarFall) {
            EXPECT_EQ(avatar->a, kGround + 8) << "landing row";
        }
    }
}

TEST_F(AvatarStates, ClimbsSlopesUpToTheClimbAngle) {
    // A ramp rising one pixel per column to the right of x = 100.
    SetGround([](int x) { return x > 100 ? kGround - (x - 100) : kGround; });
    // The limit is read from an avatar standing on the ramp, so the test uses the elevation the
    // game itself measures there and assumes no angle.
    int climb = Make(105, 0)->facing.GetElevation();
    ASSERT_GT(climb, 0);
    made.clear();
    // The limit is inclusive: an angle equal to the slope lets the avatar climb, one degree less
    // stops it without moving.
    for (int angle : {climb, climb - 1}) {
        made.clear();
        Avatar* avatar = Make(105, 0);
        avatar->profile.climbAngle = angle;
        int before = avatar->x;
        int walked = avatar->WalkStep(false);
        if (angle == climb) {
            EXPECT_EQ(walked, 1);
            EXPECT_EQ(avatar->x, before + 1);
            EXPECT_EQ(avatar->y, kGround - 6 - 1);
        } else {
            EXPECT_EQ(walked, 0);
            EXPECT_EQ(avatar->x, before);
            EXPECT_EQ(avatar->GetCurrentState(), kAvatarStand);
            EXPECT_EQ(avatar->state, kStateStandUp) << "the stand pose follows the slope";
        }
    }
    // Down the ramp (walking left) is always within reach.
    made.clear();
    Avatar* down = Make(105, 0);
    // Even a limit of 0 does not hold back a step downhill.
    down->profile.climbAngle = 0;
    EXPECT_EQ(down->WalkStep(true), 1);
    EXPECT_TRUE(down->facing.FacesLeft());
}

// The first step reaches 101, the second 102, where the ground is 20 lower, beyond the 8 that can
// be stepped down. The fall takes nine frames, 0+1+1+2+2+3+3+4+4 = 20, too few for damage. After
// landing the walk comes back from the stack, finds no new step and ends, so its event carries the
// place below the ledge.
TEST_F(AvatarStates, WalkOffALedgeLandsAndEndsTheWalk) {
    SetGround([](int x) { return x > 101 ? kGround + 20 : kGround; });
    Avatar* avatar = Make(100, 0);
    avatar->WalkStep(false);
    avatar->WalkStep(false);  // the walk is stacked under the fall
    ASSERT_EQ(avatar->GetCurrentState(), kAvatarFall);
    EXPECT_EQ(avatar->stackDepth, 1);
    EXPECT_GT(UpdateUntil(avatar, kAvatarMove, 40), 0);
    EXPECT_EQ(avatar->y, kGround + 19);
    EXPECT_EQ(avatar->hp, 1000);
    EXPECT_GT(UpdateUntil(avatar, kAvatarStand, 5), 0);
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].a, 102);
    EXPECT_EQ(Events()[0].b, kGround + 19);
}

// Ground starting at row 0 is a rise far above the 8 pixels that can be stepped.
TEST_F(AvatarStates, WalkingIntoAWallIsBlocked) {
    SetGround([](int x) { return x > 100 ? 0 : kGround; });  // solid to the top
    Avatar* avatar = Make(100, 0);
    EXPECT_EQ(avatar->WalkStep(false), 0);
    EXPECT_EQ(avatar->x, 100);
}

// Falling n frames moves the body sum(k / 2) pixels: 56 in 15 frames, 64 in 16.
TEST_F(AvatarStates, FallDamageStartsAtSixteenFrames) {
    struct Case {
        int drop, frames;
        bool hurt;
    };
    // Time in the air decides, not distance: a drop of 57 is one pixel more than 15 frames cover,
    // so it needs a sixteenth and costs the same as a drop of 64.
    const Case cases[] = {{56, 15, false}, {57, 16, true}, {64, 16, true}};
    for (const Case& c : cases) {
        made.clear();
        Avatar* avatar = Make(100, 0);
        avatar->SetPosition(100, kGround - 1 - c.drop);
        ASSERT_EQ(avatar->GetCurrentState(), kAvatarFall);
        int frames = 0;
        while (avatar->GetCurrentState() == kAvatarFall && frames < 100) {
            avatar->Update();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames) << "drop " << c.drop;
        EXPECT_EQ(avatar->y, kGround - 1);
        if (c.hurt) {
            // The reference generator is drawn from once per damaging fall, which keeps it in step
            // with the game's own. A further draw in the fall code would upset the next case.
            int expected = static_cast<int>(reference.Next(11)) + 59;
            EXPECT_EQ(avatar->hp, 1000 - expected) << "drop " << c.drop;
            EXPECT_EQ(avatar->GetCurrentState(), kAvatarHurt);
        } else {
            EXPECT_EQ(avatar->hp, 1000);
            EXPECT_EQ(avatar->GetCurrentState(), kAvatarStand);
        }
    }
}

// With no ground in the column the landing row becomes kHeight + 128, below the world. Reaching it
// sets the dead state and leaves hp at 1000, so dead does not imply zero hit points. A further
// Update must not move the body.
TEST_F(AvatarStates, FallingOutOfTheWorldKillsWithoutDamage) {
    SetGround([](int x) { return x > 100 ? kHeight : kGround; });  // a pit right of 100
    Avatar* avatar = Make(100, 0);
    avatar->WalkStep(false);
    ASSERT_EQ(avatar->GetCurrentState(), kAvatarFall);
    EXPECT_EQ(avatar->a, kHeight + 128);
    EXPECT_GT(UpdateUntil(avatar, kAvatarDead), 0);
    EXPECT_EQ(avatar->y, kHeight + 128);
    EXPECT_EQ(avatar->hp, 1000);
    int y = avatar->y;
    avatar->Update();
    EXPECT_EQ(avatar->y, y);
}

TEST_F(AvatarStates, DeadBodyBouncesWithAThirdOfItsSpeed) {
    Avatar* avatar = Make(100, 0);
    avatar->SetState(kAvatarDead);
    avatar->y = kGround - 1 - 5;
    // Set after SetState, so that the counter is known. It rises to 10, the frame moves 10 / 2 = 5
    // pixels, just the height above the ground, and the bounce starts with -(10 / 3) = -3.
    avatar->b = 9;  // the next frame lands it with counter 10
    avatar->Update();
    EXPECT_EQ(avatar->y, kGround - 1);
    EXPECT_EQ(avatar->b, -3);
    int highest = avatar->y;
    // The bounces must die out within these frames, and the body may not sink below the surface in
    // any of them.
    for (int i = 0; i < 40; ++i) {
        avatar->Update();
        if (avatar->y < highest) highest = avatar->y;
        EXPECT_LE(avatar->y, kGround - 1);
    }
    EXPECT_EQ(avatar->y, kGround - 1);
    EXPECT_EQ(avatar->b, 0);
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarDead);
}

// The argument is the number of shots. What a and b hold depends on the state: during an attack
// they are shots fired and shots asked for, during a push the target column and row, during a fall
// a is the landing row, and in a stand a is a counter.
TEST_F(AvatarStates, AttackFiresOneShotPerLoopThenReturns) {
    Avatar* avatar = Make(100, 0);
    avatar->StartAttack(2);
    EXPECT_EQ(avatar->state, kStateAttackWindUp);
    int frames = UpdateUntil(avatar, kAvatarStand, 20);
    EXPECT_EQ(frames, 4);  // wind-up, two loops, recovery
    EXPECT_EQ(Shots(), (std::vector<Avatar*>{avatar, avatar}));
    EXPECT_EQ(avatar->a, 0) << "the stand counter restarts";
}

// Being hurt interrupts the attack but keeps its counts. Back in wind-up with one shot of three
// fired, the avatar fires the other two, three in all and not four. When no shot is left there is
// nothing to resume, so hurt ends in a stand.
TEST_F(AvatarStates, HurtDuringAttackResumesOnlyWithShotsLeft) {
    Avatar* avatar = Make(100, 0);
    avatar->StartAttack(3);
    avatar->Update();
    avatar->Update();  // first shot out
    ASSERT_EQ(Shots().size(), 1u);
    avatar->Hurt(10);
    EXPECT_EQ(avatar->state, kStateHurt);
    avatar->Update();
    EXPECT_EQ(avatar->state, kStateAttackWindUp);
    EXPECT_EQ(avatar->a, 1);
    EXPECT_EQ(avatar->b, 3);
    UpdateUntil(avatar, kAvatarStand, 30);
    EXPECT_EQ(Shots().size(), 3u);

    // The list of shots grows over the whole test, so the second part counts from here.
    const size_t earlier = Shots().size();
    avatar->StartAttack(1);
    avatar->Update();
    avatar->Update();  // the only shot out: recovery
    ASSERT_EQ(avatar->state, kStateAttackRecover);
    avatar->Hurt(10);
    avatar->Update();
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarStand);
    EXPECT_EQ(Shots().size(), earlier + 1);
}

// The ground dropping away mid-volley: the attack waits under the fall with the
// shots it has fired and fires the rest once the avatar lands.
TEST_F(AvatarStates, FallDuringAttackResumesTheVolley) {
    Avatar* avatar = Make(100, 0);
    avatar->StartAttack(3);
    avatar->Update();
    avatar->Update();  // first shot out
    ASSERT_EQ(Shots().size(), 1u);
    // The avatar does not notice the missing ground until its next Update, which turns the attack
    // into a fall.
    SetGround([](int) { return kGround + 20; });
    avatar->Update();
    ASSERT_EQ(avatar->GetCurrentState(), kAvatarFall);
    EXPECT_EQ(avatar->a, kGround + 19) << "landing row";
    ASSERT_EQ(avatar->stackDepth, 1);
    // The stack holds the wind-up, whatever part of the attack was running, so the animation
    // starts again from there while the counts 1 and 3 carry on.
    EXPECT_EQ(avatar->stackState[0], kStateAttackWindUp);
    EXPECT_EQ(avatar->stackA[0], 1);
    EXPECT_EQ(avatar->stackB[0], 3);
    EXPECT_GT(UpdateUntil(avatar, kAvatarAttack, 40), 0);
    EXPECT_EQ(avatar->y, kGround + 19);
    EXPECT_EQ(avatar->a, 1);
    EXPECT_EQ(avatar->b, 3);
    EXPECT_GT(UpdateUntil(avatar, kAvatarStand, 30), 0);
    EXPECT_EQ(Shots().size(), 3u);
}

// Mana is set after StartCast, so the rise can come just from the Update that ends the cast.
TEST_F(AvatarStates, CastAppliesTheSkillAtTheEnd) {
    Avatar* avatar = Make(100, 0);
    avatar->StartCast();
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarCast);
    avatar->mana = 50;
    avatar->Update();
    EXPECT_EQ(avatar->mana, 50 + kManaGift) << "the skill in use applied to the caster";
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarStand);
}

// A hurt avatar ignores the attack and the cast without an error, and WalkStep answers 0, which
// callers can read as no movement.
TEST_F(AvatarStates, CommandsOnlyFromStandOrMove) {
    Avatar* avatar = Make(100, 0);
    avatar->Hurt(1);
    avatar->StartAttack(1);
    avatar->StartCast();
    avatar->Face(false);
    EXPECT_EQ(avatar->state, kStateHurt);
    EXPECT_EQ(avatar->facing.value, 0);
    EXPECT_EQ(avatar->WalkStep(false), 0);
}

// The steps are 3, 3 and 1: the last is cut short so that the avatar stops on 107 and does not
// pass it. It stands again in that same Update.
TEST_F(AvatarStates, PushWalksThreePixelsPerFrameToTheTarget) {
    Avatar* avatar = Make(100, 0);
    avatar->StartPush(107, 0);
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarPushed);
    EXPECT_EQ(avatar->b, kGround - 1);
    avatar->Update();
    EXPECT_EQ(avatar->x, 103);
    avatar->Update();
    EXPECT_EQ(avatar->x, 106);
    avatar->Update();
    EXPECT_EQ(avatar->x, 107);
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarStand);
}

// Pushed off a ledge: the push waits under the fall with its target and ends
// there after the landing.
TEST_F(AvatarStates, PushOffALedgeStopsAtTheTarget) {
    SetGround([](int x) { return x > 103 ? kGround + 20 : kGround; });
    Avatar* avatar = Make(100, 0);
    avatar->StartPush(110, 0);
    // The target row is found when the push starts, already for the lower ground at column 110,
    // though the avatar still stands on the upper level.
    ASSERT_EQ(avatar->b, kGround + 19);
    // The limit on updates makes a push that does not fall fail at the next check instead of
    // looping forever.
    int frames = 0;
    while (avatar->GetCurrentState() != kAvatarFall && frames++ < 5) avatar->Update();
    ASSERT_EQ(avatar->GetCurrentState(), kAvatarFall);
    ASSERT_EQ(avatar->stackDepth, 1);
    EXPECT_EQ(avatar->stackA[0], 110);
    EXPECT_EQ(avatar->stackB[0], kGround + 19);
    EXPECT_GT(UpdateUntil(avatar, kAvatarStand, 60), 0);
    EXPECT_EQ(avatar->x, 110);
    EXPECT_EQ(avatar->y, kGround + 19);
}

// A shot angle of 135 turns the avatar left and 45 turns it right. StartRide may be called again
// while riding and moves the avatar to the new place; Settle ends the ride.
TEST_F(AvatarStates, RideFollowsTheShotAndSettles) {
    Avatar* avatar = Make(100, 0);
    avatar->StartRide(120, 40, 135);
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarRide);
    EXPECT_TRUE(avatar->facing.FacesLeft());
    avatar->StartRide(121, 41, 45);
    EXPECT_EQ(avatar->x, 121);
    EXPECT_FALSE(avatar->facing.FacesLeft());
    avatar->Settle();  // in the air: falls to the ground
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarFall);
    EXPECT_GT(UpdateUntil(avatar, kAvatarStand), 0);
    EXPECT_EQ(avatar->y, kGround - 1);
}

// Push and ride must leave a dead avatar alone, since either would otherwise replace the dead
// state and move the body.
TEST_F(AvatarStates, DeadAvatarIsNotStoodUp) {
    Avatar* avatar = Make(100, 0);
    avatar->LoseHp(5000);
    ASSERT_EQ(avatar->GetCurrentState(), kAvatarDead);
    avatar->StartPush(110, 0);
    avatar->StartRide(110, 0, 0);
    EXPECT_EQ(avatar->GetCurrentState(), kAvatarDead);
    EXPECT_EQ(avatar->x, 100);
}

// Waiting popups work as a stack: 7 was added last and leaves at the first Update, while 5 waits.
// Nineteen more updates keep it back and the twentieth releases it. Beyond kMaxPopups, further
// losses add no popup.
TEST_F(AvatarStates, PopupsShowNewestFirstTwentyFramesApart) {
    Avatar* avatar = Make(100, 0);
    avatar->LoseHp(5);
    avatar->LoseHp(7);
    avatar->Update();
    ASSERT_EQ(avatar->popupCount, 1);
    EXPECT_EQ(avatar->popups[0].value, 5) << "the newer popup went first";
    for (int i = 0; i < 19; ++i) avatar->Update();
    EXPECT_EQ(avatar->popupCount, 1);
    avatar->Update();
    EXPECT_EQ(avatar->popupCount, 0);
    for (int i = 0; i < 9; ++i) avatar->LoseHp(1);
    EXPECT_EQ(avatar->popupCount, Avatar::kMaxPopups);
}

// Each SetState to hurt stacks the interrupted state. Pushed and ride alternate because a state
// equal to the one on top would not be stacked again. Twenty tries go past the room there is, and
// the depth must stop at its limit.
TEST_F(AvatarStates, StackIgnoresRepeatsAndOverflow) {
    Avatar* avatar = Make(100, 0);
    for (int i = 0; i < 20; ++i) {
        avatar->state = kStatePushed + (i % 2);  // alternate pushed and ride
        avatar->SetState(kAvatarHurt);
    }
    EXPECT_EQ(avatar->stackDepth, Avatar::kStackDepth);
    avatar->state = kStateHurt;
    avatar->SetState(kAvatarHurt);
    EXPECT_EQ(avatar->stackDepth, Avatar::kStackDepth);
}

// The launch point is given in body picture pixels, with the feet at (64, 115), the pivot the body
// is drawn with. Facing left gives 44 - 64 = -20; facing right flips the sign of x and leaves y
// alone. The aim origin lies 46 rows above the feet and takes no part in this.
TEST_F(AvatarStates, LaunchPointMirrorsWithTheFacing) {
    Avatar* avatar = Make(100, 0, false);
    avatar->launchX = 64 - 20;  // 20 pixels ahead of the feet when facing left
    avatar->launchY = 115 - 30;
    int dx = 0, dy = 0;
    avatar->GetLaunchPoint(&dx, &dy);
    EXPECT_EQ(dx, -20);
    EXPECT_EQ(dy, -30);
    avatar->Face(false);
    avatar->GetLaunchPoint(&dx, &dy);
    EXPECT_EQ(dx, 20);
    EXPECT_EQ(dy, -30);
    EXPECT_EQ(avatar->GetAimOriginX(), 100);
    EXPECT_EQ(avatar->GetAimOriginY(), kGround - 1 - 46);
}

}  // namespace

// Thinking: the aim error, the choice of shot with the battle's generator,
// the event ring and its drain, the controller list, and the factory.
#include <cstring>

#include "game/ai/ai/ai_fixture.h"
#include "library/error.h"

// Checks how a controller gets from events and a seed to a queued shot. Events posted to its ring
// are drained by Think into impacts and hit points, and a later think state searches for
// candidates, draws from the battle's generator and queues a fire command. The AiList hands one
// event to several controllers, and CreateAi decides which class, and so which range of aim
// errors, an avatar gets. The tests set thinkState, ring and generator directly to enter this
// chain at a chosen point.
TEST(AiAimError, SpreadOfTheTable) {
    struct Spread {
        int error, times;
    } spread[] = {{0, 8},  {1, 7},  {2, 7},  {3, 7},  {4, 6},  {5, 6},  {6, 6},  {7, 5},  {8, 5},  {9, 5},  {10, 4},
                  {11, 4}, {12, 4}, {13, 3}, {14, 3}, {15, 2}, {16, 2}, {17, 2}, {18, 1}, {19, 1}, {20, 1}, {21, 1}};
    // The 22 counts add up to 90, one for each index of the table. Small errors fill more entries
    // than large ones: 0 has eight, 21 has one.
    int seen[22] = {0};
    for (int i = 0; i < AiController::kAimErrors; ++i) {
        int e = AiController::AimError(i);
        ASSERT_GE(e, 0);
        ASSERT_LE(e, 21);
        // The table must never fall, because a controller limits its error by drawing from the
        // first entries only: error 5 fills indices 35 to 40, so a range of 40 stops there.
        if (i > 0) {
            ASSERT_GE(e, AiController::AimError(i - 1)) << i;
        }
        seen[e]++;
    }
    for (const Spread& s : spread) EXPECT_EQ(seen[s.error], s.times) << "error " << s.error;
    // The two ranges: below 40 the error reaches 5 at most, below 90 it reaches 21.
    EXPECT_EQ(AiController::AimError(39), 5);
    EXPECT_EQ(AiController::AimError(89), 21);
    EXPECT_EQ(AiControllerC().aimErrorRange, 40);
    EXPECT_EQ(AiControllerA().aimErrorRange, 90);
}

TEST_F(AiTest, ShotChoiceDrawsErrorCandidateAndSignInOrder) {
    Place({{300, 0}, {500, 1}});
    for (uint64 seed : {1ull, 77ull, 123456789ull}) {
        SCOPED_TRACE(seed);
        Seed(seed);
        AiControllerC c;
        c.Attach(list.Get(0));
        c.thinkState = 4;
        ASSERT_EQ(c.Think(), 1);
        ASSERT_GT(c.candidateCount, 0);

        // A second generator is given the same seed by writing over its state, so it can replay
        // the draws that Think has just made.
        LcgRandomGenerator reference;
        void* p = nullptr;
        reference.GetState(&p);
        std::memcpy(p, &seed, sizeof seed);
        // The order of the three draws matters: error index, then candidate, then sign. Swapping
        // two would give other shots for the same seed.
        int e = AiController::AimError(static_cast<int>(reference.Next(40)));
        int pick = static_cast<int>(reference.Next(static_cast<uint32>(c.candidateCount)));
        // The sign is drawn even when the error is 0, which keeps the number of draws the same for
        // each shot.
        if (reference.Next(2) == 1) e = -e;

        ASSERT_EQ(c.commandCount, 1);
        EXPECT_EQ(c.commands[0].kind, kAiFire);
        EXPECT_EQ(c.commands[0].b, c.candidates[pick].angle);
        // The error changes the power and leaves the angle alone: step 80 with an error of -5 is
        // fired at 75.
        EXPECT_EQ(c.commands[0].a, c.candidates[pick].powerStep + e);
        EXPECT_EQ(c.lastAngle, c.commands[0].b);
        EXPECT_EQ(c.lastPower, c.commands[0].a);
        EXPECT_EQ(c.thinkState, 0);
        EXPECT_EQ(random.Next64(), reference.Next64());  // no further draw
    }
}

TEST_F(AiTest, NoEnemyEndsTheTurnWithoutMoving) {
    Place({{300, 0}});
    AiControllerC c;
    c.Attach(list.Get(0));
    // A hit is pending, yet without an enemy it causes no walk; it is cleared by the time the turn
    // ends.
    c.hitFlag = 1;
    ASSERT_GT(RunUntil(c, [&] { return engine.turnState == EndTurnState; }), 0);
    EXPECT_EQ(engine.moveBudget, 100) << "no step";
    EXPECT_FALSE(Fired());
    EXPECT_EQ(list.Get(0)->x, 300);
    EXPECT_EQ(engine.endOfTurnDelay, 0);
    EXPECT_EQ(c.hitFlag, 0);
    EXPECT_EQ(c.thinkState, 0);
}

TEST_F(AiTest, ThinkWaitsForAStandingAvatar) {
    Place({{300, 0}, {500, 1}});
    AiControllerC c;
    c.Attach(list.Get(0));
    // A falling avatar makes Think return 0 before any state changes, so the same thinking can
    // start once it stands.
    list.Get(0)->state = kStateFall;
    EXPECT_EQ(c.Think(), 0);
    EXPECT_EQ(c.thinkState, 0);
    EXPECT_EQ(c.candidateCount, 0);
}

TEST_F(AiTest, DrainKeepsImpactsAndHitPoints) {
    Place({{300, 0}, {650, 1}});
    AiControllerC c;
    c.Attach(list.Get(0));
    c.PostEvent({kAiEventShotLanded, 511, -300});  // 1/256 pixel, truncated towards zero
    c.PostEvent({kAiEventMoved, 5, 6});
    // The second number is the combatant that was hit; its hit point is read from that avatar's
    // position, here x = 650.
    c.PostEvent({kAiEventAvatarHit, 0, 1});
    c.PostEvent({kAiEventAvatarHit, 0, 7});  // no such avatar
    c.PostEvent({kAiEventShotLanded, 256 * 640, 256 * 390});
    c.Think();
    ASSERT_EQ(c.impactCount, 2);
    EXPECT_EQ(c.impactX[0], 1);
    // -300 / 256 is about -1.17 and becomes -1, where rounding down would give -2.
    EXPECT_EQ(c.impactY[0], -1);
    EXPECT_EQ(c.impactX[1], 640);
    EXPECT_EQ(c.impactY[1], 390);
    ASSERT_EQ(c.hitCount, 1);
    EXPECT_EQ(c.hitX[0], 650);
    EXPECT_EQ(c.hitY[0], kGround - 1);
    // Events that leave nothing behind, such as the move and the hit on combatant 7, are consumed
    // as well.
    EXPECT_EQ(c.ringRead, c.ringWrite);
    EXPECT_EQ(c.thinkState, 1);
}

TEST_F(AiTest, EventRingCapacityAndWrap) {
    Place({{300, 0}, {650, 1}});
    struct Case {
        int first, second;  // events posted before and after a drain
        int firstImpact;    // a / 256 of the first impact the second drain keeps
        int impacts;
    } cases[] = {
        {0, 20, 0, 20},   // plain
        {50, 20, 0, 20},  // the write index wraps past the end of the ring
        {0, 35, 0, 30},   // at most 30 impacts kept, the earliest
        {0, 64, 1, 30},   // a full ring drops its oldest event
        {0, 70, 7, 30},   // and keeps the newest 63
        {40, 100, 37, 30},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.first << " then " << k.second);
        AiControllerC c;
        c.Attach(list.Get(0));
        // The first batch lies at x = 1000, so an event left over from it would stand out among
        // the small numbers of the second.
        for (int i = 0; i < k.first; ++i) c.PostEvent({kAiEventShotLanded, 256 * 1000, 0});
        c.DrainEvents();
        // Cleared so that the second drain fills from index 0, with all 30 places free.
        c.impactCount = 0;
        // With 70 events, 0 to 6 are pushed out and 7 to 69 remain; the drain then keeps 7 to 36.
        // Making y twice x would expose swapped coordinates.
        for (int i = 0; i < k.second; ++i) c.PostEvent({kAiEventShotLanded, 256 * i, 256 * 2 * i});
        c.DrainEvents();
        ASSERT_EQ(c.impactCount, k.impacts);
        for (int i = 0; i < c.impactCount; ++i) {
            ASSERT_EQ(c.impactX[i], k.firstImpact + i);
            ASSERT_EQ(c.impactY[i], 2 * (k.firstImpact + i));
        }
    }
}

TEST_F(AiTest, ListBroadcastsToEveryControllerInOrder) {
    AiControllerC c[9];
    for (AiController& x : c) aiList.Add(&x);
    // The list is full after eight, so neither the ninth controller nor this null changes the
    // count.
    aiList.Add(nullptr);
    ASSERT_EQ(aiList.count, AiList::kMaxControllers);
    aiList.Broadcast(kAiEventShotLanded, 3, 4);
    aiList.Broadcast(kAiEventMoved, 5, 6);
    for (int i = 0; i < 8; ++i) {
        ASSERT_EQ(c[i].ringWrite, 2);
        EXPECT_EQ(c[i].ring[0].type, kAiEventShotLanded);
        EXPECT_EQ(c[i].ring[0].a, 3);
        EXPECT_EQ(c[i].ring[1].b, 6);
    }
    EXPECT_EQ(c[8].ringWrite, 0);
    aiList.Clear();
    EXPECT_EQ(aiList.count, 0);
    aiList.Broadcast(kAiEventMoved, 1, 1);
    EXPECT_EQ(c[0].ringWrite, 2);
}

TEST_F(AiTest, AvatarHitReachesTheBattlesControllers) {
    Place({{300, 0}, {500, 1}});
    AiControllerC shooter, victim;
    shooter.Attach(list.Get(1));
    victim.Attach(list.Get(0));
    aiList.Add(&shooter);
    aiList.Add(&victim);
    // Combatant 1 hits combatant 0. Both controllers hear of it through the broadcast, but only
    // the victim's own has its hitFlag raised.
    HitRecord hit{list.Get(1), 0, 100};
    HitAvatarCallback(list.Get(0), 0, &hit);
    // Think does nothing unless the avatar stands, so the pose is put back by hand before the
    // drain below.
    list.Get(0)->state = kStateStand;  // its hurt pose aside, it has been hit
    EXPECT_EQ(victim.hitFlag, 1);
    EXPECT_EQ(shooter.hitFlag, 0);
    EXPECT_EQ(list.Get(0)->controller, &victim);
    for (AiController* c : {static_cast<AiController*>(&shooter), static_cast<AiController*>(&victim)}) {
        ASSERT_EQ(c->ringWrite, 1);
        EXPECT_EQ(c->ring[0].type, kAiEventAvatarHit);
        EXPECT_EQ(c->ring[0].a, 1);
        EXPECT_EQ(c->ring[0].b, 0);
    }
    victim.Think();
    ASSERT_EQ(victim.hitCount, 1);
    EXPECT_EQ(victim.hitX[0], 300);
}

// The error range tells the classes apart. Only the exact name "ZOB" gives 90; a longer name,
// lower case or a missing avatar 5 gives 40. Ids 3 and 9 are accepted but yield null.
TEST_F(AiTest, CreateAiPicksTheClassByIdAndName) {
    Place({{100, 0, 90, "ZOB"}, {200, 0, 90, "ZOBX"}, {300, 0, 90, "zob"}});
    struct Case {
        int id, avatar;
        int range;  // 0: no controller
    } cases[] = {{0, 0, 90}, {1, 0, 90}, {2, 0, 90}, {0, 1, 40}, {2, 2, 40}, {0, 5, 40}, {3, 0, 0}, {9, 1, 0}};
    for (const Case& k : cases) {
        AiController* c = CreateAi(k.id, k.avatar);
        if (k.range == 0) {
            EXPECT_EQ(c, nullptr) << k.id;
        } else {
            ASSERT_NE(c, nullptr) << k.id;
            EXPECT_EQ(c->aimErrorRange, k.range) << k.id << " " << k.avatar;
            EXPECT_EQ(c->avatar, nullptr);
            EXPECT_EQ(c->thinkState, 0);
        }
        // The caller owns the new controller; deleting null is harmless for the ids that give
        // none.
        delete c;
    }
    for (int id : {10, -1, 1000}) {
        try {
            CreateAi(id, 0);
            // Reached only if nothing was thrown; without it a missing exception would pass
            // unnoticed.
            ADD_FAILURE() << id;
        } catch (const Error& e) {
            EXPECT_STREQ(e.Message(), "Unknown Ai Id");
            EXPECT_STREQ(e.File(), "ai");
            EXPECT_EQ(e.Line(), 1726);
        }
    }
}

// Turn order: where a combatant goes after its turn, removal of the fallen,
// and the end conditions.
#include "game/battle/turn_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "library/error.h"

namespace {

// A queue of `teams.size()` slots in order 0..n-1, all delays 0.
TurnQueue MakeQueue(const std::vector<int>& teams, int tracked = 0, int guarded = 0, int limit = 0) {
    // Fills all eight ids with their own index, also beyond the count, so slot and position agree
    // at the start. The tracked slot, guarded slot and turn limit default to 0; a limit of 0 ends
    // no battle.
    TurnQueueSetup setup{};
    for (int i = 0; i < 8; i++) setup.ids[i] = i;
    for (size_t i = 0; i < teams.size(); i++) setup.teams[i] = teams[i];
    setup.count = static_cast<int>(teams.size());
    setup.trackedSlot = tracked;
    setup.guardedSlot = guarded;
    setup.turnLimit = limit;
    TurnQueue q;
    q.Init(&setup);
    return q;
}

// The live slots, front first. Entries of the order from liveCount on are left out.
std::vector<int> Order(const TurnQueue& q) { return std::vector<int>(q.order, q.order + q.liveCount); }

// Indexed by slot and not by place in the order; a removed slot is still listed, holding kRemoved.
std::vector<int> Delays(const TurnQueue& q) { return std::vector<int>(q.delay, q.delay + q.slotCount); }

struct AddDelayCase {
    const char* name;
    std::vector<int> delays;  // per slot before, order 0..n-1
    int added;
    std::vector<int> order;        // after
    std::vector<int> delaysAfter;  // per slot after
};

// GoogleTest finds this overload by argument type and prints the case's name in place of its raw
// bytes.
void PrintTo(const AddDelayCase& c, std::ostream* os) { *os << c.name; }

// The front's delay grows by the added cost, and the front moves behind those with a strictly
// smaller delay, staying ahead of equal ones. The new front's delay is then taken off everyone, so
// the front is back at 0. In "between two others" slot 0 reaches 30 and lands between 20 and 40;
// less 20, the delays are 10, 0 and 20.
const AddDelayCase kAddDelayCases[] = {
    {"all equal: goes behind everyone", {0, 0, 0}, 50, {1, 2, 0}, {50, 0, 0}},
    {"ties stay behind the front", {0, 30, 30}, 30, {0, 1, 2}, {0, 0, 0}},
    {"between two others", {0, 20, 40}, 30, {1, 0, 2}, {10, 0, 20}},
    {"searched from the back", {0, 10, 60, 20}, 15, {1, 0, 2, 3}, {5, 0, 50, 10}},
    {"no cost: stays in front", {0, 5, 5}, 0, {0, 1, 2}, {0, 5, 5}},
    {"a single slot acts again", {0}, 70, {0}, {0}},
};

class TurnQueueAddDelay : public ::testing::TestWithParam<AddDelayCase> {};

TEST_P(TurnQueueAddDelay, MovesTheFrontBackByItsNewDelay) {
    const AddDelayCase& c = GetParam();
    TurnQueue q = MakeQueue(std::vector<int>(c.delays.size(), 0));
    // MakeQueue starts every delay at 0, so the uneven starting delays are written in directly.
    for (size_t i = 0; i < c.delays.size(); i++) q.delay[i] = c.delays[i];
    q.AddDelay(c.added);
    EXPECT_EQ(Order(q), c.order);
    EXPECT_EQ(Delays(q), c.delaysAfter);
    // The turn counts even when it cost nothing or the same slot stays in front.
    EXPECT_EQ(q.turnsTaken, 1);
    EXPECT_EQ(q.Front(), c.order[0]);
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnQueueAddDelay, ::testing::ValuesIn(kAddDelayCases),
                         [](const ::testing::TestParamInfo<AddDelayCase>& info) {
                             // Test names may hold only letters, digits and underscores, so every
                             // other character becomes an underscore: "no cost: stays in front"
                             // turns into "no_cost__stays_in_front".
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST(TurnQueue, InitStartsEveryoneEvenInTheGivenOrder) {
    TurnQueueSetup setup{};
    // Not in ascending order, so the order must come from the ids as given and not from the slot
    // numbers.
    int ids[] = {3, 1, 0, 2};
    for (int i = 0; i < 4; i++) {
        setup.ids[i] = ids[i];
        setup.teams[i] = i % 2;
    }
    setup.count = 4;
    setup.trackedSlot = 1;
    TurnQueue q;
    q.Init(&setup);
    EXPECT_EQ(Order(q), (std::vector<int>{3, 1, 0, 2}));
    EXPECT_EQ(Delays(q), (std::vector<int>{0, 0, 0, 0}));
    // -1 stands for a battle not yet decided.
    EXPECT_EQ(q.result, -1);
    EXPECT_EQ(q.Front(), 3);
}

// Only a delay added while the tracked slot is in front is remembered. The 40 goes to slot 0 and
// leaves the value at 0; the 25 goes to slot 1, which has moved up.
TEST(TurnQueue, RemembersTheDelayLastAddedToTheTrackedSlot) {
    TurnQueue q = MakeQueue({0, 1, 0}, /*tracked=*/1);
    q.AddDelay(40);  // slot 0 (not tracked)
    EXPECT_EQ(q.trackedLastDelay, 0);
    ASSERT_EQ(q.Front(), 1);
    q.AddDelay(25);
    EXPECT_EQ(q.trackedLastDelay, 25);
    EXPECT_EQ(q.turnsTaken, 2);
}

// Removal closes the gap in the order and marks the slot's delay with kRemoved. A second removal
// of the same slot must not lower the live count again, and an empty order has -1 as its front.
TEST(TurnQueue, RemovingTheFrontMakesTheNextOneTheFront) {
    TurnQueue q = MakeQueue({0, 1, 1});
    q.Remove(0);
    EXPECT_EQ(q.Front(), 1);
    EXPECT_EQ(Order(q), (std::vector<int>{1, 2}));
    EXPECT_EQ(q.delay[0], TurnQueue::kRemoved);

    q.Remove(0);  // twice: nothing changes
    EXPECT_EQ(Order(q), (std::vector<int>{1, 2}));
    q.Remove(2);
    q.Remove(1);
    EXPECT_EQ(q.liveCount, 0);
    EXPECT_EQ(q.Front(), -1);
}

// -1 and 8 lie just outside the eight slots.
TEST(TurnQueue, IgnoresSlotsOutsideTheTable) {
    TurnQueue q = MakeQueue({0, 1});
    q.Remove(-1);
    q.Remove(8);
    EXPECT_EQ(Order(q), (std::vector<int>{0, 1}));
}

// With nobody in front no turn is counted, and the kRemoved marks stay intact instead of having a
// delay added to them.
TEST(TurnQueue, AddDelayOnAnEmptyOrderDoesNothing) {
    TurnQueue q = MakeQueue({0, 1});
    q.Remove(0);
    q.Remove(1);
    q.AddDelay(30);
    EXPECT_EQ(q.turnsTaken, 0);
    EXPECT_EQ(q.delay[0], TurnQueue::kRemoved);
    EXPECT_EQ(q.delay[1], TurnQueue::kRemoved);
}

// Both limits are checked: a count of 9 exceeds the eight slots, and an id of 8 lies past the last
// slot, 7, even though the count of 2 fits.
TEST(TurnQueue, RefusesASetupBeyondItsSlots) {
    TurnQueueSetup setup{};
    setup.count = 9;
    TurnQueue q;
    try {
        q.Init(&setup);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.Message(), "TurnQueue::Init() invalid setup");
        EXPECT_STREQ(e.File(), "turn_queue");
    }
    setup.count = 2;
    setup.ids[1] = 8;
    EXPECT_THROW(q.Init(&setup), Error);
}

struct EndCase {
    const char* name;
    std::vector<int> teams;
    std::vector<int> removed;
    // The sign matters for guarded and limit: it picks the result when that condition ends the
    // battle.
    int guarded, limit, turns;
    bool over;
    int result;
};

void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }

// One team left wins under its own number, and nobody left gives 0. A fallen guarded slot ends the
// battle with 0 although two teams still stand. A limit of 3 or -3 is reached at three turns,
// giving 0 for the positive and 1 for the negative one; at two turns the battle goes on.
const EndCase kEndCases[] = {
    {"two teams left: goes on", {0, 0, 1}, {}, 0, 0, 0, false, -1},
    {"team 1 fallen: team 0 wins", {0, 0, 1}, {2}, 0, 0, 0, true, 0},
    {"team 0 fallen: team 1 wins", {0, 0, 1}, {0, 1}, 0, 0, 0, true, 1},
    {"team 3 alone", {3, 2, 3}, {1}, 0, 0, 0, true, 3},
    {"nobody left", {0, 1}, {0, 1}, 0, 0, 0, true, 0},
    {"negative guard matches no slot", {0, 1}, {}, -1, 0, 0, true, 1},
    {"guarded slot present: goes on", {0, 1}, {}, 1, 0, 0, false, -1},
    {"guarded slot fallen", {0, 1, 1}, {1}, 1, 0, 0, true, 0},
    {"turn limit reached, positive", {0, 1}, {}, 0, 3, 3, true, 0},
    {"turn limit reached, negative", {0, 1}, {}, 0, -3, 3, true, 1},
    {"turn limit not reached", {0, 1}, {}, 0, 3, 2, false, -1},
};

class TurnQueueCheckEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(TurnQueueCheckEnd, DecidesTheBattle) {
    const EndCase& c = GetParam();
    TurnQueue q = MakeQueue(c.teams, 0, c.guarded, c.limit);
    for (int slot : c.removed) q.Remove(slot);
    // Set directly, so a case can reach its turn limit without playing the turns.
    q.turnsTaken = c.turns;
    EXPECT_EQ(q.CheckEnd(), c.over);
    EXPECT_EQ(q.result, c.result);
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnQueueCheckEnd, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return s;
                         });

TEST(TurnQueue, ThreeTurnsOfThreeCombatantsRotateByDelay) {
    // Slots with per-turn costs 30, 50, 40: the cheap one comes round first.
    TurnQueue q = MakeQueue({0, 1, 2});
    // Indexed by slot, since the front's own cost is added after its turn. All start at 0, so the
    // first three turns follow the given order; after them the delays 30, 50 and 40 put slot 0 in
    // front again.
    const int cost[] = {30, 50, 40};
    std::vector<int> fronts;
    for (int t = 0; t < 6; t++) {
        int s = q.Front();
        fronts.push_back(s);
        q.AddDelay(cost[s]);
    }
    // Absolute times: 0@30,60,90; 1@50,100; 2@40,80 -> 0 1 2 0 2 1
    EXPECT_EQ(fronts, (std::vector<int>{0, 1, 2, 0, 2, 1}));
}

}  // namespace

// Using skills and items: how each ability type shapes the turn, and what the
// HUD offers.
#include <platform_testing_audio.h>
#include <platform_testing_clock.h>

#include "game/base/globals.h"
#include "game/battle/firing/firing_fixture.h"
#include "game/data/sound_manager_ex.h"
#include "library/sound.h"
#include "library/sound_manager.h"

namespace {

using Lines = std::vector<std::string>;

// What one use leaves in the engine.
struct TurnFields {
    // Rows fill these by position, so {HumanControl, 1, 0, 2, 30, 40, 10, 0} reads as skill mode
    // 1, phase 0, slot 2, 30 mana pending, 40 of extra delay held back, 10 accumulated and 0 at
    // the end of the turn.
    int turnState, skillMode, skillPhase, selectedSlot, pendingCost, skillExtra, accumulated, endOfTurn;
};

// The turn fields a use sets, all but the pending mana cost.
void ExpectTurnFields(const Engine& engine, const TurnFields& x) {
    EXPECT_EQ(engine.turnState, x.turnState);
    EXPECT_EQ(engine.skillMode, x.skillMode);
    EXPECT_EQ(engine.skillPhase, x.skillPhase);
    EXPECT_EQ(engine.selectedSkillSlot[0], x.selectedSlot);
    EXPECT_EQ(engine.skillExtraDelay, x.skillExtra);
    EXPECT_EQ(engine.accumulatedDelay, x.accumulated);
    EXPECT_EQ(engine.endOfTurnDelay, x.endOfTurn);
}

// One row type serves both suites below. The item suite does not compare pendingCost, so the 0 in
// that column of its rows asserts nothing.
struct UseCase {
    const char* what;
    int type;
    int phaseBefore;
    TurnFields expected;
    // Compared with the whole of Log(), so an unexpected line fails too. The order is the one
    // Log() builds (cleared items, applied abilities, then cast and mana), not the order in which
    // things happened.
    Lines calls;  // of combatant 0
};

// Skill in slot 2, id 5, cost 30, extra 40, used with delay 70; mana 100;
// the turn had gathered 10 of delay before.
class SkillByType : public FiringBattle, public testing::WithParamInterface<UseCase> {};

TEST_P(SkillByType, ShapesTheTurn) {
    const UseCase& c = GetParam();
    GiveSkill(2, 5, c.type, 30, 40);
    Avatar0().mana = 100;
    engine.skillPhase = c.phaseBefore;
    engine.accumulatedDelay = 10;
    // No row expects mode 9, so a use that left the mode untouched would fail.
    engine.skillMode = 9;
    // Log() measures spent mana against the last Mark, so the baseline has to follow the
    // assignment of 100; a cast then leaves 70 and gives "SpendMana 0 30".
    Mark();
    engine.UseSkill(2, 70);
    const TurnFields& x = c.expected;
    EXPECT_EQ(engine.chosenAbilityId, 5);
    ExpectTurnFields(engine, x);
    EXPECT_EQ(engine.pendingManaCost, x.pendingCost);
    EXPECT_EQ(Log(), c.calls);
}

// The extra delay of 40 goes to one of two places. A shot skill keeps it in skillExtraDelay and
// leaves accumulatedDelay at 10, because the shot adds it later. A cast adds it at once, 10 + 40 =
// 50, and only there does the 70 passed in become the end-of-turn delay. Phase matters for type 0
// alone: phase 1 stays, while phase 2 falls back to 0.
INSTANTIATE_TEST_SUITE_P(
    Types, SkillByType,
    testing::Values(
        // Immediate skills prepare the shot; their mana waits for the shot.
        UseCase{"ShotKeepsPhase", 0, 1, {HumanControl, 1, 1, 2, 30, 40, 10, 0}, {"AbilityApply 5"}},
        UseCase{"ShotReopensPhaseTwo", 0, 2, {HumanControl, 1, 0, 2, 30, 40, 10, 0}, {"AbilityApply 5"}},
        UseCase{"ShotFocus", 1, 0, {HumanControl, 1, 2, 2, 30, 40, 10, 0}, {"AbilityApply 5"}},
        UseCase{"SpreadShot", 5, 0, {HumanControl, 2, 2, 2, 30, 40, 10, 0}, {"AbilityApply 5"}},
        // Casts pay at once and charge the use's delay.
        UseCase{"CastEndsTurn", 3, 0, {CastInProgress, 1, 1, 0, 0, 0, 50, 70}, {"StartCast 0", "SpendMana 0 30"}},
        UseCase{"CastGoesOn", 4, 0, {CastInProgress, 0, 3, 0, 0, 0, 50, 70}, {"StartCast 0", "SpendMana 0 30"}}),
    [](const testing::TestParamInfo<UseCase>& info) { return std::string(info.param.what); });

// Item in slot 4, id 6, extra 25, used with delay 80.
class ItemByType : public FiringBattle, public testing::WithParamInterface<UseCase> {};

// Slot 2 and extra delay 33 stand for a skill chosen earlier in the turn. Items of the shot types
// must wipe both to 0, while the cast types 3 and 4 must leave both as they were.
TEST_P(ItemByType, ShapesTheTurnAndIsUsedUp) {
    const UseCase& c = GetParam();
    GiveItem(4, 6, c.type, 25);
    engine.skillPhase = c.phaseBefore;
    engine.accumulatedDelay = 10;
    engine.selectedSkillSlot[0] = 2;
    engine.skillExtraDelay = 33;
    // A ClearItem line appears only if the slot was filled at the last Mark, so this has to come
    // after GiveItem.
    Mark();
    engine.UseItem(4, 80);
    const TurnFields& x = c.expected;
    EXPECT_EQ(engine.chosenAbilityId, 6);
    ExpectTurnFields(engine, x);
    EXPECT_EQ(Log(), c.calls);
    EXPECT_EQ(Avatar0().profile.items[4], -1);
}

// Each row adds the item's extra to what was gathered, 10 + 25 = 35, but only types 3 and 4 take
// the 80 as end-of-turn delay. No row lists AbilityApply, since using an item only begins the
// cast.
INSTANTIATE_TEST_SUITE_P(
    Types, ItemByType,
    testing::Values(
        UseCase{"Shot", 0, 0, {CastInProgress, 0, 3, 0, 0, 0, 35, 0}, {"ClearItem 0 4", "StartCast 0"}},
        UseCase{"ShotFocus", 1, 0, {CastInProgress, 0, 3, 0, 0, 0, 35, 0}, {"ClearItem 0 4", "StartCast 0"}},
        UseCase{"SpreadShot", 5, 0, {CastInProgress, 2, 3, 0, 0, 0, 35, 0}, {"ClearItem 0 4", "StartCast 0"}},
        UseCase{"CastEndsTurn", 3, 0, {CastInProgress, 1, 1, 2, 0, 33, 35, 80}, {"ClearItem 0 4", "StartCast 0"}},
        UseCase{"CastGoesOn", 4, 0, {CastInProgress, 0, 3, 2, 0, 33, 35, 80}, {"ClearItem 0 4", "StartCast 0"}}),
    [](const testing::TestParamInfo<UseCase>& info) { return std::string(info.param.what); });

TEST_F(FiringBattle, UnusableTypesAreRefusedWithTheirLines) {
    struct Case {
        int type;
        bool item;
        const char* message;
        int line;
    };
    // The last column is what Error::Line() must return. It tells the skill path from the item
    // path where both give the same message, as for type 2.
    const Case cases[] = {{2, false, "Regenerate ability can not be used", 798},
                          {6, false, "Unknown ability type", 819},
                          {2, true, "Regenerate ability can not be used", 869},
                          {65535, true, "Unknown ability type", 888}};
    for (const Case& c : cases) {
        // Both slots name ability 3, so one table row carries the type whichever call the case
        // makes.
        GiveSkill(1, 3, c.type);
        GiveItem(0, 3, c.type);
        int line = 0;
        // If nothing is thrown, ErrorOf returns an empty string and line stays 0, so both checks
        // fail.
        std::string message = ErrorOf([&] { c.item ? engine.UseItem(0, 0) : engine.UseSkill(1, 0); }, &line);
        EXPECT_EQ(message, c.message) << c.type << " " << c.item;
        EXPECT_EQ(line, c.line);
    }
}

TEST_F(FiringBattle, AnUnaffordableSkillOnlyRecordsItsChoice) {
    GiveSkill(1, 4, 1, 50, 20);
    Avatar0().mana = 49;
    // Starting from HumanReady makes the change visible: even a refused skill moves the turn to
    // HumanControl. The cost of 50 is one more than the mana.
    engine.turnState = HumanReady;
    engine.UseSkill(1, 0);
    EXPECT_EQ(engine.chosenAbilityId, 4);
    EXPECT_EQ(engine.turnState, HumanControl);
    EXPECT_EQ(engine.skillPhase, 0);
    EXPECT_EQ(engine.skillExtraDelay, 0);
    EXPECT_TRUE(Log().empty());
    // Slot 0, the turn's normal shot, is free whatever its cost.
    GiveSkill(0, 7, 0, 500, 5);
    // Mana is still 49 against a cost of 500. The ability is applied and its extra delay of 5
    // counts, but no cost is left pending.
    engine.UseSkill(0, 0);
    EXPECT_EQ(Log(), (Lines{"AbilityApply 7"}));
    EXPECT_EQ(engine.pendingManaCost, 0);
    EXPECT_EQ(engine.skillExtraDelay, 5);
}

TEST_F(FiringBattle, ASecondImmediateSkillReplacesThePendingCostAndDelay) {
    GiveSkill(1, 4, 1, 20, 15);
    GiveSkill(2, 5, 1, 35, 25);
    Avatar0().mana = 100;
    engine.UseSkill(1, 0);
    engine.UseSkill(2, 0);
    EXPECT_EQ(Calls("AbilityApply"), (Lines{"AbilityApply 4", "AbilityApply 5"}));
    // The later skill overwrites, so 35 and not 20 + 35 = 55; the extra delay is likewise 25 and
    // not 40. Both abilities have been applied all the same.
    EXPECT_EQ(engine.pendingManaCost, 35);
    EXPECT_EQ(engine.skillExtraDelay, 25);
    EXPECT_EQ(Avatar0().mana, 100);  // paid at the shot
}

TEST_F(FiringBattle, EmptyOrUnknownSlotsUseNothing) {
    engine.UseSkill(1, 0);             // empty
    Avatar0().profile.skills[2] = 40;  // not in the ability table
    engine.UseSkill(2, 0);
    // The choice is recorded even though the table has no such id; the checks below show that
    // nothing else follows from it.
    EXPECT_EQ(engine.chosenAbilityId, 40);
    engine.UseItem(3, 0);
    Avatar0().profile.items[5] = 99;
    engine.UseItem(5, 0);
    EXPECT_EQ(Avatar0().profile.items[5], 99);  // not used up
    EXPECT_EQ(engine.turnState, HumanControl);
    EXPECT_TRUE(Log().empty());
}

TEST_F(FiringBattle, AnItemIsUsedUpForItsFirstTeamMateToo) {
    GiveItem(2, 6, 4);
    At(1)->profile.items[2] = 6;
    At(1)->profile.team = At(0)->profile.team;  // the first team-mate
    // The team-mate's slot is filled by hand, so it must be noted here for its clearing to show up
    // in Log().
    Mark();
    engine.UseItem(2, 0);
    EXPECT_EQ(At(1)->profile.items[2], -1);
    // Filtered by prefix because using the item also begins a cast, which Log() would list.
    EXPECT_EQ(Calls("ClearItem"), (Lines{"ClearItem 0 2", "ClearItem 1 2"}));
}

// The ability's sound plays as a one-shot of the game's sound front end on
// the headless audio device; an ability without one plays nothing.
TEST_F(FiringBattle, TheAbilitySoundPlaysWhenItHasOne) {
    PlatformTestingSetVirtualClock(TRUE);
    SoundDevice device;
    ASSERT_EQ(device.Initialize(nullptr, 4), 0);  // 44100 Hz, 16-bit, stereo
    SoundManagerEx sound(&device);
    sound.Start();
    SoundSource* pcm = nullptr;
    // 16-bit stereo takes 4 bytes a frame, hence 44100 * 4 bytes for the second.
    int handle = sound.Manager()->AddSound(4, 44100 * 4, &pcm, false, 2);  // one second of silence
    // Checked before the global is replaced: a failed ASSERT returns from the test, and
    // g_soundManager would be left pointing at a destroyed local.
    ASSERT_GT(handle, 0);
    SoundManagerEx* previous = g_soundManager;
    g_soundManager = &sound;
    // An ability's sound is an index into this table, which holds the handle to play: sound 3
    // leads to the handle just added.
    abilities.manager.sounds[3] = handle;
    GiveSkill(1, 4, 0);
    GiveItem(1, 5, 4);
    abilities.Row(4).sound = 3;
    abilities.Row(5).sound = -1;
    // The silent item goes first, so the count of 1 after the skill can come only from the skill.
    engine.UseItem(1, 0);
    EXPECT_EQ(sound.Manager()->OneShotCount(), 0);
    engine.UseSkill(1, 0);
    EXPECT_EQ(sound.Manager()->OneShotCount(), 1);
    // The global goes back before the local manager is released, and the manager is released
    // before the device it was built on.
    g_soundManager = previous;
    sound.Release();
    device.Release();
    PlatformTestingSetVirtualClock(FALSE);
}

TEST_F(FiringBattle, TheCastAppliesTheChosenAbilityToItsTarget) {
    GiveItem(0, 9, 4);
    engine.UseItem(0, 0);
    // UseItem only remembers ability 9 and starts the cast; this call makes the effect. It lands
    // on the avatar passed in, not on the user of the item.
    engine.ApplyCurrentSkill(At(1), 5, 6);
    EXPECT_EQ(Calls("AbilityApply"), (Lines{"AbilityApply 9"}));
    EXPECT_EQ(abilities.abilities.back().avatar, At(1));
}

// The Now forms take no delay argument and work it out from turnClock: 255 gives 20 and 0 gives
// 150. Types 3 and 4 are used because they charge the delay on use. The second result replaces the
// first, so it is 150 and not 170.
TEST_F(FiringBattle, NowFormsChargeTheTurnTimeAndMarkTheSkillUsed) {
    GiveSkill(1, 4, 3);
    GiveItem(0, 5, 4);
    engine.turnClock = 300 - 45;  // time value 20
    engine.UseSkillNow(1);
    EXPECT_EQ(engine.endOfTurnDelay, 20);
    EXPECT_EQ(engine.skillUsed, 1);
    engine.turnClock = 0;
    engine.UseItemNow(0);
    EXPECT_EQ(engine.endOfTurnDelay, 150);
}

// --- what the HUD offers -----------------------------------------------------

struct OfferCase {
    int phase;
    bool shot, focus, spread, castEnds, cast;  // skills of types 0, 1, 5, 3, 4
    bool item;
};

// Each phase is tried with one skill of every type that can be used and with one item.
class HudOffers : public FiringBattle, public testing::WithParamInterface<OfferCase> {};

TEST_P(HudOffers, ByPhase) {
    const OfferCase& c = GetParam();
    const int types[5] = {0, 1, 5, 3, 4};
    const bool expected[5] = {c.shot, c.focus, c.spread, c.castEnds, c.cast};
    // Exactly the cost of each skill below, so mana equal to the cost must be enough.
    Avatar0().mana = 10;
    // Id 10 stays clear of the ids 0 to 4 given to the skills in the loop, which would otherwise
    // rewrite the item's table row.
    GiveItem(0, 10, 4);
    engine.skillPhase = c.phase;
    for (int k = 0; k < 5; k++) {
        GiveSkill(1, k, types[k], 10);
        EXPECT_EQ(engine.UiCanUseSkill(1), expected[k]) << "phase " << c.phase << " type " << types[k];
    }
    EXPECT_EQ(engine.UiCanUseItem(0), c.item);
}

// Phase 0 offers everything, phase 1 only the type 0 shot, phase 2 the three shot types but no
// casts or items, and phase 3 nothing. This fits what a use leaves behind: a type 1 skill sets
// phase 2, so another shot skill may still replace it, while a type 4 cast sets phase 3.
INSTANTIATE_TEST_SUITE_P(Phases, HudOffers,
                         testing::Values(OfferCase{0, true, true, true, true, true, true},
                                         OfferCase{1, true, false, false, false, false, false},
                                         OfferCase{2, true, true, true, false, false, false},
                                         OfferCase{3, false, false, false, false, false, false}));

TEST_F(FiringBattle, HudRefusals) {
    Avatar0().mana = 10;
    GiveSkill(0, 1, 0, 11);  // slot 0 refused when its cost exceeds the mana
    GiveSkill(1, 2, 2);      // a regenerating skill would throw when used
    GiveSkill(2, 3, 0);
    GiveItem(0, 4, 2);
    GiveItem(1, 5, 0);
    EXPECT_FALSE(engine.UiCanUseSkill(0));
    // The cost here is 0, so the refusal comes from the type and not from the mana.
    EXPECT_FALSE(engine.UiCanUseSkill(1));
    EXPECT_TRUE(engine.UiCanUseSkill(2));
    EXPECT_FALSE(engine.UiCanUseItem(0));
    EXPECT_TRUE(engine.UiCanUseItem(1));
    EXPECT_FALSE(engine.UiCanUseItem(2));  // empty
    // Not the player's moment: a shot flies, or the avatar falls.
    engine.turnState = ShotInProgress;
    EXPECT_FALSE(engine.UiCanUseSkill(2));
    EXPECT_FALSE(engine.UiCanUseItem(1));
    engine.turnState = HumanReady;
    Avatar0().state = kStateFall;
    EXPECT_FALSE(engine.UiCanUseSkill(2));
    Avatar0().state = kStateWalk;
    // The same skill is offered again once the avatar walks, so the refusal above came from the
    // fall. It also shows that HumanReady counts as the player's moment, as HumanControl does.
    EXPECT_TRUE(engine.UiCanUseSkill(2));
    // Ids the ability table does not hold, and types it cannot use, stay off.
    Avatar0().profile.skills[2] = 40;
    Avatar0().profile.items[1] = 40;
    EXPECT_FALSE(engine.UiCanUseSkill(2));
    EXPECT_FALSE(engine.UiCanUseItem(1));
    // Skill and item share id 3, so both lines write the same row with type 6.
    GiveSkill(2, 3, 6);
    GiveItem(1, 3, 6);
    EXPECT_FALSE(engine.UiCanUseSkill(2));
    EXPECT_FALSE(engine.UiCanUseItem(1));
}

TEST_F(FiringBattle, AnUnknownPhaseIsAnError) {
    GiveSkill(1, 2, 0);
    engine.skillPhase = 4;
    int line = 0;
    // An unknown phase throws, unlike the refusals above, which return false.
    EXPECT_EQ(ErrorOf([&] { engine.UiCanUseSkill(1); }, &line), "Engine::UiCanUseSkill() invalid state");
    EXPECT_EQ(line, 1118);
}

}  // namespace

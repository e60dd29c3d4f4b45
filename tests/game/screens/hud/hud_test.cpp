// The in-game console's head-up display on a recording 2D context: where each
// element lands and how the battle's values map onto it.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "game/battle/turn_queue.h"
#include "game/screens/hud/hud_fixtures.h"
#include "library/gui_button.h"

namespace {

// The digits drawn from one strip with cells of `cell` pixels, as "d@x,y".
std::string Digits(const HudScreen& s, const TiledImage* strip, int cell) {
    // Digit d is cut from the strip at d * cell + 1, so (source.x - 1) / cell gives it back: 51 in
    // cells of 10 is 5. Entries come in drawing order and each ends in a space, which is why the
    // expected strings do too; with no digits drawn the result is empty.
    std::ostringstream out;
    for (const HudCall& c : s.On(strip)) {
        out << (c.source.x - 1) / cell << "@" << c.at.x << "," << c.at.y << " ";
        EXPECT_EQ(c.source.width, cell - 1);  // the cell less its first column
    }
    return out.str();
}

struct TimerCase {
    int clock;
    const char* big;
    const char* dot;  // "x,y" of the dot
    const char* small;
};

TEST(HudTurnTimer, ClockFramesShowAsSecondsAndHundredths) {
    // One clock frame counts as five hundredths: 300 is 15.00, 299 is 14.95 and 1 is 00.05. The
    // seconds have at least two digits; 2000 is 100.00, and its third big digit moves the dot and
    // the small digits 10 to the right.
    const TimerCase cases[] = {
        {300, "1@356,50 5@366,50 ", "376,73", "0@380,60 0@386,60 "},
        {299, "1@356,50 4@366,50 ", "376,73", "9@380,60 5@386,60 "},
        {1, "0@356,50 0@366,50 ", "376,73", "0@380,60 5@386,60 "},
        {0, "0@356,50 0@366,50 ", "376,73", "0@380,60 0@386,60 "},
        {-1, "0@356,50 0@366,50 ", "376,73", "0@380,60 0@386,60 "},  // between turns
        {2000, "1@356,50 0@366,50 0@376,50 ", "386,73", "0@390,60 0@396,60 "},
    };
    HudWorld w;
    for (const TimerCase& t : cases) {
        w.world.engine->turnClock = t.clock;
        HudScreen& s = w.Frame();
        EXPECT_EQ(Digits(s, w.console->numberBig, 10), t.big) << t.clock;
        EXPECT_EQ(Digits(s, w.console->numberSmall, 6), t.small) << t.clock;
        auto dots = s.On(w.console->dot);
        ASSERT_EQ(dots.size(), 1u) << t.clock;
        EXPECT_EQ(std::to_string(dots[0].at.x) + "," + std::to_string(dots[0].at.y), t.dot) << t.clock;
        EXPECT_EQ(dots[0].colour, 0xFFFFFFFFu);
    }
}

struct CountdownCase {
    int countdown;
    const char* digits;  // numbernew digits, empty when none
    int arrowY;          // -1: no arrow
};

TEST(HudReadyCountdown, ArrowBobsAndSecondsCentreOverTheHead) {
    // Head at world (400, 254): screen (300, 204). Two digits of 6 start at 294.
    const CountdownCase cases[] = {
        {200, "1@294,136 0@300,136 ", 172}, {199, "0@294,136 9@300,136 ", 174}, {180, "0@294,136 9@300,136 ", 172},
        {19, "0@294,136 0@300,136 ", 170},  {1, "0@294,136 0@300,136 ", 172},   {0, "", -1},
    };
    HudWorld w;
    w.StartTurn(HumanReady);
    for (const CountdownCase& c : cases) {
        w.world.engine->readyCountdown = c.countdown;
        HudScreen& s = w.Frame();
        EXPECT_EQ(Digits(s, w.console->numberNew, 6), c.digits) << c.countdown;
        auto arrows = s.On(w.console->arrow);
        if (c.arrowY < 0) {
            EXPECT_TRUE(arrows.empty()) << c.countdown;
            continue;
        }
        ASSERT_EQ(arrows.size(), 1u) << c.countdown;
        EXPECT_EQ(arrows[0].kind, "scale");
        EXPECT_EQ(arrows[0].at.x, 292) << c.countdown;
        EXPECT_EQ(arrows[0].at.y, c.arrowY) << c.countdown;
        EXPECT_EQ(arrows[0].to.x, 16);  // unscaled
        EXPECT_EQ(arrows[0].to.y, 20);
    }
    // Only while the turn waits for the player.
    w.world.engine->turnState = HumanControl;
    // The countdown goes back to a value that showed the arrow before, so the turn state alone
    // must hide it.
    w.world.engine->readyCountdown = 200;
    EXPECT_TRUE(w.Frame().On(w.console->arrow).empty());
}

struct AimCase {
    int facing, offset, range;
    Point anchor;  // screen
    int rayDegrees;
    uint32_t rayFlags;
    const char* marks;  // "degrees/pivot x/flags"
    int pointerDegrees;
    int pointerPivotX;
    uint32_t pointerFlags;
};

// Joins the angle, pivot x and flags of the marks in drawing order, and checks that each one turns
// about the shared anchor, half-way down its 4-high picture.
std::string Marks(const HudScreen& s, Image* mark, const Point& anchor) {
    std::ostringstream out;
    for (const HudCall& c : s.On(mark)) {
        EXPECT_EQ(c.at.x, anchor.x);
        EXPECT_EQ(c.at.y, anchor.y);
        EXPECT_EQ(c.pivot.y, 2);
        out << c.degrees << "/" << c.pivot.x << "/" << c.flags << " ";
    }
    return out.str();
}

TEST(HudAimDisplay, RayMarksAndPointerTurnWithTheFacingAndTheAim) {
    // Avatar at world (400, 300), camera (100, 50): feet on screen at (300, 250).
    const AimCase cases[] = {
        {0, 0, 0, {300, 230}, 0, 4, "", 0, 0, 0},
        {0, 10, 3, {300, 230}, 0, 4, "1/0/0 -1/0/0 -3/0/0 ", 10, 0, 0},
        {180, 10, 3, {300, 230}, 0, 0, "-1/55/4 1/55/4 3/55/4 ", -10, 55, 4},
        {0, 0, 1, {300, 230}, 0, 4, "-1/0/0 ", 0, 0, 0},
        // On a slope: the anchor leans with the body.
        {30, 0, 0, {290, 233}, 30, 4, "", 30, 0, 0},
    };
    HudWorld w;
    w.StartTurn();
    for (const AimCase& c : cases) {
        // Facing, offset and range are set anew for each case, so none carries over from the one
        // before; slot 2 is the current combatant.
        w.Current().facing = Angle(c.facing);
        w.world.engine->aimOffset[2] = c.offset;
        w.Current().profile.aimRange = c.range;
        HudScreen& s = w.Frame();
        auto rays = s.On(w.console->avatarRay);
        ASSERT_EQ(rays.size(), 1u) << c.facing;
        EXPECT_EQ(rays[0].at.x, c.anchor.x) << c.facing;
        EXPECT_EQ(rays[0].at.y, c.anchor.y) << c.facing;
        // Half of the 110 x 110 picture, so the ray turns about its middle.
        EXPECT_EQ(rays[0].pivot.x, 55);
        EXPECT_EQ(rays[0].pivot.y, 55);
        EXPECT_EQ(rays[0].degrees, c.rayDegrees) << c.facing;
        EXPECT_EQ(rays[0].flags, c.rayFlags) << c.facing;
        EXPECT_EQ(rays[0].source.width, 110);
        EXPECT_EQ(Marks(s, w.console->radius3Degree, c.anchor), c.marks) << c.facing << " " << c.range;
        auto pointers = s.On(w.console->anglePointer);
        ASSERT_EQ(pointers.size(), 1u);
        EXPECT_EQ(pointers[0].at.x, c.anchor.x);
        EXPECT_EQ(pointers[0].at.y, c.anchor.y);
        EXPECT_EQ(pointers[0].degrees, c.pointerDegrees) << c.facing << " " << c.offset;
        EXPECT_EQ(pointers[0].pivot.x, c.pointerPivotX) << c.facing;
        EXPECT_EQ(pointers[0].pivot.y, 5);
        EXPECT_EQ(pointers[0].flags, c.pointerFlags) << c.facing;
    }
}

struct CompassCase {
    int facing, offset;
    Point facingFrom, facingTo, needleEnd;
};

TEST(HudCompass, FacingLineAndAimNeedleAroundTheCentre) {
    // Centre: console (10, 20) + item 5 (300, 500) + (165, 53) = (475, 573).
    const CompassCase cases[] = {
        {0, 0, {495, 573}, {455, 573}, {490, 573}},
        {180, 0, {455, 573}, {495, 573}, {460, 573}},
        {0, 30, {495, 573}, {455, 573}, {487, 565}},
        {180, 30, {455, 573}, {495, 573}, {463, 566}},
    };
    HudWorld w;
    w.StartTurn();
    for (const CompassCase& c : cases) {
        w.Current().facing = Angle(c.facing);
        w.world.engine->aimOffset[2] = c.offset;
        auto lines = w.Frame().Of("line");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0].colour, 0xFF0000FFu);
        EXPECT_EQ(lines[0].at.x, c.facingFrom.x) << c.facing;
        EXPECT_EQ(lines[0].at.y, c.facingFrom.y) << c.facing;
        EXPECT_EQ(lines[0].to.x, c.facingTo.x) << c.facing;
        EXPECT_EQ(lines[0].to.y, c.facingTo.y) << c.facing;
        EXPECT_EQ(lines[1].colour, 0xFFFF0000u);
        EXPECT_EQ(lines[1].at.x, 475);
        EXPECT_EQ(lines[1].at.y, 573);
        EXPECT_EQ(lines[1].to.x, c.needleEnd.x) << c.facing << " " << c.offset;
        EXPECT_EQ(lines[1].to.y, c.needleEnd.y) << c.facing << " " << c.offset;
    }
}

struct GaugeCase {
    int power, lastPower, mark;
    int powerWidth, lastX, markX;  // screen x of the pointers
};

TEST(HudGauges, PowerGaugeAndItsPointersScaleToTheGaugeWidth) {
    // Gauge 160 wide at screen x 270; full at power 224.
    const GaugeCase cases[] = {
        {0, 0, 0, 0, 269, 265},         {1, 1, 5, 0, 269, 270},         {112, 112, 80, 80, 349, 345},
        {223, 223, 159, 159, 428, 424}, {224, 224, 160, 160, 429, 425},
    };
    HudWorld w;
    w.StartTurn();
    for (const GaugeCase& c : cases) {
        w.world.engine->power = c.power;
        w.world.engine->lastPower[2] = c.lastPower;
        w.world.engine->powerMark[2] = c.mark;
        HudScreen& s = w.Frame();
        EXPECT_EQ(s.DrawnWidth(w.console->TiledItem(13)), c.powerWidth) << c.power;
        for (const HudCall& part : s.On(w.console->TiledItem(13))) EXPECT_EQ(part.at.y, w.ItemAt(13).y);
        auto last = s.On(w.console->PlainItem(16));
        ASSERT_EQ(last.size(), 1u);
        EXPECT_EQ(last[0].at.x, c.lastX) << c.lastPower;
        EXPECT_EQ(last[0].at.y, w.ItemAt(16).y);
        auto mark = s.On(w.console->PlainItem(15));
        ASSERT_EQ(mark.size(), 1u);
        EXPECT_EQ(mark[0].at.x, c.markX) << c.mark;
        EXPECT_EQ(mark[0].at.y, w.ItemAt(15).y);
    }
}

struct BarCase {
    int budget, movePoints, hp, maxHp, mana, maxMana;
    int moveWidth, hpWidth, manaWidth;
};

TEST(HudGauges, MoveHitPointAndManaBarsShowTheirShare) {
    // Widths are value * bar width / maximum, rounded down and held at the full bar: 30 of 60 on
    // the 120-wide move bar is 60, 1 of 3 on the 100-wide hit point bar is 33, and 150 of 100
    // stays at 100.
    const BarCase cases[] = {
        {30, 60, 50, 100, 25, 50, 60, 50, 50},    {60, 60, 100, 100, 50, 50, 120, 100, 100},
        {0, 60, 1, 3, 0, 50, 0, 33, 0},           {10, 0, 10, 0, 10, 0, 0, 0, 0},  // no maximum: empty, no division
        {10, 60, 150, 100, 80, 50, 20, 100, 100},                                  // past the maximum: a full bar
    };
    HudWorld w;
    w.StartTurn();
    for (const BarCase& c : cases) {
        Avatar& a = w.Current();
        w.world.engine->moveBudget = c.budget;
        a.profile.movePoints = c.movePoints;
        a.hp = c.hp;
        a.profile.maxHp = c.maxHp;
        a.mana = c.mana;
        a.profile.maxMana = c.maxMana;
        HudScreen& s = w.Frame();
        EXPECT_EQ(s.DrawnWidth(w.console->TiledItem(14)), c.moveWidth) << c.budget << "/" << c.movePoints;
        auto hp = s.On(w.console->PlainItem(6));
        auto mana = s.On(w.console->PlainItem(7));
        // An empty bar is still one call, with a source 0 wide, so one call is expected even where
        // nothing shows.
        ASSERT_EQ(hp.size(), 1u);
        ASSERT_EQ(mana.size(), 1u);
        EXPECT_EQ(hp[0].source.width, c.hpWidth) << c.hp << "/" << c.maxHp;
        EXPECT_EQ(mana[0].source.width, c.manaWidth) << c.mana << "/" << c.maxMana;
        EXPECT_EQ(hp[0].source.x, 0);
        EXPECT_EQ(hp[0].at.x, w.ItemAt(6).x);
        EXPECT_EQ(mana[0].at.y, w.ItemAt(7).y);
    }
}

struct WindCase {
    int wind;
    int item;  // 3 right, 2 left
    int sourceX, width, atX;
};

TEST(HudWindBar, RightBarGrowsFromItsLeftEndAndTheLeftBarFromItsRightEnd) {
    // Item 2 at screen x 410, item 3 at 480; both 64 wide.
    const WindCase cases[] = {
        {0, 3, 0, 0, 480},   {64, 3, 0, 32, 480},   {128, 3, 0, 64, 480},  {1, 3, 0, 0, 480},
        {-1, 2, 64, 0, 474}, {-64, 2, 32, 32, 442}, {-65, 2, 32, 32, 442}, {-128, 2, 0, 64, 410},
    };
    HudWorld w;
    // The bar must look the same outside and inside a turn. The turn comes second because
    // StartTurn changes the world for good.
    for (bool inTurn : {false, true}) {
        if (inTurn) w.StartTurn();
        for (const WindCase& c : cases) {
            w.world.engine->wind = c.wind;
            HudScreen& s = w.Frame();
            auto drawn = s.On(w.console->PlainItem(c.item));
            auto other = s.On(w.console->PlainItem(c.item == 3 ? 2 : 3));
            ASSERT_EQ(drawn.size(), 1u) << c.wind;
            EXPECT_TRUE(other.empty()) << c.wind;
            EXPECT_EQ(drawn[0].source.x, c.sourceX) << c.wind;
            EXPECT_EQ(drawn[0].source.width, c.width) << c.wind;
            EXPECT_EQ(drawn[0].at.x, c.atX) << c.wind;
            EXPECT_EQ(drawn[0].at.y, w.ItemAt(c.item).y);
        }
    }
}

TEST(HudCombatantList, RowsInTurnOrderWithTheCurrentOneInRedOnTop) {
    HudWorld w;
    w.StartTurn();
    TurnQueue* q = w.world.engine->turnQueue;
    // delay is indexed by combatant, not by place in the queue, which StartTurn orders 2, 0, 1.
    q->delay[2] = 0;
    q->delay[0] = 120;
    q->delay[1] = 345;
    auto texts = w.Frame().Of("text");
    // Bottom row first; rows 10 apart ending at item 5's y (500) - 20.
    const struct {
        std::string text;
        int x, y;
        uint32_t colour;
    } expected[] = {
        {"Unit1", 5, 480, 0xFF0000FFu}, {"345", 70, 480, 0xFF0000FFu},  {"Unit0", 5, 470, 0xFF0000FFu},
        {"120", 70, 470, 0xFF0000FFu},  {"Unit2", 5, 460, 0xFFFF0000u}, {"0", 70, 460, 0xFFFF0000u},
    };
    ASSERT_EQ(texts.size(), 6u);
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i].text, expected[i].text) << i;
        EXPECT_EQ(texts[i].at.x, expected[i].x) << i;
        EXPECT_EQ(texts[i].at.y, expected[i].y) << i;
        EXPECT_EQ(texts[i].colour, expected[i].colour) << i;
        EXPECT_EQ(texts[i].flags, 0x1000u) << i;
    }
}

TEST(HudCombatantList, NameFillingItsWholeFieldIsCutAtTheField) {
    HudWorld w;
    w.StartTurn();
    std::memset(w.Current().profile.name, 'N', AvatarProfile::kNameBytes);  // no terminator
    w.Current().profile.maxHp = 100;                                        // the bytes after the name
    auto texts = w.Frame().Of("text");
    ASSERT_EQ(texts.size(), 6u);
    // Rows are drawn from the bottom up with the current combatant last, so its name is the fifth
    // text. A read past the field would make the string longer than kNameBytes.
    EXPECT_EQ(texts[4].text, std::string(AvatarProfile::kNameBytes, 'N'));
}

TEST(HudButtons, SkillButtonsShowTheSelectedSlotOnly) {
    HudWorld w;
    w.StartTurn();
    // Slots 0 to 2 match buttons 16 to 18, while 3 and -1 match none of them. The same console is
    // used throughout, so a button pressed for one slot must also be released for the next.
    for (int slot : {0, 1, 2, 3, -1}) {
        w.world.engine->selectedSkillSlot[2] = slot;
        // Drawing is what brings the buttons up to date; the recording itself is not needed.
        w.Frame();
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(w.console->GetButton(16 + k)->IsPressed(), slot == k ? 1 : 0) << slot << " " << k;
        }
    }
}

TEST(HudButtons, EnabledAndIconsFollowTheTurnAndWhatMayBeUsed) {
    HudWorld w;
    w.StartTurn();
    Avatar& a = w.Current();
    a.profile.skills[0] = 0;
    a.profile.skills[1] = 1;
    a.profile.skills[2] = 2;
    a.profile.items[0] = 3;
    a.profile.items[1] = -1;
    w.abilities->records[2].cost = 99;  // more mana than the avatar has: not offered
    w.Frame();
    InGameConsole* c = w.console;
    AbilityManager* ab = w.abilities.get();
    // Skill slot 0 holds ability 0, yet its button shows the normal shot face and not icons[0].
    EXPECT_EQ(c->GetButton(16)->background, c->faceNormalShoot);
    EXPECT_EQ(c->GetButton(17)->background, ab->icons[1]);
    EXPECT_EQ(c->GetButton(18)->background, ab->disabledIcons[2]);  // disabled: the grey icon
    EXPECT_EQ(c->GetButton(22)->background, ab->icons[3]);
    EXPECT_EQ(c->GetButton(23)->background, nullptr);  // empty slot
    EXPECT_EQ(c->GetButton(16)->IsEnabled(), 1);
    EXPECT_EQ(c->GetButton(18)->IsEnabled(), 0);
    EXPECT_EQ(c->GetButton(20)->IsEnabled(), 1);
    EXPECT_EQ(c->GetButton(22)->IsEnabled(), 1);
    EXPECT_EQ(c->GetButton(23)->IsEnabled(), 0);

    // Shots in flight: still a turn state, not a human turn. Everything off;
    // the skill icons turn grey.
    w.world.engine->turnState = ShotInProgress;
    w.Frame();
    for (int id : {16, 17, 18, 20, 22, 23}) EXPECT_EQ(c->GetButton(id)->IsEnabled(), 0) << id;
    EXPECT_EQ(c->GetButton(17)->background, ab->disabledIcons[1]);
    // Item icons keep their normal picture when the button is off; only the skill icons change to
    // the disabled set.
    EXPECT_EQ(c->GetButton(22)->background, ab->icons[3]);
    EXPECT_EQ(c->GetButton(19)->IsEnabled(), 1);  // pause is always there
}

TEST(HudFrame, OutsideATurnOnlyPanelsWindCompassMinimapAndListAreDrawn) {
    HudWorld w;
    w.StartTurn(WaitGlide);
    w.InstallTerrain();
    // This power would fill part of the gauge, so the missing gauge below is due to the turn
    // state.
    w.world.engine->power = 100;
    w.console->GetButton(InGameConsole::kMinimapButton)->SetPressed(1);
    HudScreen& s = w.Frame();
    InGameConsole* c = w.console;
    for (int id : {16, 17, 18, 22, 23, 24, 25, 26, 27}) EXPECT_EQ(c->GetButton(id)->background, nullptr) << id;
    // The ray, the aim marks and the pointer are drawn rotated, so this rules out the aim display
    // as a whole.
    EXPECT_TRUE(s.Of("rotate").empty());
    EXPECT_TRUE(s.On(c->TiledItem(13)).empty());
    EXPECT_TRUE(s.On(c->TiledItem(14)).empty());
    EXPECT_TRUE(s.On(c->PlainItem(6)).empty());
    EXPECT_TRUE(s.On(c->PlainItem(15)).empty());
    for (int item : {8, 9, 11, 12}) EXPECT_EQ(s.On(c->PlainItem(item)).size(), 1u) << item;
    EXPECT_EQ(s.On(c->TiledItem(5)).size(), 4u);  // 200 wide: four tiles
    EXPECT_EQ(s.Of("line").size(), 2u);
    EXPECT_EQ(s.Of("text").size(), 6u);
    // The minimap at (540, 5): the current combatant's dot in green at
    // (400, 300) x 256 / 1000 from its corner (the others stand at the world's
    // corner, outside the map).
    std::vector<HudCall> dots = s.Of("fill");
    ASSERT_EQ(dots.size(), 1u);
    // Scaling gives 800 * 256 / 1000 = 204, so base is -6 * 3 / 4 = -4, rounded towards zero. The
    // dot then lies at x 540 + 102 - 2 = 640 and y 5 + 76 - 4 - 2 = 75. Multiplying before
    // dividing matters for these whole numbers.
    const int base = (198 - 800 * 256 / 1000) * 3 / 4;
    EXPECT_EQ(dots[0].at.x, 540 + 400 * 256 / 1000 - 2);
    EXPECT_EQ(dots[0].at.y, 5 + 300 * 256 / 1000 + base - 2);
    EXPECT_EQ(dots[0].colour, 0xBB00FF00u);
}

TEST(HudFrame, MinimapFollowsItsToggleButton) {
    HudWorld w;
    w.StartTurn();
    w.InstallTerrain();
    Button* toggle = w.console->GetButton(InGameConsole::kMinimapButton);
    toggle->SetPressed(0);
    // No fill with the button up means that the fills after pressing it come from the minimap.
    EXPECT_TRUE(w.Frame().Of("fill").empty());
    toggle->SetPressed(1);
    EXPECT_FALSE(w.Frame().Of("fill").empty());
}

TEST(HudFrame, LayersInOrderDuringATurn) {
    HudWorld w;
    w.StartTurn();
    // At power 0 the gauge has width 0; a full gauge gives the search below a first tile to find.
    w.world.engine->power = 224;
    HudScreen& s = w.Frame();
    InGameConsole* c = w.console;
    auto first = [&](Image* image) {
        for (size_t i = 0; i < s.calls.size(); ++i)
            if (s.calls[i].image == image) return static_cast<int>(i);
        return -1;
    };
    const int timer = first(c->dot);
    const int ray = first(c->avatarRay);
    const int panel = first(c->TiledItem(5)->tiles[0][0]);
    const int item8 = first(c->PlainItem(8));
    const int gauge = first(c->TiledItem(13)->tiles[0][0]);
    const int frame = first(c->TiledItem(1)->tiles[0][0]);
    const int wind = first(c->PlainItem(3));
    const int ready = first(c->wordReady->tiles[0][0]);
    // Checking the timer is enough: an image that was not drawn gives -1, which fails the
    // comparison with the layer before it.
    ASSERT_GE(timer, 0);
    EXPECT_LT(timer, ray);
    EXPECT_LT(ray, panel);
    EXPECT_LT(panel, item8);
    EXPECT_LT(item8, gauge);
    EXPECT_LT(gauge, frame);
    EXPECT_LT(frame, wind);
    EXPECT_LT(wind, ready);  // READY / GO last
}

TEST(HudFrame, NoBattleMembersDrawsWithoutThem) {
    HudWorld w;
    // A turn state with no queue, no avatars, no abilities.
    w.world.engine->turnState = HumanControl;
    // The destructor releases the icons through abilities and restores the saved manager, so
    // clearing the global here does not disturb it.
    g_abilityManager = nullptr;
    HudScreen& s = w.Frame();
    EXPECT_TRUE(s.Of("rotate").empty());
    EXPECT_TRUE(s.Of("text").empty());
    EXPECT_EQ(s.Of("line").size(), 2u);  // the compass at facing 0
}

}  // namespace

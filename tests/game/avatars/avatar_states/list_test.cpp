// The avatar list: creation, segment and area queries, allies, and drawing
// on a recording 2D context.
#include <sstream>

#include "game/avatars/avatar_states/avatar_states_fixture.h"
#include "library/graphics.h"
#include "support/null_graphics.h"

namespace {

// Stands in for a loaded picture where a size is enough: the recorder below asks an image for its
// width and for no pixels. AcquireGraphics gives null, so nothing can be painted on it or read
// from it.
class PlainImage : public Image {
public:
    PlainImage(int w, int h) : width(w), height(h) {}
    int GetWidth() override { return width; }
    int GetHeight() override { return height; }
    int Reserved3() override { return 0; }
    Graphics* AcquireGraphics() override { return nullptr; }
    void UnacquireGraphics() override {}
    int Reserved6() override { return 0; }
    void Draw() override {}
    int width, height;
};

// Records every drawing call as one line of text, with the colour in force.
class RecordingGraphics : public NullGraphics {
public:
    using NullGraphics2D::DrawString;
    using NullGraphics2D::DrawImage;
    // Returning this sends the drawing into the same call list. The counter moves even for an
    // avatar without a body image, so the team and screen tests can count drawn avatars by
    // acquires.
    Graphics2D* AcquireGraphics2D() override {
        ++acquires;
        return this;
    }
    void UnacquireGraphics2D() override { ++unacquires; }
    uint32 GetColor() override { return colour; }
    uint32 GetColorAlpha() override { return colour; }
    // Forces full opacity, while SetColorAlpha keeps the alpha it is given. Log masks the alpha
    // away, so the recorded lines do not tell the two apart.
    void SetColor(uint32 rgb) override { colour = rgb | 0xFF000000u; }
    void SetColorAlpha(uint32 argb) override { colour = argb; }
    Rect GetClip() override { return Rect(0, 0, 800, 600); }
    void DrawRect(const Rect& r) override { Log("rect", r.x, r.y, r.width, r.height); }
    void FillRect(const Rect& r) override { Log("fill", r.x, r.y, r.width, r.height); }
    void DrawString(const chr* text, const Point& p, uint32 flags) override {
        Log(std::string("text ") + text, p.x, p.y, static_cast<int>(flags), 0);
    }
    // The third number is the image's width, which tells the icons apart in the expected lines: 10
    // is poison, 14 is blind.
    void DrawImage(Image* image, const Point& at, uint32 flags) override {
        Log("image", at.x, at.y, image->GetWidth(), static_cast<int>(flags));
    }
    void DrawRotateImage(Image* image, const Rect& source, const Point& at, const Point& pivot, int degrees,
                         uint32 flags) override {
        std::ostringstream s;
        s << "body " << source.width << "x" << source.height << " at " << at.x << "," << at.y << " pivot " << pivot.x
          << "," << pivot.y << " turn " << degrees << " flags " << flags << " w" << image->GetWidth();
        calls.push_back(s.str());
    }

    // The four numbers are written before std::hex takes effect, so they stay decimal and the
    // colour alone is hexadecimal. It is not padded: black comes out as #0 and red as #ff0000.
    void Log(const std::string& op, int a, int b, int c, int d) {
        std::ostringstream s;
        s << op << " " << a << " " << b << " " << c << " " << d << " #" << std::hex << (colour & 0xFFFFFF);
        calls.push_back(s.str());
    }

    std::vector<std::string> calls;
    uint32 colour = 0xFFFFFFFFu;
    int acquires = 0, unacquires = 0;
};

class AvatarListTest : public AvatarBattleTest {
protected:
    // Entries keep the order of the call, so an avatar's index is its place between the braces.
    void Fill(std::initializer_list<CombatantSetup> entries) {
        CombatantList list{};
        for (const CombatantSetup& e : entries) list.entries[list.count++] = e;
        avatars.Create(&list);
    }
    // Gives the avatar's current animation one frame showing `image`.
    static void GiveBody(Avatar* avatar, Image* image) {
        // The slot follows the state at the time of the call, so the state must be settled first:
        // the dead avatar in the bar test gets its body after LoseHp.
        AvatarAnimationSlot* slot = avatar->sprites.slots[avatar->state];
        slot->frameCount = 1;
        // pairCount is read before AddPair appends, so the frame refers to the pair that is about
        // to be added.
        slot->frames = new int32[1]{avatar->sprites.pairCount};
        slot->times = new int32[1]{100};
        avatar->sprites.AddPair(0, image);
    }
    AvatarList avatars;
};

// The count claims nine entries, but the loop fills eight places and its ninth pass rewrites the
// last one. Entry 3 lies at 10 + 20 * 3 = 70.
TEST_F(AvatarListTest, CreateTakesAtMostEight) {
    CombatantList list{};
    list.count = 9;
    for (int i = 0; i < 9; ++i) list.entries[i < 8 ? i : 7] = Setup(10 + 20 * (i % 8), 0);
    avatars.Create(&list);
    ASSERT_EQ(avatars.Count(), 8);
    EXPECT_EQ(avatars.Get(3)->index, 3);
    EXPECT_EQ(avatars.Get(3)->x, 70);
    EXPECT_EQ(avatars.Get(8), nullptr);
    avatars.Clear();
    EXPECT_EQ(avatars.Count(), 0);
    EXPECT_EQ(avatars.Get(0), nullptr);
}

// The segment runs level at row 120, through the bodies standing on row 149. Walking it from 150
// down to 90 meets the avatar at 140 first; the other way round the one at 100 comes first, so
// list order does not decide. A miss returns -1 and leaves both outputs as they were.
TEST_F(AvatarListTest, FindHitTakesTheCrossingNearestTheStart) {
    Fill({Setup(100, 0), Setup(120, 0), Setup(140, 0)});
    int hx = -1, hy = -1;
    EXPECT_EQ(avatars.FindHit(150, 120, 90, 120, &hx, &hy), 2);
    EXPECT_EQ(hx, 140);
    EXPECT_EQ(avatars.FindHit(90, 120, 150, 120, &hx, &hy), 0);
    EXPECT_EQ(hx, 100);
    avatars.Get(0)->LoseHp(5000);  // the dead are passed through
    EXPECT_EQ(avatars.FindHit(90, 120, 150, 120, &hx, &hy), 1);
    hx = hy = -9;
    EXPECT_EQ(avatars.FindHit(90, 20, 150, 20, &hx, &hy), -1);
    EXPECT_EQ(hx, -9);
    EXPECT_EQ(hy, -9);
}

// The area around (104, 140) covers the avatars at 100 and 110. The one at 110 is dead and brings
// neither an event nor a report to the shooter's controller; the one at 180 is too far away.
TEST_F(AvatarListTest, HitInAreaDamagesTheLivingInReach) {
    Fill({Setup(40, 0, true, 0), Setup(100, 0, true, 1), Setup(110, 0, true, 1), Setup(180, 0, true, 1)});
    Avatar* shooter = avatars.Get(0);
    ListeningController controller;
    shooter->SetController(&controller);
    avatars.Get(2)->LoseHp(5000);
    HitRecord hit{shooter, 0, 100};
    avatars.HitInArea(104, 140, 20, 20, &hit);
    EXPECT_LT(avatars.Get(1)->hp, 1000);
    EXPECT_EQ(avatars.Get(3)->hp, 1000);
    EXPECT_EQ(shooter->hp, 1000);
    EXPECT_EQ(controller.shotHits, (std::vector<Avatar*>{avatars.Get(1)}));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].type, kAiEventAvatarHit);
    EXPECT_EQ(Events()[0].a, 0);
    EXPECT_EQ(Events()[0].b, 1);
    // The controller is a local of this test while the avatars belong to the fixture and outlive
    // it, so the pointer must be taken back here.
    shooter->SetController(nullptr);
}

// The centre at 102 is two pixels from each of the first two avatars and 78 from the third. Mana
// is set to a known 50 first, so the gift shows as an exact rise.
TEST_F(AvatarListTest, AbilityInAreaAppliesToEachInReach) {
    Fill({Setup(100, 0), Setup(104, 0), Setup(180, 0)});
    for (int i = 0; i < 3; ++i) avatars.Get(i)->mana = 50;
    avatars.ApplyAbilityInArea(102, 130, 10, 10, 0);
    EXPECT_EQ(avatars.Get(0)->mana, 50 + kManaGift);
    EXPECT_EQ(avatars.Get(1)->mana, 50 + kManaGift);
    EXPECT_EQ(avatars.Get(2)->mana, 50) << "out of reach";
    avatars.ApplyAbilityInArea(102, 130, 10, 10, 5);
    EXPECT_EQ(avatars.Get(0)->mana, 50 + kManaGift) << "an id the catalogue does not hold does nothing";
}

// Avatar 2 is the sole team mate of avatar 0 and is returned though dead, so a caller that needs a
// living ally must check. Avatar 3 is alone on team 2 and gets null, not itself.
TEST_F(AvatarListTest, FindAllyMayReturnTheDead) {
    Fill({Setup(20, 0, true, 0), Setup(60, 0, true, 1), Setup(100, 0, true, 0), Setup(140, 0, true, 2)});
    avatars.Get(2)->LoseHp(5000);
    EXPECT_EQ(avatars.FindAlly(avatars.Get(0)), avatars.Get(2));
    EXPECT_EQ(avatars.FindAlly(avatars.Get(2)), avatars.Get(0));
    EXPECT_EQ(avatars.FindAlly(avatars.Get(3)), nullptr);
}

TEST_F(AvatarListTest, DrawsBodyBarNameAndIcons) {
    Fill({Setup(100, 0, true, 0)});
    Avatar* avatar = avatars.Get(0);
    PlainImage body(128, 128), poison(10, 8), blind(14, 8);
    GiveBody(avatar, &body);
    avatar->statusImages[kStatusPoison] = &poison;
    avatar->statusImages[kStatusBlind] = &blind;
    avatar->statusTurns[kStatusPoison] = 2;
    avatar->statusTurns[kStatusBlind] = 1;
    avatar->statusTurns[kStatusBurn] = 1;  // on, but without an image
    avatar->hp = 500;
    // Screen position is world minus scroll plus viewport: 100 - 50 + 10 = 60 and 149 - 60 + 20 =
    // 109.
    avatars.SetViewportPosition(10, 20);
    avatars.SetScroll(50, 60);  // world (100, 149) shows at (60, 109)
    RecordingGraphics g;
    avatars.DrawAll(&g, -1);
    // The order matters, since later calls paint over earlier ones. The bar starts 15 left of the
    // feet and 2 below them; the black fill covers all 30 pixels, then red covers 30 * 500 / 1000
    // = 15. The burn status takes no place in the icon row because it has no image.
    const std::vector<std::string> expected = {
        "body 128x128 at 60,109 pivot 64,115 turn 0 flags 4 w128",
        "rect 45 111 31 4 #ffffff",
        "fill 46 112 30 3 #0",
        "fill 46 112 15 3 #ff0000",
        "text Tester 60 115 17 0 #ffffff",
        // Row width (10 + 2) + (14 + 2) = 28, centred on the head point (60, 63).
        "image 46 31 10 0 #ffffff",
        "image 58 31 14 0 #ffffff",
    };
    EXPECT_EQ(g.calls, expected);
    EXPECT_EQ(g.acquires, 1);
    EXPECT_EQ(g.unacquires, 1);
}

// The body is drawn with flags 0 here and with 4 when facing right, so the pictures themselves
// look left. The facing value of 180 does not reach the drawn turn, which stays 0.
TEST_F(AvatarListTest, DrawFacingLeftIsNotMirrored) {
    Fill({Setup(100, 0, false)});
    PlainImage body(128, 128);
    GiveBody(avatars.Get(0), &body);
    RecordingGraphics g;
    avatars.DrawAll(&g, -1);
    ASSERT_FALSE(g.calls.empty());
    EXPECT_EQ(g.calls[0], "body 128x128 at 100,149 pivot 64,115 turn 0 flags 0 w128");
}

// One hit point of 100 would be 0.3 of the 30 pixels and rounds down to 0, yet the red fill is
// still called. The first avatar has no body image and shows just bar and name; the dead one shows
// just its body.
TEST_F(AvatarListTest, BarShowsNoRedAtOneHpOfHundredAndNothingForTheDead) {
    Fill({Setup(100, 0), Setup(150, 0)});
    avatars.Get(0)->profile.maxHp = 100;
    avatars.Get(0)->hp = 1;
    avatars.Get(1)->LoseHp(5000);
    PlainImage body(128, 128);
    GiveBody(avatars.Get(1), &body);
    RecordingGraphics g;
    avatars.DrawAll(&g, -1);
    const std::vector<std::string> expected = {
        "rect 85 151 31 4 #ffffff",
        "fill 86 152 30 3 #0",
        "fill 86 152 0 3 #ff0000",
        "text Tester 100 155 17 0 #ffffff",
        "body 128x128 at 150,149 pivot 64,115 turn 0 flags 4 w128",
    };
    EXPECT_EQ(g.calls, expected);
}

// Team -1 stands for everybody, and team 5 matches nobody.
TEST_F(AvatarListTest, DrawAllFiltersByTeam) {
    Fill({Setup(40, 0, true, 0), Setup(100, 0, true, 1), Setup(160, 0, true, 1)});
    for (int team : {-1, 1, 0, 5}) {
        RecordingGraphics g;
        avatars.DrawAll(&g, team);
        int expected = team == -1 ? 3 : team == 1 ? 2 : team == 0 ? 1 : 0;
        EXPECT_EQ(g.acquires, expected) << "team " << team;
    }
}

// The feet must be less than 128 pixels outside the 800 by 600 screen. A scroll of 227 puts them
// at x = -127, drawn, and 228 at -128, not drawn; on the far side 927 is drawn and 928 is not.
// Rows work alike, with 727 as the last one drawn.
TEST_F(AvatarListTest, OnlyAvatarsNearTheScreenAreDrawn) {
    Fill({Setup(100, 0)});
    struct Case {
        int scrollX, scrollY;
        bool drawn;
    };
    // Feet at world (100, 149); screen = world - scroll.
    const Case cases[] = {{228, 0, false}, {227, 0, true}, {100 - 927, 0, true}, {100 - 928, 0, false},
                          {0, 277, false}, {0, 276, true}, {0, 149 - 727, true}, {0, 149 - 728, false}};
    for (const Case& c : cases) {
        avatars.SetScroll(c.scrollX, c.scrollY);
        RecordingGraphics g;
        avatars.DrawAll(&g, -1);
        EXPECT_EQ(g.acquires == 1, c.drawn) << c.scrollX << "," << c.scrollY;
    }
}

// With a maximum of 0 there is nothing to divide by, and the red part must come out as 0 wide even
// though hp is 5. Without a body image the outline is call 0, so the red fill is call 2.
TEST_F(AvatarListTest, BarOfAProfileWithoutHitPointsIsEmpty) {
    Fill({Setup(100, 0)});
    avatars.Get(0)->profile.maxHp = 0;
    avatars.Get(0)->hp = 5;
    RecordingGraphics g;
    avatars.DrawAll(&g, -1);
    ASSERT_GE(g.calls.size(), 3u);
    EXPECT_EQ(g.calls[2], "fill 86 152 0 3 #ff0000");
}

}  // namespace

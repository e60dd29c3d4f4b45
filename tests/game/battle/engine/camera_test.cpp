// Camera and wind: edge scrolling with acceleration, the glide, the jump to
// the current combatant, clamping to the world.
#include <gtest/gtest.h>

#include <tuple>

#include "game/battle/engine/hand_battle.h"

namespace {

// A started battle in a 4000 x 1000 world. The view is 800 x 600, so the camera can range over
// 0..3200 across and 0..400 down. The size has to be set before Start.
class Camera : public HandBattle {
protected:
    void SetUp() override {
        HandBattle::SetUp();
        width = 4000;
        height = 1000;
        Start();
    }
    // Camera x after each of `frames` frames in `direction`.
    std::vector<int> StepsX(int direction, int frames) {
        // Collects the movement of each frame rather than the position, so the expected lists read
        // as speeds.
        std::vector<int> steps;
        for (int i = 0; i < frames; i++) {
            int before = engine.cameraX;
            engine.UpdateCamera(direction);
            steps.push_back(engine.cameraX - before);
        }
        return steps;
    }
};

// Holding a direction adds 2 to the speed each frame up to 32, reached on the sixteenth. Letting
// go takes off 4 a frame, so 32 runs down through 28 to 0 in eight frames.
TEST_F(Camera, EdgeScrollingAcceleratesToItsTopSpeedAndCoastsToAStop) {
    // Far enough from the left edge: the whole run covers 336 held and 112 coasting, and a clamp
    // would cut the steps short.
    engine.SetCamera(3000, 0);
    std::vector<int> held = StepsX(4, 18);
    std::vector<int> expected = {-2, -4, -6, -8, -10, -12, -14, -16, -18, -20, -22, -24, -26, -28, -30, -32, -32, -32};
    EXPECT_EQ(held, expected);
    std::vector<int> coast = StepsX(0, 9);
    EXPECT_EQ(coast, (std::vector<int>{-28, -24, -20, -16, -12, -8, -4, 0, 0}));
    EXPECT_EQ(engine.scrollSpeed, 0);
    EXPECT_EQ(engine.scrollDirection, 4);  // the last direction stays
}

struct DirectionCase {
    int direction, dx, dy;
};

// The directions number the eight neighbours row by row, up first: 1 to 3 go up, 4 and 5 sideways,
// 6 to 8 down. Direction 0, used elsewhere, scrolls nowhere. Each offset is the first step from
// rest, 2 pixels per axis.
const DirectionCase kDirections[] = {{1, -2, -2}, {2, 0, -2}, {3, 2, -2}, {4, -2, 0},
                                     {5, 2, 0},   {6, -2, 2}, {7, 0, 2},  {8, 2, 2}};

class CameraDirection : public Camera, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(CameraDirection, MovesOnTheAxesOfItsDirection) {
    const DirectionCase& c = GetParam();
    // Away from every edge, so that no step is lost to the clamp.
    engine.SetCamera(1000, 200);
    engine.UpdateCamera(c.direction);
    EXPECT_EQ(engine.cameraX, 1000 + c.dx);
    EXPECT_EQ(engine.cameraY, 200 + c.dy);
}

INSTANTIATE_TEST_SUITE_P(All, CameraDirection, ::testing::ValuesIn(kDirections),
                         [](const ::testing::TestParamInfo<DirectionCase>& info) {
                             return "direction" + std::to_string(info.param.direction);
                         });

// Rounding up keeps the step at 1 or more until the target is reached; a plain division would give
// 0 for the last 7 pixels and never arrive. A target of -1 means no glide is under way.
TEST_F(Camera, GlideCoversAnEighthOfTheDistanceRoundedUpAndEndsOnTheTarget) {
    engine.SetCamera(0, 0);
    engine.cameraTargetX = 100;
    engine.cameraTargetY = 0;
    std::vector<int> steps;
    int frames = 0;
    // The frame limit turns a glide that never arrives into a failure instead of a hang.
    while (engine.cameraTargetX != -1 && frames < 100) {
        int before = engine.cameraX;
        engine.UpdateCamera(0);
        steps.push_back(engine.cameraX - before);
        frames++;
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], 13);  // (100 + 7) / 8
    EXPECT_EQ(steps[1], 11);  // (87 + 7) / 8
    EXPECT_EQ(steps[2], 10);  // (76 + 7) / 8
    EXPECT_EQ(steps.back(), 1);
    EXPECT_EQ(engine.cameraX, 100);
    EXPECT_EQ(engine.cameraTargetY, -1);
    EXPECT_EQ(engine.scrollSpeed, 0);
}

// Integer division drops the fraction, so the 7 must be subtracted for a negative distance.
// Without it the last few pixels would give a step of 0.
TEST_F(Camera, GlideBackwardsRoundsAwayFromZeroToo) {
    engine.SetCamera(500, 300);
    engine.cameraTargetX = 480;
    engine.cameraTargetY = 300;
    engine.UpdateCamera(0);
    EXPECT_EQ(engine.cameraX, 500 - 3);  // (-20 - 7) / 8 = -3
    while (engine.cameraTargetX != -1) engine.UpdateCamera(0);
    EXPECT_EQ(engine.cameraX, 480);
}

TEST_F(Camera, TargetsAreClampedToTheWorldSoAGlideNearTheEdgeEnds) {
    engine.SetCamera(0, 0);
    // Centering takes off half the view: 3990 - 400 and 990 - 300 lie beyond the last camera
    // position, so the target is pulled back to 3200, 400. A target outside the range could never
    // be reached and the glide would not end.
    engine.SetCameraTargetCentered(3990, 990);
    EXPECT_EQ(engine.cameraTargetX, 4000 - 800);
    EXPECT_EQ(engine.cameraTargetY, 1000 - 600);
    int frames = 0;
    while (engine.cameraTargetX != -1 && frames < 200) {
        engine.UpdateCamera(0);
        frames++;
    }
    EXPECT_LT(frames, 200);
    EXPECT_EQ(engine.cameraX, 3200);
    EXPECT_EQ(engine.cameraY, 400);

    engine.SetCameraTargetCentered(10, 10);
    EXPECT_EQ(engine.cameraTargetX, 0);
    EXPECT_EQ(engine.cameraTargetY, 0);
}

TEST_F(Camera, HorizontalTargetKeepsTheCameraHeight) {
    engine.SetCamera(100, 250);
    // 1401 - 400 = 1001, with the present height as the vertical target.
    engine.SetCameraTargetX(1401);
    EXPECT_EQ(engine.cameraTargetX, 1001);
    EXPECT_EQ(engine.cameraTargetY, 250);
}

TEST_F(Camera, EdgeScrollingCancelsAGlide) {
    engine.SetCamera(1000, 0);
    engine.SetCameraTargetCentered(3000, 300);
    engine.UpdateCamera(5);
    EXPECT_EQ(engine.cameraTargetX, -1);
    // A first scroll step of 2; the glide towards 2600 would have moved 200.
    EXPECT_EQ(engine.cameraX, 1002);
}

// Five held frames reach speed 10. The next frame belongs to the glide, so the usual loss of 4 is
// not applied.
TEST_F(Camera, AGlideDoesNotSlowTheScrollSpeed) {
    engine.SetCamera(1000, 0);
    for (int i = 0; i < 5; i++) engine.UpdateCamera(5);
    engine.SetCameraTargetX(1800);
    engine.UpdateCamera(0);
    EXPECT_EQ(engine.scrollSpeed, 10);
}

TEST_F(Camera, AGlideInAWorldSmallerThanTheViewEnds) {
    // 600 wide, 800 shown: the target is -200, where the clamp holds that axis.
    width = 600;
    Start(1);
    // Centering asks for 500 - 400 = 100, but the camera rests at 600 - 800 = -200, so the target
    // must be that too.
    engine.SetCameraTargetCentered(500, 300);
    EXPECT_EQ(engine.cameraTargetX, -200);
    int frames = 0;
    while (engine.cameraTargetX != -1 && frames < 50) {
        engine.UpdateCamera(0);
        frames++;
    }
    EXPECT_LT(frames, 50);
}

// On an axis where the world is smaller than the view the camera rests at
// world - view whatever it is asked, so edge scrolling along the other axis
// leaves it still.
TEST_F(Camera, TheShortAxisStaysStillWhileScrollingAlongTheOther) {
    height = 500;
    Start(1);
    // Values on both sides of -100, the resting place, and that value itself.
    for (int asked : {-500, -101, -100, -50, -1, 0, 1, 300}) {
        engine.SetCamera(1000, asked);
        EXPECT_EQ(engine.cameraY, -100) << asked;
    }
    EXPECT_EQ(engine.cameraX, 1000);
    for (int direction : {5, 5, 5, 4, 4, 0, 0}) {
        engine.UpdateCamera(direction);
        EXPECT_EQ(engine.cameraY, -100);
        EXPECT_EQ(engine.terrain->cameraY, -100);
    }
    // Guards the loop above: the height must have held while the camera really scrolled.
    EXPECT_NE(engine.cameraX, 1000);
    engine.SetCameraTargetCentered(1500, 20);
    EXPECT_EQ(engine.cameraTargetY, -100);
}

// The avatars and the terrain keep their own copies of the camera position. They must receive the
// clamped values, not the ones asked for, or the layers would be drawn apart.
TEST_F(Camera, SetCameraClampsAndTellsTheAvatarsAndTheTerrain) {
    engine.SetCamera(-50, 5000);
    EXPECT_EQ(engine.cameraX, 0);
    EXPECT_EQ(engine.cameraY, 400);
    EXPECT_EQ(std::tie(engine.avatars->scrollX, engine.avatars->scrollY), std::make_tuple(0, 400));
    EXPECT_EQ(std::tie(engine.terrain->cameraX, engine.terrain->cameraY), std::make_tuple(0, 400));
    engine.SetCamera(5000, -1);
    EXPECT_EQ(engine.cameraX, 3200);
    EXPECT_EQ(engine.cameraY, 0);
    EXPECT_EQ(std::tie(engine.avatars->scrollX, engine.avatars->scrollY), std::make_tuple(3200, 0));
    EXPECT_EQ(std::tie(engine.terrain->cameraX, engine.terrain->cameraY), std::make_tuple(3200, 0));
}

TEST_F(Camera, ViewOriginAndSizeArePassedOn) {
    engine.SetViewOrigin(16, 24);
    engine.SetViewSize(640, 400);
    EXPECT_EQ(engine.viewX, 16);
    EXPECT_EQ(engine.viewHeight, 400);
    EXPECT_EQ(std::tie(engine.avatars->viewX, engine.avatars->viewY), std::make_tuple(16, 24));
    EXPECT_EQ(std::tie(engine.terrain->viewOriginX, engine.terrain->viewOriginY), std::make_tuple(16, 24));
    EXPECT_EQ(std::tie(engine.avatars->viewWidth, engine.avatars->viewHeight), std::make_tuple(640, 400));
    EXPECT_EQ(std::tie(engine.terrain->viewWidth, engine.terrain->viewHeight), std::make_tuple(640, 400));
}

// The jump is immediate: 1500 - 400 and 700 - 300, with no glide target left behind.
TEST_F(Camera, CenteringJumpsToTheFrontCombatant) {
    ASSERT_EQ(engine.turnQueue->Front(), 0);
    At(0)->x = 1500;
    At(0)->y = 700;
    engine.CenterOnCurrentAvatar();
    EXPECT_EQ(engine.cameraX, 1100);
    EXPECT_EQ(engine.cameraY, 400);
    EXPECT_EQ(engine.cameraTargetX, -1);
    EXPECT_EQ(engine.cameraTargetY, -1);

    engine.turnQueue->Remove(0);
    engine.turnQueue->Remove(1);
    engine.CenterOnCurrentAvatar();  // no front: stays
    EXPECT_EQ(engine.cameraX, 1100);
}

// Needs no started battle. Both ends, -128 and 128, belong to the range.
TEST(Wind, IsClampedToItsRange) {
    Engine engine;
    const int cases[][2] = {{300, 128}, {128, 128}, {-129, -128}, {-128, -128}, {0, 0}, {-5, -5}, {77, 77}};
    for (const auto& c : cases) {
        engine.SetWind(c[0]);
        EXPECT_EQ(engine.wind, c[1]) << c[0];
    }
}

}  // namespace

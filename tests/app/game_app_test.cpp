// The application's own rules that need no running game: the edge-scroll
// directions, and a release of what was never made.
#include "game/game_app.h"

#include <gtest/gtest.h>

#include "game/engine.h"
#include "game/globals.h"

namespace {

struct EdgeCase {
    int x, y, direction;
};

TEST(EdgeScroll, DirectionFromTheCursorPosition) {
    const EdgeCase cases[] = {
        // The corners take a strip 80 wide along the top and bottom and one
        // 60 high along the sides.
        {5, 5, 1},
        {79, 9, 1},
        {9, 59, 1},
        {80, 5, 2},
        {9, 60, 4},
        {5, 595, 6},
        {79, 591, 6},
        {9, 541, 6},
        {9, 540, 4},
        {80, 595, 7},
        {795, 5, 3},
        {721, 9, 3},
        {791, 59, 3},
        {720, 5, 2},
        {791, 60, 5},
        {795, 595, 8},
        {721, 591, 8},
        {791, 541, 8},
        {791, 540, 5},
        {720, 595, 7},
        // The edges themselves; 10 and 790, 590 are still inside.
        {0, 300, 4},
        {800, 300, 5},
        {400, 0, 2},
        {400, 600, 7},
        {100, 5, 2},
        {795, 300, 5},
        {10, 300, 0},
        {790, 300, 0},
        {400, 10, 0},
        {400, 590, 0},
        {400, 300, 0},
    };
    for (const EdgeCase& c : cases) {
        EXPECT_EQ(EdgeScrollDirection(c.x, c.y), c.direction) << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST(GameAppLifecycle, ReleaseSkipsWhatWasNeverMade) {
    GameApp app;
    EXPECT_EQ(app.frameTimer, nullptr);
    EXPECT_EQ(app.logo, nullptr);
    app.Release();
    app.Release();
    EXPECT_EQ(g_graphicsDevice, nullptr);
    EXPECT_EQ(g_engine, nullptr);
    EXPECT_EQ(g_screenManager, nullptr);
    EXPECT_EQ(g_uiFont, nullptr);
}

}  // namespace

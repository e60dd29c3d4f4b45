// The shapes of the demo stages, described once: world and terrain sizes,
// the ground's surface and the extra rock, and the eight start points. The
// demo generator draws the terrain files from them; the stage battle files
// and the battle tests place combatants by them.
#ifndef ZARKEL_TOOLS_DEMO_STAGES_H
#define ZARKEL_TOOLS_DEMO_STAGES_H

#include <vector>

struct DemoStageShape {
    int index;
    int worldWidth, worldHeight;
    int originY;        // world row of the terrain picture's top row
    int terrainHeight;  // rows of the terrain picture
    // Top solid row of the ground (terrain rows) at column x.
    int (*surface)(int x);
    // Extra solid shapes: true when (x, y) in terrain rows is rock.
    bool (*extra)(int x, int y);
    // Columns of the eight start points, left to right: on level ground,
    // none under the floating rock.
    int startX[8];

    // World row an avatar standing on the ground at column x has its feet on.
    int StandingY(int x) const { return originY + surface(x) - 1; }
    // The i-th of the eight start points (0..7, left to right).
    int StartX(int i) const { return startX[i]; }
};

const std::vector<DemoStageShape>& DemoStageShapes();

#endif

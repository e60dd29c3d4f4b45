#include "tools/common/demo_stages.h"

#include <cmath>

namespace {

int HillsSurface(int x) {
    double v = 190 + 70 * std::sin(x / 170.0) + 32 * std::sin(x / 61.0 + 1.0) + 10 * std::sin(x / 23.0 + 2.0);
    return static_cast<int>(v);
}

bool HillsLedge(int x, int y) {
    // A floating ledge: the lower half of an ellipse with a flat top.
    double dx = (x - 720) / 110.0, dy = (y - 70) / 45.0;
    return y >= 70 && dx * dx + dy * dy < 1.0;
}

int DunesSurface(int x) {
    double v = 250 + 85 * std::sin(x / 260.0) + 38 * std::sin(x / 97.0 + 2.0) + 12 * std::sin(x / 31.0);
    return static_cast<int>(v);
}

bool DunesArch(int x, int y) {
    // A sandstone arch: a thick ring standing on the dunes, open at its foot.
    double dx = (x - 1230) / 150.0, dy = (y - 200) / 180.0;
    double r = dx * dx + dy * dy;
    return y < 200 && r < 1.0 && r > 0.45;
}

}  // namespace

// A full charge (224, 28 pixels a frame under half a pixel a frame squared)
// carries about 1570 pixels over level ground: each stage is wide enough
// for it to land inside from either end.
const std::vector<DemoStageShape>& DemoStageShapes() {
    static const std::vector<DemoStageShape> shapes = {
        {0, 1900, 800, 260, 540, HillsSurface, HillsLedge, {116, 327, 546, 884, 1039, 1270, 1505, 1792}},
        {1, 2000, 900, 300, 600, DunesSurface, DunesArch, {75, 319, 545, 931, 1032, 1420, 1650, 1925}},
    };
    return shapes;
}

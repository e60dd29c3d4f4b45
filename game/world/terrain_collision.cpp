// Terrain: queries and changes on the collision mask (ray casts, surface
// search, slope, bounce, craters). All take world pixels; cells outside the
// terrain rectangle read as empty. Divisions truncate towards zero.
#include <cstring>

#include "game/battle/engine.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain.h"
#include "game/world/terrain_pixels.h"
#include "library/graphics.h"

namespace {

// Answers movement and blast questions from the mask and cuts craters into it. World points are
// made relative to the terrain's origin and clipped before the mask is read. CopyMaskRect supplies
// the small windows that FindSurface, GetSlopeAngle and Reflect examine, and Reflect begins with a
// RayCast hit. Explode runs CarveCrater, which changes pictures and mask with the same ellipse and
// flags the touched tiles, leaving the minimap redraw to UpdateMinimap.
constexpr int kTile = Terrain::kTileSize;
constexpr int kSurfaceBlock = 16;  // rows copied per step of the surface search
constexpr int kSlopeHalf = 4;      // the slope window is 9 x 9 cells
constexpr int kDebrisCellsPerPiece = 128;
constexpr int kMaxDebris = 16;

int64 Clamp(int64 v, int64 lo, int64 hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Ellipse test dx^2 ry^2 + dy^2 rx^2 < rx^2 ry^2, exact for any int32 radii.
typedef __int128 Wide;
// The test is strict, so points on the outline are outside, and a half-axis of 0 makes the right
// side 0 and the ellipse empty.
bool InsideEllipse(int64 dx, int64 dy, int64 rx, int64 ry) {
    Wide rx2 = static_cast<Wide>(rx) * rx, ry2 = static_cast<Wide>(ry) * ry;
    return static_cast<Wide>(dx * dx) * ry2 + static_cast<Wide>(dy * dy) * rx2 < rx2 * ry2;
}

}  // namespace

uint8 Terrain::CellAt(int x, int y) const {
    // The subtraction is done in 64 bits, so points near the int limits do not wrap into the
    // terrain.
    int64 cx = static_cast<int64>(x) - originX, cy = static_cast<int64>(y) - originY;
    if (mask == nullptr || cx < 0 || cy < 0 || cx >= terrainWidth || cy >= terrainHeight) return 0;
    return mask[cy * terrainWidth + cx];
}

// Zeroes the whole output first and then copies just the overlap with the terrain, so callers can
// ask for windows that hang over an edge. The buffer must hold width * height bytes.
void Terrain::CopyMaskRect(int x, int y, int width, int height, uint8* out) {
    if (width <= 0 || height <= 0) return;
    std::memset(out, 0, static_cast<size_t>(width) * static_cast<size_t>(height));
    if (mask == nullptr) return;
    int64 x0 = x > originX ? x : originX;
    int64 y0 = y > originY ? y : originY;
    int64 x1 = static_cast<int64>(x) + width, y1 = static_cast<int64>(y) + height;
    int64 right = static_cast<int64>(originX) + terrainWidth, bottom = static_cast<int64>(originY) + terrainHeight;
    if (x1 > right) x1 = right;
    if (y1 > bottom) y1 = bottom;
    // Without this test an empty overlap would give memcpy a negative length turned into a huge
    // one. An empty row range needs no test, as the loop does not run.
    if (x0 >= x1) return;
    for (int64 row = y0; row < y1; ++row) {
        const uint8* from = mask + (row - originY) * terrainWidth + (x0 - originX);
        std::memcpy(out + (row - y) * width + (x0 - x), from, static_cast<size_t>(x1 - x0));
    }
}

// Walks the longer axis one cell at a time and computes the other coordinate from it. The start
// cell is tested too, so a ray that begins in solid ground hits there at once.
int Terrain::RayCast(int x0, int y0, int x1, int y1, int* hitX, int* hitY) {
    const int64 W = terrainWidth, H = terrainHeight;
    if (mask == nullptr || W <= 0 || H <= 0) return 0;
    int64 ax = static_cast<int64>(x0) - originX, ay = static_cast<int64>(y0) - originY;
    int64 bx = static_cast<int64>(x1) - originX, by = static_cast<int64>(y1) - originY;
    if ((ax > bx ? ax : bx) < 0 || (ax < bx ? ax : bx) >= W) return 0;
    if ((ay > by ? ay : by) < 0 || (ay < by ? ay : by) >= H) return 0;
    int64 dx = bx - ax, dy = by - ay;
    if (dx == 0 && dy == 0) return 0;  // a zero-length step never hits

    int64 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    if (adx < ady) {
        // Steep: one cell per row.
        int64 from = Clamp(ay, 0, H - 1), to = Clamp(by, 0, H - 1), step = dy > 0 ? 1 : -1;
        for (int64 row = from;; row += step) {
            int64 column = ax + ((row - ay) * dx) / dy;
            if (column >= 0 && column < W && mask[row * W + column] != 0) {
                if (hitX) *hitX = static_cast<int>(originX + column);
                if (hitY) *hitY = static_cast<int>(originY + row);
                return mask[row * W + column];
            }
            if (row == to) break;
        }
    } else {
        // Flat or 45 degrees: one cell per column.
        int64 from = Clamp(ax, 0, W - 1), to = Clamp(bx, 0, W - 1), step = dx > 0 ? 1 : -1;
        for (int64 column = from;; column += step) {
            int64 row = ay + ((column - ax) * dy) / dx;
            if (row >= 0 && row < H && mask[row * W + column] != 0) {
                if (hitX) *hitX = static_cast<int>(originX + column);
                if (hitY) *hitY = static_cast<int>(originY + row);
                return mask[row * W + column];
            }
            if (column == to) break;
        }
    }
    return 0;
}

// The cell just below the point decides the direction: solid means climb, empty means fall.
// surfaceY is written only when the result is 2.
int Terrain::FindSurface(int x, int y, int* surfaceY) {
    uint8 block[kSurfaceBlock];
    int64 below = static_cast<int64>(y) + 1;
    bool groundBelow = below <= 0x7FFFFFFF && CellAt(x, static_cast<int>(below)) != 0;
    if (groundBelow) {
        // Ground under (or around) the point: climb to the first free row.
        for (int64 bottom = y;; bottom -= kSurfaceBlock) {
            int64 top = bottom - (kSurfaceBlock - 1);
            CopyMaskRect(x, static_cast<int>(top), 1, kSurfaceBlock, block);
            for (int64 row = bottom; row >= top; --row) {
                // A point that is itself free is returned unchanged. With solid rows 90 to 200 and
                // y = 100, the first window covers 85 to 100 and the answer is 89. Rows above the
                // world do not count as free.
                if (row >= 0 && block[row - top] == 0) {
                    *surfaceY = static_cast<int>(row);
                    return 2;
                }
            }
            if (top < 0) return 1;  // solid to the top of the world
        }
    }
    // Air below: fall to the first solid row within the world.
    int64 first = below;
    int64 column = static_cast<int64>(x) - originX;
    if (mask == nullptr || column < 0 || column >= terrainWidth) return 0;  // no ground in this column
    // Jumps in whole blocks but stops short of the terrain's top: first = 10 and originY = 100
    // moves by 80 to 90, whose window still covers row 100.
    if (first + kSurfaceBlock <= originY) first += (originY - first) / kSurfaceBlock * kSurfaceBlock;  // empty rows
    for (; first < worldHeight; first += kSurfaceBlock) {
        CopyMaskRect(x, static_cast<int>(first), 1, kSurfaceBlock, block);
        for (int i = 0; i < kSurfaceBlock; ++i) {
            if (block[i] != 0) {
                *surfaceY = static_cast<int>(first + i - 1);
                return 2;
            }
        }
    }
    return 0;
}

// Compares the solid cells in the four columns on each side of the point; the middle column is not
// counted. Each side holds at most 36 cells, and equal sides, also two empty ones, give 0 degrees.
int Terrain::GetSlopeAngle(int x, int y) {
    constexpr int kSide = 2 * kSlopeHalf + 1;
    uint8 window[kSide * kSide];
    CopyMaskRect(x - kSlopeHalf, y - kSlopeHalf, kSide, kSide, window);
    int left = 0, right = 0;
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSlopeHalf; ++c) left += window[r * kSide + c] != 0;
        for (int c = kSlopeHalf + 1; c < kSide; ++c) right += window[r * kSide + c] != 0;
    }
    int v = right - left + 32;
    // When one side is above 16 cells and the other below, the result is pulled 4 units towards
    // level. Left 10 and right 26 give 48 - 4 = 44, then 44 * 180 / 64 = 123 and an angle of 33.
    if (left < 16 && right > 16) v -= 4;
    if (left > 16 && right < 16) v += 4;
    v = v < 0 ? 0 : (v > 64 ? 64 : v);
    return v * 180 / 64 - 90;
}

// The hit and end pointers may be null, but vx and vy are read and written through and must be
// valid.
int Terrain::Reflect(int x0, int y0, int x1, int y1, int* vx, int* vy, int* hitX, int* hitY, int* endX, int* endY) {
    int hx = 0, hy = 0;
    if (RayCast(x0, y0, x1, y1, &hx, &hy) == 0) return 0;
    uint8 n[3][3];
    CopyMaskRect(hx - 1, hy - 1, 3, 3, &n[0][0]);
    // A purely horizontal step counts as going up and a purely vertical one as going left, since
    // both tests are strict.
    bool right = x0 < x1, down = y0 < y1;
    // The side cells lie in the column the step came from, the front cells in the row it came
    // from. Each corner cell continues its pair in the direction of travel.
    uint8 side, sideCorner, front, frontCorner;
    if (right && down) {
        side = n[1][0], sideCorner = n[2][0], front = n[0][1], frontCorner = n[0][2];
    } else if (right) {
        side = n[1][0], sideCorner = n[0][0], front = n[2][1], frontCorner = n[2][2];
    } else if (down) {
        side = n[1][2], sideCorner = n[2][2], front = n[0][1], frontCorner = n[0][0];
    } else {
        side = n[1][2], sideCorner = n[0][2], front = n[2][1], frontCorner = n[2][0];
    }
    bool sideEmpty = side == 0 && sideCorner == 0;
    bool frontEmpty = front == 0 && frontCorner == 0;
    int64 ex, ey;
    // The end point is mirrored at the hit column: a hit at x = 100 with x1 = 106 ends at 94, and
    // y1 is kept.
    if (sideEmpty && !frontEmpty) {
        // A wall across the path.
        ex = 2 * static_cast<int64>(hx) - x1, ey = y1;
        *vx = -*vx;
    } else if (!sideEmpty && frontEmpty) {
        // A floor or ceiling along it.
        ex = x1, ey = 2 * static_cast<int64>(hy) - y1;
        *vy = -*vy;
    } else {
        // A corner: mirror about the diagonal through the hit.
        ex = static_cast<int64>(hx) + hy - y1, ey = static_cast<int64>(hy) + hx - x1;
        int t = *vx;
        *vx = *vy;
        *vy = t;
    }
    if (hitX) *hitX = hx;
    if (hitY) *hitY = hy;
    if (endX) *endX = static_cast<int>(ex);
    if (endY) *endY = static_cast<int>(ey);
    return 1;
}

// The picture is cut first and the mask second, from the same centre and half-axes, so what is
// seen and what is solid stay in step.
int Terrain::CarveCrater(int x, int y, int rx, int ry) {
    // A negative half-axis is none: both passes must see the same ellipse.
    if (rx < 0) rx = 0;
    if (ry < 0) ry = 0;
    const int64 cx = static_cast<int64>(x) - originX, cy = static_cast<int64>(y) - originY;
    const int64 rxo = static_cast<int64>(rx) + 2, ryo = static_cast<int64>(ry) + 2;  // rim ellipse

    // Picture: every tile under the crater and its rim.
    if (tiles != nullptr && tileColumns > 0 && tileRows > 0) {
        // Clamping may select an edge tile for a crater that lies wholly outside; the ellipse test
        // then leaves its pixels alone.
        int64 c0 = Clamp((cx - rxo) / kTile, 0, tileColumns - 1), c1 = Clamp((cx + rxo) / kTile, 0, tileColumns - 1);
        int64 r0 = Clamp((cy - ryo) / kTile, 0, tileRows - 1), r1 = Clamp((cy + ryo) / kTile, 0, tileRows - 1);
        for (int64 r = r0; r <= r1; ++r) {
            for (int64 c = c0; c <= c1; ++c) {
                Image* tile = tiles[r][c];
                if (tile == nullptr) continue;
                tileDirty[r][c] = 1;
                Graphics* graphics = tile->AcquireGraphics();
                void* bits = nullptr;
                int lw = 0, lh = 0, pitch = 0, format = 0;
                graphics->Lock(&bits, &lw, &lh, &pitch, &format);
                int bytes = terrain_pixels::BytesPerPixel(format);
                int w = lw < kTile ? lw : kTile, h = lh < kTile ? lh : kTile;
                for (int py = 0; py < h; ++py) {
                    uint8* row = static_cast<uint8*>(bits) + static_cast<int64>(py) * pitch;
                    int64 dy = cy - (r * kTile + py);
                    for (int px = 0; px < w; ++px) {
                        int64 dx = cx - (c * kTile + px);
                        uint8* p = row + px * bytes;
                        // The inner ellipse is tested first, so the rim colours only what lies
                        // between the two, and the alpha test keeps it off empty air. With both
                        // half-axes 0 nothing is cleared, but opaque pixels in the 3x3 block
                        // around the centre are still recoloured.
                        if (InsideEllipse(dx, dy, rx, ry)) {
                            terrain_pixels::Store(p, format, 0);
                        } else if (InsideEllipse(dx, dy, rxo, ryo) && (terrain_pixels::Load(p, format) >> 24) != 0) {
                            terrain_pixels::Store(p, format, rimColour);
                        }
                    }
                }
                graphics->Unlock();
                tile->UnacquireGraphics();
            }
        }
    }

    // Mask: solid cells strictly inside the ellipse.
    int count = 0;
    const int64 W = terrainWidth, H = terrainHeight;
    if (mask != nullptr && W > 0 && H > 0) {
        int64 x0 = Clamp(cx - rx, 0, W - 1), x1 = Clamp(cx + rx, 0, W - 1);
        int64 y0 = Clamp(cy - ry, 0, H - 1), y1 = Clamp(cy + ry, 0, H - 1);
        for (int64 my = y0; my <= y1; ++my) {
            uint8* row = mask + my * W;
            for (int64 mx = x0; mx <= x1; ++mx) {
                // Cells that are already empty are not counted, so a second blast in the same
                // place reports only what was left.
                if (row[mx] == kSolid && InsideEllipse(cx - mx, cy - my, rx, ry)) {
                    row[mx] = 0;
                    ++count;
                }
            }
        }
    }
    minimapStale = 1;
    return count;
}

void Terrain::Explode(int x, int y, int rx, int ry, int vx, int vy) {
    int removed = CarveCrater(x, y, rx, ry);
    EffectParams params = {};
    params.x = x;
    params.y = y;
    params.vx = vx;
    params.vy = vy;
    // Pieces are whole multiples of 128 cells: 1000 cleared cells give 7, fewer than 128 give 0,
    // and 2048 or more give 16.
    params.count = removed / kDebrisCellsPerPiece < kMaxDebris ? removed / kDebrisCellsPerPiece : kMaxDebris;
    if (g_engine && g_engine->effects) g_engine->effects->Spawn(debrisEffect, &params);
}

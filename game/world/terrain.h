// The battlefield of one battle: a destructible foreground picture in 64x64
// tiles with a collision mask of one byte per pixel (0 empty, 2 solid), an
// animated parallax background in 64x64 tiles, eight start points, the two
// blast constants (crater rim colour, debris effect) and a 256x198 minimap.
//
// Units: world, terrain and view coordinates are whole pixels, x right, y
// down. World point (x, y) is mask cell (x - origin x, y - origin y); cells
// outside the terrain rectangle read as empty. Every image lives in image
// group 3 of the ImageManager and goes with it on Release. Main thread only.
//
// Files (binary, little-endian), named by the stage catalogue plus ".bin":
//   background: u16 width, u16 height; per tile (rows, then columns) u16 frame
//     count n and n blocks of tw x th RGB888 pixels; u16 step count S; S tables
//     of rows x columns u8 frame indices.
//   terrain: u16 world width, height, origin x, y, minimap x, y; u32 rim
//     colour; u16 debris effect; 8 x (u16 x, u16 y) start points; u16 terrain
//     width, height; per tile u8 present and, when not 0, tw x th ARGB8888
//     pixels.
//   tw and th are 64 except in the last column / row, which carry the
//   remainder of the size when it is not a multiple of 64.
// A file whose values cannot describe a usable stage (blocks past its end, a
// world width of 0, no animation step, a frame index beyond its tile's frames,
// a mask larger than kMaxMaskCells) is refused with Error "Invalid data (<file>)".
#ifndef ZARKEL_GAME_WORLD_TERRAIN_H
#define ZARKEL_GAME_WORLD_TERRAIN_H

#include "library/types.h"

class BinaryDataReader;
class Graphics;
class Graphics2D;
class Image;

class Terrain {
public:
    static constexpr int kTileSize = 64;
    static constexpr int kStartPoints = 8;
    static constexpr int kImageGroup = 3;
    static constexpr int kMinimapWidth = 256;
    static constexpr int kMinimapHeight = 198;
    static constexpr uint8 kSolid = 2;
    // Largest collision mask a terrain file may ask for (8192 x 8192 cells,
    // 64 MiB): tiles may be absent, so the file's own size does not bound it.
    static constexpr uint64 kMaxMaskCells = 8192ull * 8192ull;
    static constexpr int kMinimapDotAlpha = 0xBB;

    // All fields 0, no arrays, no images; minimap stale.
    Terrain();
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;
    // Release.
    ~Terrain();

    // Reads the stage's background and terrain files (names from g_gameData).
    // Errors: the archive's "File not found (<name>.bin)", "Invalid data (<name>)".
    void Load(int stageIndex);
    // The same from named files (without ".bin").
    void LoadFiles(const chr* backgroundName, const chr* terrainName);
    // The two halves, from readers positioned at the start of each file; the
    // caller closes them. Images are made through g_imageManager. A failed
    // read leaves what was made for Release.
    void LoadBackground(BinaryDataReader* reader);
    void LoadTerrain(BinaryDataReader* reader);
    // Frees every array, then clears image group 3 (also any other image in it).
    void Release();

    void SetViewOrigin(int x, int y);
    void SetCamera(int x, int y);
    void SetViewSize(int width, int height);

    // Next animation step (mod step count); 1 when the animation wrapped, else 0.
    int AdvanceBackground();
    // The background as a parallax layer (it crosses background - view pixels
    // while the camera crosses world - view; pinned when the world is not
    // larger than the view) and the terrain one to one with the camera. Each
    // acquires and releases the target's 2D context (nothing when it is taken).
    void DrawBackground(Graphics* target);
    void DrawTerrain(Graphics* target);

    // Redraws the dirty tiles into the minimap while it is stale.
    void UpdateMinimap();
    // The minimap at (x, y) at alpha 0xBB, and a 5x5 dot per living avatar of
    // the battle's list (g_engine->avatars; none without one), green for the
    // team of currentIndex, else red. Mode 1 shows the own
    // team only, mode 2 only currentIndex, any other mode everyone.
    void DrawMinimap(Graphics2D* g, int x, int y, int currentIndex, int mode);

    // --- collision mask queries and changes (world pixels) ---

    // First non-empty cell on the segment: its value (2) and the hit point;
    // 0 and nothing written when none (a zero-length step never hits).
    int RayCast(int x0, int y0, int x1, int y1, int* hitX, int* hitY);
    // 2: *surfaceY = the free row just above the ground under (or over) the
    // point; 0: no ground below within the world; 1: solid up to the top.
    int FindSurface(int x, int y, int* surfaceY);
    // Slope of the ground around the point, -90 .. 90 degrees, positive when
    // it rises to the right.
    int GetSlopeAngle(int x, int y);
    // Bounce of a step from (x0, y0) to (x1, y1): 0 (nothing written) when it
    // hits nothing, else 1 with the hit point, the new end point and velocity.
    int Reflect(int x0, int y0, int x1, int y1, int* vx, int* vy, int* hitX, int* hitY, int* endX, int* endY);
    // Elliptical crater with half-axes rx, ry: clears the picture and the mask
    // inside, recolours the opaque rim about two pixels wide; returns the
    // number of solid cells cleared.
    int CarveCrater(int x, int y, int rx, int ry);
    // CarveCrater, then the debris effect with count = cleared / 128 (at most
    // 16), spawned by the battle's effects (g_engine->effects) when it has them.
    void Explode(int x, int y, int rx, int ry, int vx, int vy);
    // The mask bytes of the world rectangle, row-major with a row length of
    // width; 0 outside the terrain.
    void CopyMaskRect(int x, int y, int width, int height, uint8* out);

    // Mask cell of a world point, 0 outside the terrain.
    uint8 CellAt(int x, int y) const;

    // --- fields ---
    int32 worldWidth, worldHeight;
    int32 backgroundWidth, backgroundHeight;
    int32 terrainWidth, terrainHeight;
    int32 originX, originY;
    int32 minimapX, minimapY;  // both 0: placement computed
    int32 viewOriginX, viewOriginY;
    int32 cameraX, cameraY;
    int32 viewWidth, viewHeight;
    int32 minimapStale;
    uint32 rimColour;
    int32 debrisEffect;
    int32 startX[kStartPoints], startY[kStartPoints];
    uint8* mask;
    int32 tileColumns, tileRows;
    int32 backgroundColumns, backgroundRows;
    Image*** tiles;       // [tileRows][tileColumns], null where absent
    Image* minimap;       // 256 x 198, RGB565
    uint8** tileDirty;    // [tileRows][tileColumns]
    int32** frameCounts;  // [backgroundRows][backgroundColumns]
    Image**** frames;     // [backgroundRows][backgroundColumns][frame count]
    int32 animationStep;
    int32 stepCount;
    uint8** steps;  // [stepCount][backgroundRows x backgroundColumns]

private:
    void FreeArrays();
    void FreeBackground();
    void FreeTerrain();
    // Minimap position of the terrain's top-left pixel.
    void MinimapPlacement(int* mx, int* my) const;
};

#endif

// Terrain: loading the stage's background and terrain files, parallax and
// one-to-one drawing, and the minimap. The mask queries and craters are in
// terrain_collision.cpp.
#include "game/world/terrain.h"

#include <cstring>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/data_binary_reader.h"
#include "game/data/game_data.h"
#include "game/data/image_manager.h"
#include "game/world/terrain_pixels.h"
#include "library/error.h"
#include "library/geometry.h"
#include "library/graphics.h"
#include "library/pixel_format.h"
#include "library/text.h"

// Turns a stage's background and terrain files into grids of 64x64 images plus a byte mask, and
// draws them. Loading checks the declared sizes before it allocates the grids and stores the row
// and column counts next to them, so a load that stops halfway can still be freed by Release. The
// draw calls read the camera, view and animation fields at the moment they run. The minimap is a
// cached picture: loading marks the tiles dirty, UpdateMinimap copies the dirty ones, and
// DrawMinimap shows the cache with avatar dots on top. The arrays belong to Terrain, the images to
// the image manager's group.
static const chr kErrorFile[] = "terrain";

namespace {

constexpr int kTile = Terrain::kTileSize;
constexpr int kBackgroundFormat = 3;  // RGB565
constexpr int kTileFormat = 0;        // ARGB8888

// Refuses the file unless `bytes` more bytes remain in it.
void Need(const DataReader* reader, uint64 bytes) {
    // The sum is compared in 64 bits because products of file values can pass 32 bits: 1024 x 1024
    // tiles times 65535 steps is about 68.7 billion bytes. Calling this before an allocation keeps
    // a short file from asking for a large one.
    if (bytes > static_cast<uint64>(reader->Size() - reader->Position())) ZK_THROW_INVALID_DATA(reader->Name());
}

// The shared converter is looked up again at each call, so one that is created or removed between
// two loads is picked up without any state here.
PixelFormatConverter& Converter() {
    static PixelFormatConverter own;  // used while no shared converter exists
    return g_pixelFormatConverter ? *g_pixelFormatConverter : own;
}

// Extent of tile `index` of `count` over a picture `size` pixels long.
int TileExtent(int index, int count, int size) {
    // Only the last row or column can be shorter. A size of 150 gives three tiles of 64, 64 and 22
    // pixels; a size of 128 gives two full tiles, because the remainder 0 means 64.
    return index == count - 1 && size % kTile != 0 ? size % kTile : kTile;
}

// Holds an image's pixels locked for the length of a scope. The destructor undoes the two steps in
// reverse order, also when an exception leaves the scope, so bits must not be used after the
// object is gone.
struct Locked {
    explicit Locked(Image* image) : image(image) {
        graphics = image->AcquireGraphics();
        graphics->Lock(&bits, &width, &height, &pitch, &format);
    }
    ~Locked() {
        graphics->Unlock();
        image->UnacquireGraphics();
    }
    // The pitch is in bytes and may be larger than the visible row, so rows have to be reached
    // through it and not by width times pixel size.
    uint8* Row(int y) const { return static_cast<uint8*>(bits) + static_cast<int64>(y) * pitch; }

    Image* image;
    Graphics* graphics;
    void* bits = nullptr;
    int width = 0, height = 0, pitch = 0, format = 0;
};

// A 64x64 image in image group 3 whose locked memory is cleared to 0 and then
// given the w x h block (srcFormat, rows back to back) at its top-left.
Image* MakeTileImage(const uint8* block, int w, int h, int srcFormat, int format) {
    Image* image = g_imageManager->CreateImage(kTile, kTile, format, 0, Terrain::kImageGroup);
    if (image == nullptr) return nullptr;
    Locked lock(image);
    int rowBytes = lock.width * terrain_pixels::BytesPerPixel(lock.format);
    // Edge tiles fill only part of the image. Clearing first leaves their remaining pixels at 0,
    // which in ARGB8888 is transparent and so neither hides the background nor picks up a crater
    // rim.
    for (int y = 0; y < lock.height; ++y) std::memset(lock.Row(y), 0, static_cast<size_t>(rowBytes));
    // The copy is limited to the locked size, while the source pitch below still uses the full w;
    // otherwise the rows after the first would start at the wrong byte.
    int cw = w < lock.width ? w : lock.width;
    int ch = h < lock.height ? h : lock.height;
    int srcPitch = w * PixelFormatConverter::GetBytePerPixel(srcFormat);
    Converter().Convert(block, lock.bits, cw, ch, srcPitch, srcFormat, lock.pitch, lock.format);
    if (lock.format == kTileFormat) {
        // Fully transparent pixels become transparent black.
        for (int y = 0; y < ch; ++y) {
            uint8* p = lock.Row(y);
            for (int x = 0; x < cw; ++x, p += 4)
                if (p[3] == 0) p[0] = p[1] = p[2] = 0;
        }
    }
    return image;
}

// The trailing () sets the row pointers and the cells to zero. Null rows can be passed to
// delete[], so DeleteGrid copes with a grid whose rows were not all made.
template <typename T>
T** NewGrid(int rows, int columns) {
    T** grid = new T*[static_cast<size_t>(rows)]();
    for (int r = 0; r < rows; ++r) grid[r] = new T[static_cast<size_t>(columns)]();
    return grid;
}

// Takes the grid pointer by reference and nulls it, which makes a second call do nothing. The row
// count must still be the one the grid was made with.
template <typename T>
void DeleteGrid(T**& grid, int rows) {
    if (grid == nullptr) return;
    for (int r = 0; r < rows; ++r) delete[] grid[r];
    delete[] grid;
    grid = nullptr;
}

// The reader of a file opened by name, closed again however the load ends.
struct OpenFile {
    explicit OpenFile(const chr* name) : reader(static_cast<BinaryDataReader*>(OpenBinaryDataFile(name))) {}
    ~OpenFile() { CloseDataFile(reader); }
    BinaryDataReader* reader;
};

}  // namespace

Terrain::Terrain()
    : worldWidth(0),
      worldHeight(0),
      backgroundWidth(0),
      backgroundHeight(0),
      terrainWidth(0),
      terrainHeight(0),
      originX(0),
      originY(0),
      minimapX(0),
      minimapY(0),
      viewOriginX(0),
      viewOriginY(0),
      cameraX(0),
      cameraY(0),
      viewWidth(0),
      viewHeight(0),
      minimapStale(1),
      rimColour(0),
      debrisEffect(0),
      mask(nullptr),
      tileColumns(0),
      tileRows(0),
      backgroundColumns(0),
      backgroundRows(0),
      tiles(nullptr),
      minimap(nullptr),
      tileDirty(nullptr),
      frameCounts(nullptr),
      frames(nullptr),
      animationStep(0),
      stepCount(0),
      steps(nullptr) {
    for (int i = 0; i < kStartPoints; ++i) startX[i] = startY[i] = 0;
}

Terrain::~Terrain() { Release(); }

// Frees the pointer arrays but not the images they point to; those stay in the image group until
// Release clears it. It reads the old backgroundRows, backgroundColumns and stepCount, so callers
// reset the first two afterwards, not before.
void Terrain::FreeBackground() {
    if (frames != nullptr) {
        for (int r = 0; r < backgroundRows; ++r) {
            if (frames[r] == nullptr) continue;
            // A tile the loader had not reached has a null frame list, because the rows are zeroed
            // when made, and deleting null does nothing.
            for (int c = 0; c < backgroundColumns; ++c) delete[] frames[r][c];
            delete[] frames[r];
        }
        delete[] frames;
        frames = nullptr;
    }
    DeleteGrid(frameCounts, backgroundRows);
    DeleteGrid(steps, stepCount);
    stepCount = 0;
    animationStep = 0;
}

void Terrain::FreeTerrain() {
    DeleteGrid(tiles, tileRows);
    DeleteGrid(tileDirty, tileRows);
    delete[] mask;
    mask = nullptr;
    minimap = nullptr;  // the image itself goes with group 3
}

// The counts are zeroed after both frees because these use them as loop limits. Calling it twice
// is harmless, as the pointers are null by then.
void Terrain::FreeArrays() {
    FreeBackground();
    FreeTerrain();
    tileRows = tileColumns = 0;
    backgroundRows = backgroundColumns = 0;
}

// The arrays go first, so no tile, frame or minimap pointer is left in this object when the
// group's images are cleared.
void Terrain::Release() {
    FreeArrays();
    if (g_imageManager != nullptr) g_imageManager->ClearGroup(kImageGroup);
}

void Terrain::Load(int stageIndex) {
    LoadFiles(g_gameData->GetStageBackgroundName(stageIndex), g_gameData->GetStageTerrainName(stageIndex));
}

void Terrain::LoadFiles(const chr* backgroundName, const chr* terrainName) {
    {
        // The inner block closes the background file before the terrain file is opened. If the
        // terrain then fails to load, the background that was read stays in place.
        OpenFile file(backgroundName);
        LoadBackground(file.reader);
    }
    OpenFile file(terrainName);
    LoadTerrain(file.reader);
}

// Reads the frames of each tile and then the animation tables. The old arrays are freed while
// their counts are still valid; only then are the counts and the view fields reset, so the view
// and camera must be set again after a load.
void Terrain::LoadBackground(BinaryDataReader* reader) {
    FreeBackground();
    backgroundColumns = backgroundRows = 0;
    backgroundWidth = backgroundHeight = 0;
    viewOriginX = viewOriginY = cameraX = cameraY = viewWidth = viewHeight = 0;

    Need(reader, 4);
    int width = reader->ReadU16();
    int height = reader->ReadU16();
    // Rounds up to whole tiles: a width of 150 gives (150 + 63) / 64 = 3 columns, and a width of 0
    // gives none.
    int columns = (width + kTile - 1) / kTile;
    int rows = (height + kTile - 1) / kTile;
    int64 tileCount = static_cast<int64>(columns) * rows;
    // Every tile holds at least its frame count, and the step count follows.
    Need(reader, static_cast<uint64>(tileCount) * 2 + 2);
    backgroundWidth = width;
    backgroundHeight = height;

    frameCounts = NewGrid<int32>(rows, columns);
    // The counts are stored as soon as the outer array exists and its rows are null, so an
    // exception further down leaves something FreeBackground can walk.
    frames = new Image***[static_cast<size_t>(rows)]();
    backgroundRows = rows;
    backgroundColumns = columns;
    for (int r = 0; r < rows; ++r) frames[r] = new Image**[static_cast<size_t>(columns)]();

    for (int r = 0; r < rows; ++r) {
        int th = TileExtent(r, rows, height);
        for (int c = 0; c < columns; ++c) {
            int tw = TileExtent(c, columns, width);
            Need(reader, 2);
            int count = reader->ReadU16();
            uint64 blockBytes = static_cast<uint64>(tw) * th * 3;
            // All frames of the tile are checked at once, before the pointer list is allocated.
            // The extra list entry keeps the allocation from being empty when the tile has no
            // frames.
            Need(reader, blockBytes * count);
            frames[r][c] = new Image*[static_cast<size_t>(count) + 1]();
            frameCounts[r][c] = count;
            for (int f = 0; f < count; ++f) {
                const uint8* block = nullptr;
                reader->TakeBlock(&block, static_cast<uint32>(blockBytes));
                frames[r][c][f] = MakeTileImage(block, tw, th, kPixelFormatRGB888, kBackgroundFormat);
            }
        }
    }

    Need(reader, 2);
    int count = reader->ReadU16();
    if (count == 0) ZK_THROW_INVALID_DATA(reader->Name());  // the animation takes the step modulo the count
    Need(reader, static_cast<uint64>(tileCount) * count);
    steps = new uint8*[static_cast<size_t>(count)]();
    stepCount = count;
    for (int s = 0; s < count; ++s) {
        steps[s] = new uint8[static_cast<size_t>(tileCount) + 1]();
        if (tileCount == 0) continue;
        const uint8* table = nullptr;
        reader->TakeBlock(&table, static_cast<uint32>(tileCount));
        for (int64 i = 0; i < tileCount; ++i) {
            // Checking the index here lets DrawBackground use it without a range test. A tile with
            // no frames fails for any index, since even 0 is not below its count.
            if (table[i] >= frameCounts[i / columns][i % columns]) ZK_THROW_INVALID_DATA(reader->Name());
            steps[s][i] = table[i];
        }
    }
    animationStep = 0;
}

// Builds the tile pictures and the collision mask from the same pixels, so the two agree from the
// start. It then marks all tiles dirty, so that the first UpdateMinimap draws the whole map.
void Terrain::LoadTerrain(BinaryDataReader* reader) {
    FreeTerrain();
    tileRows = tileColumns = 0;
    worldWidth = worldHeight = terrainWidth = terrainHeight = 0;
    originX = originY = minimapX = minimapY = 0;
    rimColour = 0;

    // The fixed header is six u16 values (12 bytes), a u32 (4), a u16 (2), eight start points (32)
    // and the terrain size (4), 54 bytes together.
    Need(reader, 54);
    worldWidth = reader->ReadU16();
    worldHeight = reader->ReadU16();
    originX = reader->ReadU16();
    originY = reader->ReadU16();
    minimapX = reader->ReadU16();
    minimapY = reader->ReadU16();
    rimColour = reader->ReadU32();
    debrisEffect = reader->ReadU16();
    for (int i = 0; i < kStartPoints; ++i) {
        startX[i] = reader->ReadU16();
        startY[i] = reader->ReadU16();
    }
    int width = reader->ReadU16();
    int height = reader->ReadU16();
    // The minimap scale divides by the world width.
    if (worldWidth == 0) ZK_THROW_INVALID_DATA(reader->Name());
    uint64 cells = static_cast<uint64>(width) * static_cast<uint64>(height);
    if (cells > kMaxMaskCells) ZK_THROW_INVALID_DATA(reader->Name());
    int columns = (width + kTile - 1) / kTile;
    int rows = (height + kTile - 1) / kTile;
    Need(reader, static_cast<uint64>(columns) * rows);  // one present byte per tile

    tiles = NewGrid<Image*>(rows, columns);
    tileRows = rows;
    tileColumns = columns;
    // The mask starts out zeroed, so the cells of absent tiles stay empty without being written.
    mask = new uint8[cells + 1]();
    terrainWidth = width;
    terrainHeight = height;

    for (int r = 0; r < rows; ++r) {
        int th = TileExtent(r, rows, height);
        for (int c = 0; c < columns; ++c) {
            int tw = TileExtent(c, columns, width);
            Need(reader, 1);
            if (reader->ReadU8() == 0) continue;
            const uint8* block = nullptr;
            reader->TakeBlock(&block, static_cast<uint32>(tw * th * 4));
            tiles[r][c] = MakeTileImage(block, tw, th, kPixelFormatARGB8888, kTileFormat);
            for (int y = 0; y < th; ++y) {
                const uint8* alpha = block + static_cast<size_t>(y) * tw * 4 + 3;
                // A mask row is as long as the terrain is wide, not a multiple of 64. The last
                // column's shorter tw keeps the writes below from running into the next row.
                uint8* cell = mask + static_cast<size_t>(r * kTile + y) * width + c * kTile;
                for (int x = 0; x < tw; ++x, alpha += 4)
                    if (*alpha != 0) cell[x] = kSolid;
            }
        }
    }

    tileDirty = NewGrid<uint8>(rows, columns);
    for (int r = 0; r < rows; ++r) std::memset(tileDirty[r], 1, static_cast<size_t>(columns));
    minimap = g_imageManager->CreateImage(kMinimapWidth, kMinimapHeight, kPixelFormatRGB565, 0, kImageGroup);
    if (minimap != nullptr) {
        Locked lock(minimap);
        // Fills the map with white, the same colour UpdateMinimap gives to transparent pixels, so
        // absent tiles look like empty air.
        for (int y = 0; y < lock.height; ++y) std::memset(lock.Row(y), 0xFF, static_cast<size_t>(lock.pitch));
    }
    minimapStale = 1;
}

void Terrain::SetViewOrigin(int x, int y) {
    viewOriginX = x;
    viewOriginY = y;
}

void Terrain::SetCamera(int x, int y) {
    cameraX = x;
    cameraY = y;
}

void Terrain::SetViewSize(int width, int height) {
    viewWidth = width;
    viewHeight = height;
}

// With four steps, step 3 becomes next = 4, which stores 0 and returns 1; step 1 stores 2 and
// returns 0. With a single step each call returns 1.
int Terrain::AdvanceBackground() {
    if (stepCount <= 0) return 0;  // nothing loaded
    int next = animationStep + 1;
    animationStep = next % stepCount;
    return next / stepCount;
}

namespace {

// Parallax offset: the background moves (background - view) pixels while the
// camera crosses (world - view). A world not larger than the view pins it.
int ParallaxOffset(int background, int view, int world, int camera) {
    int64 range = static_cast<int64>(world) - view;
    if (range <= 0) return 0;
    // For a background of 1000, a view of 800 and a world of 1800, a camera at 500 gives 200 * 500
    // / 1000 = 100 pixels. The product is formed in 64 bits before the division.
    return static_cast<int>((static_cast<int64>(background) - view) * camera / range);
}

}  // namespace

void Terrain::DrawBackground(Graphics* target) {
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    if (frames != nullptr && steps != nullptr && stepCount > 0) {
        int offsetX = ParallaxOffset(backgroundWidth, viewWidth, worldWidth, cameraX);
        int offsetY = ParallaxOffset(backgroundHeight, viewHeight, worldHeight, cameraY);
        const uint8* step = steps[animationStep];
        for (int r = 0; r < backgroundRows; ++r) {
            int y = r * kTile - offsetY;
            // Tiles wholly outside the view are skipped; one that is partly visible is drawn
            // whole.
            if (y + kTile <= 0 || y >= viewHeight) continue;
            for (int c = 0; c < backgroundColumns; ++c) {
                int x = c * kTile - offsetX;
                if (x + kTile <= 0 || x >= viewWidth) continue;
                // The step table is one flat array in row order, laid out as the loader stored it.
                Image* frame = frames[r][c][step[r * backgroundColumns + c]];
                if (frame != nullptr) g->DrawImage(frame, Point(viewOriginX + x, viewOriginY + y), 0);
            }
        }
    }
    target->UnacquireGraphics2D();
}

// Unlike the background, the terrain moves one pixel for each camera pixel. A tile grid that was
// not loaded ends the loop at once, and the context is still given back.
void Terrain::DrawTerrain(Graphics* target) {
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    for (int r = 0; tiles != nullptr && r < tileRows; ++r) {
        int y = originY - cameraY + r * kTile;
        if (y + kTile <= 0 || y >= viewHeight) continue;
        for (int c = 0; c < tileColumns; ++c) {
            int x = originX - cameraX + c * kTile;
            if (tiles[r][c] != nullptr && x + kTile > 0 && x < viewWidth)
                g->DrawImage(tiles[r][c], Point(viewOriginX + x, viewOriginY + y), 0);
        }
    }
    target->UnacquireGraphics2D();
}

// Uses the position from the file unless both values are 0. The computed one divides by
// worldWidth, so the caller must have ruled out 0.
void Terrain::MinimapPlacement(int* mx, int* my) const {
    if (minimapX != 0 || minimapY != 0) {
        *mx = minimapX;
        *my = minimapY;
        return;
    }
    *mx = static_cast<int>(static_cast<int64>(originX) * kMinimapWidth / worldWidth);
    // Height is scaled by the width ratio to keep the proportions, and three quarters of the spare
    // height go above the terrain. A world 2048 wide with terrain 1024 high gives 128 rows, so my
    // = 70 * 3 / 4 = 52.
    int64 scaledHeight = static_cast<int64>(terrainHeight) * kMinimapWidth / worldWidth;
    *my = static_cast<int>(((kMinimapHeight - scaledHeight) * 3) / 4);
}

void Terrain::UpdateMinimap() {
    if (minimapStale == 0) return;
    if (minimap == nullptr || tiles == nullptr || worldWidth <= 0) {
        // Nothing can be drawn, so the flag is dropped to make later calls return early until a
        // load or a crater sets it again.
        minimapStale = 0;
        return;
    }
    int mx = 0, my = 0;
    MinimapPlacement(&mx, &my);
    const int64 scale = static_cast<int64>(kTile) * kMinimapWidth;  // 16384
    Locked map(minimap);
    int mapWidth = map.width < kMinimapWidth ? map.width : kMinimapWidth;
    int mapHeight = map.height < kMinimapHeight ? map.height : kMinimapHeight;
    int mapBytes = terrain_pixels::BytesPerPixel(map.format);
    for (int r = 0; r < tileRows; ++r) {
        int64 top = r * scale / worldWidth;
        // The size is the difference between two rounded edges, so neighbouring tiles meet without
        // gaps or overlap. In a world 1000 wide the edges are 0, 16, 32 and 49, making the third
        // tile 17 pixels and the first two 16.
        int ph = static_cast<int>((r + 1) * scale / worldWidth - top);
        int64 py0 = top + my;
        for (int c = 0; c < tileColumns; ++c) {
            Image* tile = tiles[r][c];
            if (tileDirty[r][c] == 0 || tile == nullptr) continue;
            tileDirty[r][c] = 0;
            int64 left = c * scale / worldWidth;
            int pw = static_cast<int>((c + 1) * scale / worldWidth - left);
            int64 px0 = left + mx;
            Locked src(tile);
            int srcBytes = terrain_pixels::BytesPerPixel(src.format);
            for (int k = 0; k < ph; ++k) {
                int64 py = py0 + k;
                if (py < 0 || py >= mapHeight) continue;
                // Picks one source row per map row: with ph = 16 it takes rows 0, 4, 8 and so on.
                // When a tile shrinks to nothing the loop does not run, so ph is not 0 here.
                int sy = k * kTile / ph;
                if (sy >= src.height) continue;
                const uint8* srcRow = src.Row(sy);
                uint8* dstRow = map.Row(static_cast<int>(py));
                for (int j = 0; j < pw; ++j) {
                    int64 px = px0 + j;
                    if (px < 0 || px >= mapWidth) continue;
                    int sx = j * kTile / pw;
                    if (sx >= src.width) continue;
                    uint32 p = terrain_pixels::Load(srcRow + sx * srcBytes, src.format);
                    uint32 shown = (p >> 24) == 0 ? 0xFFFFFFFFu : p;  // transparent shows white
                    terrain_pixels::Store(dstRow + px * mapBytes, map.format, shown);
                }
            }
        }
    }
    minimapStale = 0;
}

// Draws the cached map as it is, so UpdateMinimap has to run first for fresh craters to show. The
// colour set on g is not restored.
void Terrain::DrawMinimap(Graphics2D* g, int x, int y, int currentIndex, int mode) {
    g->SetColorAlpha(static_cast<uint32>(kMinimapDotAlpha) << 24 | 0xFFFFFFu);
    if (minimap != nullptr) g->DrawImage(minimap, Point(x, y), 0);
    if (worldWidth <= 0) return;

    // The dots are the battle's avatars (none without a battle).
    const AvatarList* list = g_engine ? g_engine->avatars : nullptr;
    int count = list ? list->Count() : 0;
    // An index outside the list means there is no own team: mode 1 and mode 2 then show no dots,
    // and the other modes show everyone in red.
    bool haveCurrent = currentIndex >= 0 && currentIndex < count;
    int ownTeam = haveCurrent ? list->Get(currentIndex)->profile.team : 0;
    int64 scaledHeight = static_cast<int64>(terrainHeight) * kMinimapWidth / worldWidth;
    // Shifts avatar heights so that one standing at originY lands on the computed top row of the
    // terrain. With 52 as that row and an originY of 80 in a world 2048 wide, baseY is 52 - 10 =
    // 42, and y = 80 gives 10 + 42 = 52.
    int64 baseY = ((kMinimapHeight - scaledHeight) * 3) / 4 - static_cast<int64>(originY) * kMinimapWidth / worldWidth;
    for (int i = 0; i < count; ++i) {
        const Avatar* avatar = list->Get(i);
        if (avatar == nullptr || avatar->GetCurrentState() == kAvatarDead) continue;
        bool own = haveCurrent && avatar->profile.team == ownTeam;
        if (mode == 1 && !own) continue;
        if (mode == 2 && i != currentIndex) continue;
        int64 dx = static_cast<int64>(avatar->x) * kMinimapWidth / worldWidth;
        int64 dy = static_cast<int64>(avatar->y) * kMinimapWidth / worldWidth + baseY;
        // The dot reaches two pixels each way from its centre, so centres too near the border are
        // dropped whole instead of being cut.
        if (dx - 2 < 0 || dx + 2 >= kMinimapWidth || dy - 2 < 0 || dy + 2 >= kMinimapHeight) continue;
        uint32 colour = own ? 0x0000FF00u : 0x00FF0000u;
        g->SetColorAlpha(static_cast<uint32>(kMinimapDotAlpha) << 24 | colour);
        g->FillRect(Rect(x + static_cast<int>(dx) - 2, y + static_cast<int>(dy) - 2, 5, 5));
    }
}

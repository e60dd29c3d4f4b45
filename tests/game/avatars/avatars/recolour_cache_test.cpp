// The recoloured element sprites: every palette row of the table gives its
// own colours, whatever its number, and the cache keeps rows of different
// palettes apart.
#include <gtest/gtest.h>

#include <vector>

#include "game/avatars/avatar_sprite.h"
#include "game/avatars/avatars/avatar_fixture.h"
#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "game/data/palette.h"
#include "library/graphics.h"

namespace {

constexpr uint32 kBase = 0x102030u;

Image* SolidSprite(uint32 argb) {
    Image* image = g_imageManager->CreateImage(4, 4, 0, 0, 0);
    Graphics* g = image->AcquireGraphics();
    void* bits = nullptr;
    int w = 0, h = 0, pitch = 0, format = 0;
    g->Lock(&bits, &w, &h, &pitch, &format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) static_cast<uint32*>(bits)[y * (pitch / 4) + x] = argb;
    g->Unlock();
    image->UnacquireGraphics();
    return image;
}

// One column: row 0 is kBase, row r is `tag` + r.
void FillPalette(Palette& p, int rows, uint32 tag) {
    p.Release();
    p.rows = rows;
    p.columns = 1;
    p.values = new uint32[static_cast<size_t>(rows)];
    p.from = new uint32[1];
    p.to = new uint32[1];
    p.values[0] = kBase;
    for (int r = 1; r < rows; ++r) p.values[r] = tag + static_cast<uint32>(r);
}

TEST(RecolourCache, EveryRowOfTheTableRecolours) {
    AvatarImages gfx;  // the image manager on a headless device
    Palette palette;
    FillPalette(palette, 600, 0x400000u);
    ElementCell cell;
    cell.sprite = SolidSprite(0xFF000000u | kBase);
    ElementSet set;
    Palette* palettes[1] = {&palette};
    for (int row : {1, 255, 256, 257, 511, 512, 599, 1, 256}) {
        Image* image = set.GetColouredSprite(&cell, palettes, &row, 1);
        ASSERT_NE(image, nullptr);
        EXPECT_NE(image, cell.sprite) << "row " << row;
        EXPECT_EQ(AvatarImages::Pixel(image, 0, 0), 0xFF400000u + static_cast<uint32>(row)) << "row " << row;
    }
    for (int row : {0, 600, 70000}) {
        EXPECT_EQ(set.GetColouredSprite(&cell, palettes, &row, 1), cell.sprite) << "row " << row;
    }
    EXPECT_EQ(AvatarImages::Pixel(cell.sprite, 0, 0), 0xFF000000u | kBase) << "the cached sprite itself stays";
}

TEST(RecolourCache, RowsOfTwoPalettesAreKeyedApart) {
    AvatarImages gfx;
    // Eyes, then skin; each maps the base colour to its own tag + row.
    Palette eyes, skin;
    FillPalette(eyes, 400, 0x500000u);
    FillPalette(skin, 400, 0x600000u);
    ElementCell cell;
    cell.sprite = SolidSprite(0xFF000000u | kBase);
    ElementSet set;
    Palette* palettes[2] = {&eyes, &skin};
    struct Case {
        int rows[2];
        uint32 colour;
    } cases[] = {
        {{256, 0}, 0xFF500100u}, {{0, 256}, 0xFF600100u}, {{1, 0}, 0xFF500001u},
        {{0, 1}, 0xFF600001u},   {{257, 3}, 0xFF500101u},  // the skin finds no base colour left
    };
    for (const Case& c : cases) {
        Image* image = set.GetColouredSprite(&cell, palettes, c.rows, 2);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(AvatarImages::Pixel(image, 0, 0), c.colour) << c.rows[0] << ", " << c.rows[1];
    }
}

}  // namespace

/*
 * Describes the demo's data tables as lists of typed values and serialises such lists. Values,
 * Strings and Pictures each build one layout, covering number limits, awkward text and embedded
 * pictures; TableLayouts hands out all three. WriteTable walks any value list in order and maps
 * each slot to the matching DataWriter call, so the order of the values is the order of the fields
 * in the output.
 */
#include "tools/common/table_layouts.h"

#include <climits>

namespace {

using S = TableSlot;

// Red rises from left to right and green from top to bottom, each reaching 255 at the far edge:
// with width 5, x = 2 gives 2 * 255 / 4 = 127. A width or height of 1 divides by 1 instead of 0.
std::shared_ptr<const DataPicture> Gradient(int width, int height, bool alpha) {
    auto p = std::make_shared<DataPicture>();
    p->width = width;
    p->height = height;
    p->alpha = alpha;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint32_t r = static_cast<uint32_t>(x * 255 / (width > 1 ? width - 1 : 1));
            uint32_t g = static_cast<uint32_t>(y * 255 / (height > 1 ? height - 1 : 1));
            uint32_t b = static_cast<uint32_t>((x ^ y) & 255);
            // With alpha, a transparent border (stored black) around a
            // half-transparent inside.
            bool border = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            // Inside the border alpha runs from 128 to 255 and starts again at 128 every 128
            // columns.
            uint32_t a = !alpha ? 255u : border ? 0u : 128u + (x & 127);
            p->argb.push_back(a == 0 ? 0 : (a << 24) | (r << 16) | (g << 8) | b);
        }
    }
    return p;
}

// The tile size is preset to 64 x 64; a caller that needs another one changes the returned value,
// as Pictures does.
TableValue Picture(TableSlot slot, std::shared_ptr<const DataPicture> picture, const std::string& name) {
    TableValue v{slot, 0, name, std::move(picture), 64, 64, false};
    return v;
}

// Every width at its limits, in both forms.
TableLayout Values() {
    TableLayout t{"z-demo/values", true, true, {}};
    t.values = {TableValue::Number(S::S8, -128),
                TableValue::Number(S::S8, 127),
                TableValue::Number(S::U8, 0),
                TableValue::Number(S::U8, 255).EndLine(),
                TableValue::Number(S::S16, -32768),
                TableValue::Number(S::S16, 32767),
                TableValue::Number(S::U16, 65535).EndLine(),
                TableValue::Number(S::S32, INT32_MIN),
                TableValue::Number(S::S32, INT32_MAX),
                TableValue::Number(S::S32, -1),
                TableValue::Number(S::U32, UINT32_MAX),
                TableValue::Number(S::U32, 0).EndLine()};
    // Spreads 40 values over the signed 16-bit range, ten to a line: i = 0 gives -32768, i = 8
    // gives 30584, and i = 9 wraps round to -27033.
    for (int i = 0; i < 40; ++i) {
        TableValue v = TableValue::Number(S::S16, (i * 7919) % 65536 - 32768);
        if (i % 10 == 9) v.EndLine();
        t.values.push_back(v);
    }
    return t;
}

// Strings that need the text form's quoting and line feeds, in both forms.
TableLayout Strings() {
    TableLayout t{"z-demo/strings", true, true, {}};
    for (const char* s : {"plain", "with blank", "", "a,b", "tab\there", "semi;colon", "hash#mark", "in^side",
                          "two\nlines", "-", "0x1F", "Zarkel"}) {
        t.values.push_back(TableValue::Text(s).EndLine());
    }
    t.values.push_back(TableValue::Text(std::string(4000, 'w')).EndLine());
    t.values.push_back(TableValue::Number(S::U16, 12345));
    return t;
}

// Embedded pictures of every kind (binary form only).
TableLayout Pictures() {
    TableLayout t{"z-demo/pictures", false, true, {}};
    t.values.push_back(TableValue::Number(S::U8, 4));
    t.values.push_back(Picture(S::Image, Gradient(5, 3, true), "-"));
    t.values.push_back(Picture(S::Image, Gradient(4, 4, false), "-"));
    t.values.push_back(Picture(S::Image, nullptr, "-"));
    TableValue tiled = Picture(S::TiledImage, Gradient(100, 70, true), "-");
    t.values.push_back(tiled);
    TableValue small = Picture(S::TiledImage, Gradient(9, 5, false), "-");
    // Tiles of 4 x 2 do not divide the 9 x 5 picture evenly, so partial tiles at the right and
    // bottom edges are covered too.
    small.tileWidth = 4;
    small.tileHeight = 2;
    t.values.push_back(small);
    t.values.push_back(Picture(S::ImageByName, nullptr, "-"));
    t.values.push_back(Picture(S::TiledImageByName, nullptr, "-"));
    t.values.push_back(TableValue::Number(S::S32, -77));
    return t;
}

}  // namespace

// Each number is cast to the width of its slot, so a value out of range would be cut down
// silently; layouts must hold values that fit.
std::vector<uint8_t> WriteTable(const std::vector<TableValue>& values, DataForm form) {
    DataWriter w(form);
    for (const TableValue& v : values) {
        switch (v.slot) {
            case S::S8:
                w.S8(static_cast<int8_t>(v.number));
                break;
            case S::U8:
                w.U8(static_cast<uint8_t>(v.number));
                break;
            case S::S16:
                w.S16(static_cast<int16_t>(v.number));
                break;
            case S::U16:
                w.U16(static_cast<uint16_t>(v.number));
                break;
            case S::S32:
                w.S32(static_cast<int32_t>(v.number));
                break;
            case S::U32:
                w.U32(static_cast<uint32_t>(v.number));
                break;
            case S::String:
                w.String(v.text);
                break;
            case S::Image:
                w.Image(v.picture.get(), v.text);
                break;
            case S::TiledImage:
                w.TiledImage(v.picture.get(), v.tileWidth, v.tileHeight, v.text);
                break;
            // Both by-name slots are written alike, as the name only; the tile size of the value
            // is not passed on.
            case S::ImageByName:
            case S::TiledImageByName:
                w.ImageByName(v.text);
                break;
        }
        if (v.endLine) w.EndLine();
    }
    // Closes a last line whose value has no endLine mark, such as the 12345 that ends Strings.
    w.EndLine();
    return w.Bytes();
}

const std::vector<TableLayout>& TableLayouts() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<TableLayout> layouts = {Values(), Strings(), Pictures()};
    return layouts;
}

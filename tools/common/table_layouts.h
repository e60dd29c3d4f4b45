// The data tables of the demo content, each described once: its archive name,
// the forms the demo holds, and its values in the loader's read order. The
// demo generator writes them, the loader tests read them back from the demo
// archive, and the fuzzers take the written files as seeds.
#ifndef ZARKEL_TOOLS_TABLE_LAYOUTS_H
#define ZARKEL_TOOLS_TABLE_LAYOUTS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/data_writer.h"

// The DataReader operation a value is read with.
enum class TableSlot { S8, U8, S16, U16, S32, U32, String, Image, ImageByName, TiledImage, TiledImageByName };

struct TableValue {
    TableSlot slot;
    int64_t number = 0;                          // number slots
    std::string text;                            // String; the image name of the image slots ("-": none)
    std::shared_ptr<const DataPicture> picture;  // Image / TiledImage in the binary form (null: none)
    int tileWidth = 64;
    int tileHeight = 64;
    bool endLine = false;  // text form: the line ends after this value

    static TableValue Number(TableSlot slot, int64_t v) { return {slot, v, {}, nullptr, 64, 64, false}; }
    static TableValue Text(const std::string& s) { return {TableSlot::String, 0, s, nullptr, 64, 64, false}; }
    TableValue& EndLine() {
        endLine = true;
        return *this;
    }
};

struct TableLayout {
    std::string name;  // archive name without extension, "9-stage/stage"
    bool text;         // the demo holds name + ".txt"
    bool binary;       // the demo holds name + ".bin"
    std::vector<TableValue> values;
};

// Writes `values` in `form` (the text form gets each layout's line breaks).
std::vector<uint8_t> WriteTable(const std::vector<TableValue>& values, DataForm form);

// Every table of the demo content.
const std::vector<TableLayout>& TableLayouts();

#endif

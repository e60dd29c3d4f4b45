// Recolouring by table: row 0 of a palette lists the colours to replace, each
// further row r the colours that replace them for variant r, column by
// column. Table colours are 0x00RRGGBB.
#ifndef ZARKEL_GAME_DATA_PALETTE_H
#define ZARKEL_GAME_DATA_PALETTE_H

#include "library/types.h"

class Image;

class Palette {
public:
    Palette();
    Palette(const Palette&) = delete;
    Palette& operator=(const Palette&) = delete;
    ~Palette();

    // Reads the data table: u16 rows, u16 columns, rows x columns u32 colours
    // row by row. Throws Error "Invalid data (<name>)" when the table is too
    // short for its rows x columns.
    void Load(const chr* name);
    // Recolours the image in place with variant `row`; row 0 and rows outside
    // the table change nothing.
    void Apply(Image* image, int row);
    void Release();

    int32 rows, columns;
    uint32* values;  // rows x columns
    uint32* from;    // columns: row 0 as the image's format holds it
    uint32* to;      // columns: the replacements
    uint8* scratch;  // the image as ARGB8888
    uint32 scratchSize;
};

#endif

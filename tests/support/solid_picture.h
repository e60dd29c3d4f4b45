// A picture of one colour, as the data writers embed it.
#ifndef ZARKEL_TESTS_SUPPORT_SOLID_PICTURE_H
#define ZARKEL_TESTS_SUPPORT_SOLID_PICTURE_H

#include <cstddef>
#include <cstdint>

#include "tools/common/data_writer.h"

// A solid picture of w x h for the binary form.
inline DataPicture SolidPicture(int w, int h, uint32_t argb = 0xFF808080u) {
    DataPicture p;
    p.width = w;
    p.height = h;
    p.alpha = true;
    p.argb.assign(static_cast<size_t>(w) * h, argb);
    return p;
}

#endif

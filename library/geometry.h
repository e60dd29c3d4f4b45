// Pixel geometry: Point and Rect, signed 32-bit pixels. A Rect's right edge is
// x + width and its bottom edge y + height.
#ifndef ZARKEL_LIBRARY_GEOMETRY_H
#define ZARKEL_LIBRARY_GEOMETRY_H

#include "library/types.h"

struct Point {
    int32 x = 0;
    int32 y = 0;
    Point() = default;
    Point(int32 px, int32 py) : x(px), y(py) {}
};

struct Rect {
    int32 x = 0;
    int32 y = 0;
    int32 width = 0;
    int32 height = 0;
    Rect() = default;
    Rect(int32 rx, int32 ry, int32 w, int32 h) : x(rx), y(ry), width(w), height(h) {}

    // Overlap with edges included; rectangles that only touch give width or
    // height 0 at the shared edge, disjoint ones the all-zero rectangle.
    Rect Intersect(const Rect& other) const;
};

inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}
inline bool operator!=(const Rect& a, const Rect& b) { return !(a == b); }

#endif

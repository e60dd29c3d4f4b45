/*
 * Finds the overlap of two rectangles by comparing their edges.
 */
#include "library/geometry.h"

#include <algorithm>

Rect Rect::Intersect(const Rect& other) const {
    // 64-bit edges: x + width may pass the 32-bit range.
    int64 right = static_cast<int64>(x) + width;
    int64 bottom = static_cast<int64>(y) + height;
    int64 otherRight = static_cast<int64>(other.x) + other.width;
    int64 otherBottom = static_cast<int64>(other.y) + other.height;
    // The tests include equality, so x 0 width 10 against x 10 width 5 passes and yields x 10,
    // width 0, provided the vertical ranges also meet.
    if (!(other.x <= right && x <= otherRight && other.y <= bottom && y <= otherBottom)) return Rect();
    int32 rx = std::max(x, other.x);
    int32 ry = std::max(y, other.y);
    return Rect(rx, ry, static_cast<int32>(std::min(right, otherRight) - rx),
                static_cast<int32>(std::min(bottom, otherBottom) - ry));
}

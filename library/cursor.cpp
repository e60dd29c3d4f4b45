#include "library/cursor.h"

#include <algorithm>

Cursor::Cursor()
    : clipLeft(0), clipTop(0), clipRight(0), clipBottom(0), x(0), y(0), acceleration(0), speed(4),
      remainderX(0), remainderY(0) {}

void Cursor::SetClip(int32 x1, int32 y1, int32 x2, int32 y2) {
    clipLeft = std::min(x1, x2);
    clipTop = std::min(y1, y2);
    clipRight = std::max(x1, x2);
    clipBottom = std::max(y1, y2);
}

void Cursor::SetPosition(int32 px, int32 py) {
    x = std::clamp(px, clipLeft, clipRight);
    y = std::clamp(py, clipTop, clipBottom);
    remainderX = remainderY = 0;
}

void Cursor::SetAcceleration(int32 a) { acceleration = std::clamp(a, int32(0), kMaxAcceleration); }

void Cursor::SetSpeed(int32 s) { speed = std::clamp(s, int32(0), kMaxSpeed); }

// One axis: adds the motion to the remainder (1/256 pixel) and moves by its
// whole pixels, truncating toward zero. In 64 bits, with the delta bounded
// far beyond any real motion, so that the squared term cannot overflow; the
// position saturates and is clamped by the caller.
static const int64 kMaxDelta = int64(1) << 24;

static void MoveAxis(int32& position, int32& remainder, int32 motion, int32 speed, int32 acceleration) {
    int64 d = std::clamp<int64>(motion, -kMaxDelta, kMaxDelta);
    int64 r = int64(remainder) + int64(speed + 4) * 32 * d;
    if (acceleration > 0) r += (d < 0 ? -d : d) * d * acceleration * 4;
    int64 moved = int64(position) + r / 256;
    position = int32(std::clamp<int64>(moved, INT32_MIN, INT32_MAX));
    remainder = int32(r % 256);
}

void Cursor::Move(int32 dx, int32 dy) {
    MoveAxis(x, remainderX, dx, speed, acceleration);
    MoveAxis(y, remainderY, dy, speed, acceleration);
    x = std::clamp(x, clipLeft, clipRight);
    y = std::clamp(y, clipTop, clipBottom);
}

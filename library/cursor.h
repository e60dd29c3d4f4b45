// The software mouse pointer's position model: relative mouse motion turned
// into a pixel position inside a clip rectangle, with a speed, an optional
// acceleration and sub-pixel remainders (1/256 pixel) so that slow motion is
// not lost. It draws nothing; a derived class draws the pointer at (x, y).
// Main thread only.
#ifndef ZARKEL_LIBRARY_CURSOR_H
#define ZARKEL_LIBRARY_CURSOR_H

#include "library/types.h"

class Cursor {
public:
    static constexpr int32 kMaxAcceleration = 4;
    static constexpr int32 kMaxSpeed = 8;  // speed 4 moves one pixel per unit of motion

    Cursor();

    // The rectangle spanned by two corners in any order, edges included. The
    // position is not clamped until the next move.
    void SetClip(int32 x1, int32 y1, int32 x2, int32 y2);
    // Clamped into the clip rectangle; the remainders are dropped.
    void SetPosition(int32 px, int32 py);
    void SetAcceleration(int32 a);  // clamped to 0..kMaxAcceleration
    void SetSpeed(int32 s);         // clamped to 0..kMaxSpeed
    // Relative motion in device units; moves (speed + 4) / 8 pixels per unit
    // plus |d| x d x acceleration / 64 pixels.
    void Move(int32 dx, int32 dy);

    // Read directly by the derived class and the main loop.
    int32 clipLeft, clipTop, clipRight, clipBottom;
    int32 x, y;
    int32 acceleration;
    int32 speed;
    int32 remainderX, remainderY;  // 1/256 pixel, sign of the motion
};

#endif

// Integer trigonometry in whole degrees for the battle: no floating point.
//
// Degrees: 0 points right, 90 up; screen y grows downwards. Unit vectors are
// scaled by 65536: the direction d is (Cos(d), NegSin(d)) / 65536 on screen.
// The tables hold exact floors: kSinTable[i] = floor(65536 sin i deg),
// kTanTable[i] = floor(256 tan i deg) for i < 90 and kTanTable[90] = 32767.
#ifndef ZARKEL_GAME_BASE_FIX_MATH_H
#define ZARKEL_GAME_BASE_FIX_MATH_H

#include "library/types.h"

namespace FixMath {

constexpr int kTableSize = 91;  // entries for 0..90 degrees
extern const int32 kSinTable[kTableSize];
extern const int32 kTanTable[kTableSize];

// Direction of the vector (x, y) in degrees, 0..360 (360 stands for a
// direction just below the horizontal to the right; normalise with
// Angle::Set). (0, 0) gives 90. Any unit works, as long as both use it.
int Atan2(int x, int y);
// Cosine x 65536 of any whole-degree angle.
int Cos(int degrees);
// Minus sine x 65536: the screen-y part of a unit vector (negative upwards).
int NegSin(int degrees);

}  // namespace FixMath

#endif

// A direction in whole degrees: 0 points right, 90 up (screen y grows
// downwards). The operations that write an Angle keep it in 0..359; one built
// from a plain value holds that value until Set normalises it.
//
// An angle faces left when it lies in 90..270, both ends included; every
// facing rule below uses that test. The readers (Distance, GetElevation,
// GetLocal, Reverse) expect a normalised angle.
#ifndef ZARKEL_GAME_BASE_ANGLE_H
#define ZARKEL_GAME_BASE_ANGLE_H

#include "library/types.h"

class Angle {
public:
    Angle() : value(0) {}
    explicit Angle(int degrees) : value(degrees) {}  // kept as given

    // value = v normalised into 0..359.
    void Set(int v);
    bool FacesLeft() const { return value >= 90 && value <= 270; }

    // 0..180: the smaller turn between the two directions.
    int Distance(const Angle& other) const;
    // -90..90: height above the horizontal seen from the side it faces.
    int GetElevation() const;
    // -90..90: the same line folded into the right half-plane.
    int GetLocal() const;
    // value - other when facing left, else other - value.
    int DeltaByFacing(const Angle& other) const;
    // Turned by `delta` towards "up" on the side it faces, normalised.
    Angle RotateByFacing(int delta) const;
    // The perpendicular on the upper side, normalised.
    Angle GetUpNormal() const;
    // In place: the opposite direction.
    void Reverse();

    int32 value;  // degrees
};

#endif

/*
 * Does whole-degree direction arithmetic: Set, RotateByFacing and GetUpNormal wrap their results
 * through Normalize, while the readers take value as already lying in 0..359.
 */
#include "game/base/angle.h"

namespace {

// v mod 360, taken into 0..359; 64-bit so that a sum near the int range
// cannot overflow.
int Normalize(int64 v) {
    // The remainder keeps the sign of v: -30 stays -30 and becomes 330.
    int64 n = v % 360;
    return static_cast<int>(n < 0 ? n + 360 : n);
}

}  // namespace

void Angle::Set(int v) { value = Normalize(v); }

int Angle::Distance(const Angle& other) const {
    int64 d = static_cast<int64>(value) - other.value;
    if (d < 0) d = -d;
    // 350 and 10 differ by 340, a turn of 20.
    return static_cast<int>(d <= 180 ? d : 360 - d);
}

int Angle::GetElevation() const {
    if (value < 90) return value;
    // 135 gives 45 and 225 gives -45, whereas GetLocal gives -45 and 45.
    if (value <= 270) return 180 - value;
    return value - 360;
}

int Angle::GetLocal() const {
    if (value < 90) return value;
    if (value <= 270) return value - 180;
    return value - 360;
}

int Angle::DeltaByFacing(const Angle& other) const {
    return FacesLeft() ? value - other.value : other.value - value;
}

Angle Angle::RotateByFacing(int delta) const {
    Angle result;
    result.value = Normalize(FacesLeft() ? static_cast<int64>(value) - delta : static_cast<int64>(value) + delta);
    return result;
}

Angle Angle::GetUpNormal() const {
    Angle result;
    result.value = Normalize(FacesLeft() ? static_cast<int64>(value) - 90 : static_cast<int64>(value) + 90);
    return result;
}

void Angle::Reverse() { value = value < 180 ? value + 180 : value - 180; }

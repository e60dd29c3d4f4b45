#include "game/base/fix_math.h"

namespace FixMath {

// floor(65536 sin i deg) of the exact value: entry 30 is exactly 32768 and
// entry 90 exactly 65536 (a double-precision floor gets 30 wrong).
const int32 kSinTable[kTableSize] = {
    0,     1143,  2287,  3429,  4571,  5711,  6850,  7986,  9120,  10252, 11380, 12504, 13625,
    14742, 15854, 16961, 18064, 19160, 20251, 21336, 22414, 23486, 24550, 25606, 26655, 27696,
    28729, 29752, 30767, 31772, 32768, 33753, 34728, 35693, 36647, 37589, 38521, 39440, 40347,
    41243, 42125, 42995, 43852, 44695, 45525, 46340, 47142, 47929, 48702, 49460, 50203, 50931,
    51643, 52339, 53019, 53683, 54331, 54963, 55577, 56175, 56755, 57319, 57864, 58393, 58903,
    59395, 59870, 60326, 60763, 61183, 61583, 61965, 62328, 62672, 62997, 63302, 63589, 63856,
    64103, 64331, 64540, 64729, 64898, 65047, 65176, 65286, 65376, 65446, 65496, 65526, 65536,
};

// floor(256 tan i deg) of the exact value (entry 45 is exactly 256); entry 90
// stands in for the vertical. Rises strictly, which the search relies on.
const int32 kTanTable[kTableSize] = {
    0,    4,    8,    13,   17,   22,   26,   31,   35,   40,   45,   49,    54,    59,   63,   68,
    73,   78,   83,   88,   93,   98,   103,  108,  113,  119,  124,  130,   136,   141,  147,  153,
    159,  166,  172,  179,  185,  192,  200,  207,  214,  222,  230,  238,   247,   256,  265,  274,
    284,  294,  305,  316,  327,  339,  352,  365,  379,  394,  409,  426,   443,   461,  481,  502,
    524,  548,  574,  603,  633,  666,  703,  743,  787,  837,  892,  955,   1026,  1108, 1204, 1317,
    1451, 1616, 1821, 2084, 2435, 2926, 3660, 4884, 7330, 14666, 32767,
};

namespace {

// n = degrees mod 360, taken into 0..359.
int Wrap(int degrees) {
    int n = degrees % 360;
    return n < 0 ? n + 360 : n;
}

}  // namespace

int Atan2(int x, int y) {
    if (x == 0) return y > 0 ? 270 : 90;
    // 64-bit: 256 y passes 32 bits for |y| above 2^23.
    int64 r = static_cast<int64>(y) * 256 / x;
    if (r < 0) r = -r;

    // Largest index whose tangent entry is not above r.
    int lo = 0;
    int hi = kTableSize - 1;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (r > kTanTable[mid]) {
            lo = mid + 1;
        } else if (r < kTanTable[mid]) {
            hi = mid - 1;
        } else {
            hi = mid;
            break;
        }
    }
    if (kTanTable[hi] > r) --hi;
    int a = hi;

    if (y <= 0) return x > 0 ? a : 180 - a;
    return x > 0 ? 360 - a : 180 + a;
}

int Cos(int degrees) {
    int n = Wrap(degrees);
    if (n <= 90) return kSinTable[90 - n];
    if (n <= 180) return -kSinTable[n - 90];
    if (n <= 270) return -kSinTable[270 - n];
    return kSinTable[n - 270];
}

int NegSin(int degrees) {
    int n = Wrap(degrees);
    if (n <= 90) return -kSinTable[n];
    if (n <= 180) return -kSinTable[180 - n];
    if (n <= 270) return kSinTable[n - 180];
    return kSinTable[360 - n];
}

}  // namespace FixMath

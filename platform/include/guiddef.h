// GUIDs as COM identifies classes, interfaces and devices.
#ifndef ZARKEL_PLATFORM_GUIDDEF_H
#define ZARKEL_PLATFORM_GUIDDEF_H

#include <string.h>

#include "windef.h"

// Identifies classes, interfaces and devices by 16-byte values compared by content, so separate
// copies match; both operators go through IsEqualGUID.
typedef struct _GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
typedef GUID IID;
typedef GUID CLSID;
typedef const GUID& REFGUID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef GUID* LPGUID;

// memcmp is sound only because the fields (4+2+2+8 bytes) leave no padding.
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

#endif

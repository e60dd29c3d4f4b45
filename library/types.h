// Fixed-width value types shared by the engine library and the game.
#ifndef ZARKEL_LIBRARY_TYPES_H
#define ZARKEL_LIBRARY_TYPES_H

#include <cstddef>
#include <cstdint>

typedef char chr;  // 8-bit text unit; texts are zero-terminated bytes, no encoding
typedef int8_t int8;
typedef uint8_t uint8;
typedef int16_t int16;
typedef uint16_t uint16;
typedef int32_t int32;
typedef uint32_t uint32;
typedef int64_t int64;
typedef uint64_t uint64;

#endif

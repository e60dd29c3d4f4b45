// Shared by the text_table and binary_table fuzzers: runs a data-steered sequence of every kind of
// read on a reader, with a fake image front end, until the table is used up.
#ifndef ZARKEL_FUZZ_TEXT_TABLE_READS_H
#define ZARKEL_FUZZ_TEXT_TABLE_READS_H

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "game/data/data_reader.h"
#include "library/error.h"
#include "tests/support/fake_images.cpp"

// Checks that a table reader stays within its bytes and keeps its position valid under a mixed run
// of reads. The input serves twice, as the table and as the script that picks each read, so one
// byte string steers both. The caller's extra step takes one of the thirteen cases, for a read
// that only its reader has. An Error ends the run quietly, while a broken rule aborts.
template <typename Reader, typename Extra>
void FuzzTableReads(const uint8_t* data, size_t size, Extra extra) {
    FakeImageSource images;
    // An exactly sized copy: any read beyond the table shows under ASan.
    uint8_t* block = new uint8_t[size ? size : 1];
    if (size) std::memcpy(block, data, size);
    Reader reader("fuzz", block, static_cast<uint32>(size), nullptr);
    try {
        int idle = 0;
        for (uint32_t i = 0; i < 4096 && idle < 16; ++i) {
            uint32_t before = reader.Position();
            // Adding i varies the choice when the script repeats or is empty. A kind of 21 gives
            // case 8, group 5 and format 2.
            uint32_t kind = (size ? data[i % size] : 0u) + i;
            int format = static_cast<int>(kind % 6) - 1;
            switch (kind % 13) {
                case 0:
                    reader.ReadS8();
                    break;
                case 1:
                    reader.ReadU8();
                    break;
                case 2:
                    reader.ReadS16();
                    break;
                case 3:
                    reader.ReadU16();
                    break;
                case 4:
                    reader.ReadS32();
                    break;
                case 5:
                    reader.ReadU32();
                    break;
                case 6: {
                    const chr* text = nullptr;
                    uint32 length = 0;
                    reader.ReadString(&text, &length);
                    // The length may exceed strlen when the text holds a zero inside, but never
                    // the reverse.
                    if (std::strlen(text) > length) abort();
                    break;
                }
                case 7:
                    reader.ReadString();
                    break;
                case 8:
                    reader.ReadImage(kind % 8, format);
                    break;
                case 9:
                    reader.ReadImageByName(kind % 8, format);
                    break;
                case 10:
                    reader.ReadTiledImage(kind % 8, format);
                    break;
                case 11:
                    reader.ReadTiledImageByName(kind % 8, format);
                    break;
                case 12:
                    extra(reader);
                    break;
            }
            if (reader.Position() > reader.Size()) abort();
            // Sixteen reads in a row that leave the position unchanged count as a used-up table;
            // any progress starts the count again.
            idle = reader.Position() == before ? idle + 1 : 0;
        }
    } catch (const Error&) {
    }
    delete[] block;
}

#endif

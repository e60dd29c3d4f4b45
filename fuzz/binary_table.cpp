// Fuzzes the binary form of the data tables, embedded images included.
#include "fuzz/text_table_reads.h"
#include "game/data/data_binary_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTableReads<BinaryDataReader>(data, size, [](BinaryDataReader& r) {
        const uint8* block = nullptr;
        uint32 count = r.ReadU16();
        r.TakeBlock(&block, count);
        if (count && block[count - 1] == 0xA5 && block[0] == 0x5A) r.ReadU8();  // touch the block's ends
    });
    return 0;
}

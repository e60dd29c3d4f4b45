// Fuzzes the text form of the data tables.
#include "fuzz/text_table_reads.h"
#include "game/data/data_text_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzTableReads<TextDataReader>(data, size, [](TextDataReader& r) {
        const chr* token = r.NextToken();
        if (std::strlen(token) > TextDataReader::kMaxLine) abort();
    });
    return 0;
}

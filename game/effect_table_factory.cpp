/*
 * Loads an effect factory's table once: open, read, close, check. Read can be overridden by a kind
 * with another file layout, and Check refuses data that the kind cannot use.
 */
#include "game/effect_table_factory.h"

#include "game/data_reader.h"

namespace {

// Closes the table however the reading ends.
class TableCloser {
public:
    explicit TableCloser(DataReader* reader) : reader(reader) {}
    ~TableCloser() { CloseDataFile(reader); }
    TableCloser(const TableCloser&) = delete;
    TableCloser& operator=(const TableCloser&) = delete;

private:
    DataReader* reader;
};

}  // namespace

void TableEffectFactory::Read(DataReader* reader) { ReadEffectTable(reader, table.Text(), minParams, &data); }

void TableEffectFactory::Load() {
    if (loaded) return;
    {
        DataReader* reader = OpenDataFile(table.Text());
        TableCloser closer(reader);
        Read(reader);
    }
    Check();
    // Set last, so if reading or checking throws, the next Load starts again from the file.
    loaded = true;
}

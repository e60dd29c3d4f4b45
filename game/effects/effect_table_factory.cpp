/*
 * Loads a kind table once; loaded is set last, so a throw while reading or checking leaves it
 * false.
 */
#include "game/effects/effect_table_factory.h"

#include "game/data/data_reader.h"

void TableEffectFactory::Read(DataReader* reader) { ReadEffectTable(reader, table.Text(), minParams, &data); }

void TableEffectFactory::Load() {
    if (loaded) return;
    {
        DataReader* reader = OpenDataFile(table.Text());
        ScopedDataFile closer(reader);
        Read(reader);
    }
    Check();
    loaded = true;
}

// Base of the factories whose row names a kind table: keeps the table name,
// reads the table on the first Load and lets the kind check what it needs.
#ifndef ZARKEL_GAME_EFFECTS_EFFECT_TABLE_FACTORY_H
#define ZARKEL_GAME_EFFECTS_EFFECT_TABLE_FACTORY_H

#include "game/effects/effect_table.h"
#include "library/text.h"

class DataReader;

class TableEffectFactory : public EffectFactory {
public:
    // `minParams`: how many parameters the kind copies.
    TableEffectFactory(const chr* table, int minParams) : table(table), minParams(minParams) {}

    // Opens the table, reads it with Read, closes it, then Check. Once a Load
    // has succeeded, later calls return at once; a refused table stays
    // unloaded (each later Create throws again).
    void Load() override;
    bool IsLoaded() const { return loaded; }
    const chr* TableName() const { return table.Text(); }
    const EffectTable& Table() const { return data; }

protected:
    // Reads the table's content; by default items 1-6 of a kind table.
    virtual void Read(DataReader* reader);
    // Refuses (ZK_THROW_INVALID_DATA(TableName())) what the kind cannot work with.
    virtual void Check() {}

    String table;
    int minParams;
    bool loaded = false;
    EffectTable data;
};

#endif

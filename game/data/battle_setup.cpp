/*
 * Reads a battle setup from a data table into one fixed record. The record is zeroed, the leading
 * values are read and checked, and then each combatant follows in the table's field order, names
 * passing through CopyName. The order of the reads is the file format, so a moved or added read
 * shifts every later value.
 */
#include "game/data/battle_setup.h"

#include <cstring>

#include "game/base/globals.h"
#include "game/data/data_reader.h"
#include "game/data/game_data.h"
#include "library/error.h"

static const chr kErrorFile[] = "battle_setup";
static const chr kTable[] = "test_init";

void CopyName(chr* field, int bytes, const chr* text) {
    size_t n = text == nullptr ? 0 : std::strlen(text);
    // With bytes 32, a text of 40 characters is cut to 31 and one zero follows; a text of 5 is
    // followed by 27 zeros. bytes must be at least 1, as bytes - 1 is made unsigned.
    if (n > static_cast<size_t>(bytes - 1)) n = static_cast<size_t>(bytes - 1);
    if (n > 0) std::memcpy(field, text, n);
    std::memset(field + n, 0, static_cast<size_t>(bytes) - n);
}

void ReadTestInit(BattleSetup* setup) {
    std::memset(setup, 0, sizeof(*setup));
    ScopedDataFile table{OpenDataFile(kTable)};
    DataReader* r = table.reader;

    setup->firstValue = r->ReadU32();
    setup->secondValue = r->ReadU32();
    setup->stageIndex = r->ReadU16();
    setup->firstCombatant = r->ReadS16();
    int count = r->ReadU16();
    if (count > BattleSetup::kMaxCombatants) ZK_THROW_INVALID_DATA("test_init");
    if (g_gameData != nullptr && setup->stageIndex >= g_gameData->GetStageCount()) ZK_THROW_INVALID_DATA("test_init");
    // Stored only after both checks, so a refused table leaves count at 0.
    setup->count = count;

    for (int i = 0; i < count; ++i) {
        CombatantSetup& c = setup->combatants[i];
        AvatarProfile& p = c.profile;
        setup->aiIds[i] = 0;
        setup->ownList = 1;
        p.team = r->ReadU16();
        // The text stays in the reader's buffer only until the next read, so it is copied at once.
        CopyName(p.name, AvatarProfile::kNameBytes, r->ReadString());
        c.x = 0;
        c.y = 0;
        // File order differs from the profile's memory order.
        p.maxHp = r->ReadS32();
        p.maxMana = r->ReadS32();
        p.manaRegen = r->ReadS32();
        p.appearanceKind = r->ReadS32();
        p.attack = r->ReadS32();
        p.defence = r->ReadS32();
        p.movePoints = r->ReadS32();
        p.turnDelay = r->ReadS32();
        for (int32& v : p.resistances) v = r->ReadS32();
        p.climbAngle = r->ReadS32();
        p.aimRange = r->ReadS32();
        for (int32& v : p.skills) v = r->ReadS32();
        for (int32& v : p.items) v = r->ReadS32();
        for (int32& v : c.equipment) v = r->ReadS32();
    }
}

// The battle setup handed to Engine::StartBattle: read from the data table
// "test_init" by ReadTestInit (own combatant list), or filled from the stage
// battle file when it carries no list of its own.
#ifndef ZARKEL_GAME_DATA_BATTLE_SETUP_H
#define ZARKEL_GAME_DATA_BATTLE_SETUP_H

#include "library/types.h"

// The statistics of one combatant: 34 words, the name taking the first 8.
// The same layout opens the avatar parameter records and the avatar itself.
struct AvatarProfile {
    static constexpr int kNameBytes = 32;  // NUL included: at most 31 characters
    static constexpr int kSkills = 3;
    static constexpr int kItems = 6;
    static constexpr int kResistances = 5;

    chr name[kNameBytes];
    int32 appearanceKind;
    int32 reserved;  // read by no battle rule
    int32 team;
    int32 maxHp;
    int32 maxMana;
    int32 attack;
    int32 defence;
    int32 turnDelay;
    int32 movePoints;
    int32 climbAngle;  // steepest slope walked up, degrees
    int32 aimRange;    // degrees either side of the facing
    int32 manaRegen;
    int32 resistances[kResistances];  // percent, in status order
    int32 skills[kSkills];            // ability ids, -1 = empty
    int32 items[kItems];              // ability ids, -1 = empty
};

struct CombatantSetup {
    static constexpr int kEquipment = 11;  // the last slot is the weapon

    int32 x, y;  // start position, world pixels (placed by the battle start)
    int32 facesRight;
    AvatarProfile profile;
    int32 equipment[kEquipment];
};

// Filled from the stage battle file only.
struct BattleObjective {
    int32 turnLimit;    // 0 = none
    int32 hpPercent;    // 0 = none
    int32 noSkill;      // 0 = none
    int32 firstValue;   // read, not evaluated
};

struct BattleSetup {
    static constexpr int kMaxCombatants = 8;
    static constexpr int kMaxObjectives = 4;

    uint32 firstValue, secondValue;  // read, not used
    int32 ownList;                   // 1: the combatants below; 0: the stage battle file's
    int32 stageIndex;
    int32 firstCombatant;            // signed; may be negative as read
    int32 count;                     // 0..kMaxCombatants
    CombatantSetup combatants[kMaxCombatants];
    int32 aiIds[kMaxCombatants];     // 0 by hand, k > 0 computer controller kind k - 1
    int32 victory[2];
    BattleObjective objectives[kMaxObjectives];
};

// The combatant list handed to the avatar list: the setup's entries, placed.
struct CombatantList {
    int32 count;  // 0..8
    CombatantSetup entries[BattleSetup::kMaxCombatants];
};

// Fills `setup` from "test_init". The record is cleared first, so a count of
// 0 leaves ownList 0 (the stage battle file's list). Names are cut to 31
// characters. Throws Error "Invalid data (test_init)" for a count above 8, or
// a stage index outside the catalogue of g_gameData (when one is loaded); the
// reader's "File not found (test_init.bin)" when the table is missing.
void ReadTestInit(BattleSetup* setup);

// Copies `text` into a fixed name field of `bytes` bytes, cut to bytes - 1
// characters and always NUL-terminated.
void CopyName(chr* field, int bytes, const chr* text);

#endif

// StageScript: a stage's script. At the start of each round the next event of
// its event table may change the weather or raise a pillar at a random x, and
// the wind changes by a random amount: once per round during the first rounds
// (range A), on every turn after them (range B). At the switch round table B
// replaces table A. A round is as many turns as there are combatants still in
// the battle.
//
// Script file (all u16): rounds of range A, range A, range B, initial weather
// mode, switch round; nA and nA events {type, value, param}; nB and nB
// events. At most 64 events per table ("Invalid data (<name>)" beyond).
//
// Reads and changes the battle through g_engine: its weather, pillars,
// terrain width, live count, wind, camera and battle generator. Main thread
// only.
#ifndef ZARKEL_GAME_BATTLE_STAGE_SCRIPT_H
#define ZARKEL_GAME_BATTLE_STAGE_SCRIPT_H

#include "library/types.h"

struct StageEvent {
    int32 type;   // 0 none, 1..3 weather mode, 4..6 pillar kind 0..2
    int32 value;  // pillar: turns per live combatant
    int32 param;  // pillar: width in pixels
};

struct StageEventTable {
    static constexpr int kMaxEvents = 64;
    int32 count;
    StageEvent events[kMaxEvents];
};

class StageScript {
public:
    StageScript();
    // Turn to current index back to 0.
    void Reset();
    // Reads the script named by the stage catalogue for `stage`.
    void Load(int stage);
    // Reads a script table by name (Load's work).
    void LoadTable(const chr* name);
    // The current round's event is still to be handled and is not "none".
    bool HasEvent() const;
    // Handles the current event at the first turn of a round.
    void Apply();
    // Counts the turn, moves to the next round and changes the wind.
    void EndOfTurnStep();

    const StageEventTable* CurrentTable() const { return currentTable == 0 ? &tableA : &tableB; }
    // The current event; "none" for an empty table.
    StageEvent CurrentEvent() const;

    // --- fields, in this order ---
    int32 turn;   // turns taken in the current round
    int32 round;  // rounds completed
    int32 roundsOfRangeA;
    int32 rangeA;
    int32 rangeB;
    int32 switchRound;
    int32 applied;       // the current round's event has been handled
    int32 currentIndex;  // in the current table
    int32 currentTable;  // 0 table A, 1 table B
    StageEventTable tableA;
    StageEventTable tableB;

private:
    void ChangeWind(int range);
};

#endif

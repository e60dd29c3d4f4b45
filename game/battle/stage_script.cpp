/*
 * Drives a stage's weather, pillars and wind from a loaded script, one turn at a time. LoadTable
 * fills both tables and draws a starting event; after that Apply handles the event at
 * currentIndex, and EndOfTurnStep advances turn, round and index. EndOfTurnStep clears applied on
 * every turn, so HasEvent can turn true again within a round; Apply then just marks the event
 * handled unless turn is 0. The draws share the battle generator, so their order affects later
 * results.
 */
#include "game/battle/stage_script.h"

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/bullets/pillar.h"
#include "game/data/data_reader.h"
#include "game/data/game_data.h"
#include "game/world/terrain.h"
#include "game/world/weather_controller.h"
#include "library/error.h"
#include "library/random_generator.h"
#include "library/text.h"

static const chr kErrorFile[] = "stage_script";

namespace {

void ReadTable(DataReader* reader, StageEventTable* table) {
    int count = reader->ReadU16();
    // Checked before the loop because the events array is fixed: a count of 64 passes, 65 throws.
    if (count > StageEventTable::kMaxEvents) ZK_THROW_INVALID_DATA(reader->Name());
    reader->RequireValues(static_cast<uint64>(count) * 3);
    table->count = count;
    for (int i = 0; i < count; i++) {
        table->events[i].type = reader->ReadU16();
        table->events[i].value = reader->ReadU16();
        table->events[i].param = reader->ReadU16();
    }
}

uint32 BattleNext(uint32 n) { return g_engine && g_engine->battleRandom ? g_engine->battleRandom->Next(n) : 0; }

int LiveCount() { return g_engine ? g_engine->GetLiveCount() : 0; }

}  // namespace

StageScript::StageScript() : currentTable(0), tableA(), tableB() { Reset(); }

// Leaves the tables and currentTable alone, which is why the constructor initialises those itself.
void StageScript::Reset() {
    turn = 0;
    round = 0;
    roundsOfRangeA = 0;
    rangeA = 0;
    rangeB = 0;
    switchRound = 0;
    applied = 0;
    currentIndex = 0;
}

void StageScript::Load(int stage) {
    const chr* name = g_gameData ? g_gameData->GetStageScriptName(stage) : "";
    LoadTable(name);
}

void StageScript::LoadTable(const chr* name) {
    turn = 0;
    round = 0;
    applied = 0;
    int initialMode;
    {
        DataReader* reader = OpenDataFile(name);
        ScopedDataFile closer(reader);
        roundsOfRangeA = reader->ReadU16();
        rangeA = reader->ReadU16();
        rangeB = reader->ReadU16();
        initialMode = reader->ReadU16();
        switchRound = reader->ReadU16();
        ReadTable(reader, &tableA);
        ReadTable(reader, &tableB);
    }
    currentTable = 0;
    // A table of 5 events starts at an index from 0 to 4, and later rounds walk on from there,
    // wrapping at the end.
    currentIndex = static_cast<int32>(BattleNext(static_cast<uint32>(tableA.count)));
    if (g_engine && g_engine->weather) g_engine->weather->RequestMode(initialMode);
}

StageEvent StageScript::CurrentEvent() const {
    const StageEventTable* table = CurrentTable();
    if (currentIndex < 0 || currentIndex >= table->count) return StageEvent{0, 0, 0};
    return table->events[currentIndex];
}

bool StageScript::HasEvent() const { return !applied && CurrentEvent().type != 0; }

void StageScript::Apply() {
    if (applied) return;
    if (turn != 0) {
        applied = 1;
        return;
    }
    StageEvent event = CurrentEvent();
    if (event.type >= 1 && event.type <= 3) {
        if (g_engine && g_engine->weather) g_engine->weather->RequestMode(event.type);
    } else if (event.type >= 4 && event.type <= 6 && g_engine) {
        int width = g_engine->terrain ? g_engine->terrain->worldWidth : g_engine->worldWidth;
        int x = static_cast<int>(BattleNext(static_cast<uint32>(width > 0 ? width : 0)));
        // Type 5 with value 2 and 4 live combatants gives kind 1 for 2 * 4 = 8 turns.
        if (g_engine->pillars) g_engine->pillars->Spawn(event.type - 4, x, event.param, event.value * LiveCount());
        g_engine->SetCameraTargetX(x);
    }
    applied = 1;
}

void StageScript::EndOfTurnStep() {
    turn++;
    applied = 0;
    // A combatant removed during the round shortens it: the round also ends
    // when the count has already been passed.
    if (turn >= LiveCount()) {
        turn = 0;
        round++;
        // round is at least 1 by now, so a switch round of 0 keeps table A.
        if (round == switchRound) {
            currentTable = 1;
            currentIndex = static_cast<int32>(BattleNext(static_cast<uint32>(tableB.count)));
        } else {
            currentIndex++;
            if (currentIndex >= CurrentTable()->count) currentIndex = 0;
        }
        // With roundsOfRangeA at 2, completing rounds 1 and 2 changes the wind once each by range
        // A. When round reaches 3 this test fails and the one below takes over on every turn, so a
        // single call never applies both ranges.
        if (round <= roundsOfRangeA) ChangeWind(rangeA);
    }
    if (round > roundsOfRangeA) ChangeWind(rangeB);
}

void StageScript::ChangeWind(int range) {
    if (!g_engine) return;
    // Subtracting range centres the draw: range 5 draws 0 to 10 and shifts the wind by -5 to 5.
    // Past 128 it wraps to the other side instead of stopping, so 120 + 20 = 140 becomes -116.
    int w = g_engine->wind + static_cast<int>(BattleNext(static_cast<uint32>(2 * range + 1))) - range;
    if (w > 128) {
        w -= 256;
    } else if (w < -128) {
        w += 256;
    }
    g_engine->SetWind(w);
}

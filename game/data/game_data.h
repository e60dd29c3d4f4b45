// The game data kept for the whole run: the stage catalogue "9-stage/stage"
// (which data files each stage uses) and the progress record of "game.sav"
// (167 one-byte values and a 32-bit check value; read, never written).
#ifndef ZARKEL_GAME_DATA_GAME_DATA_H
#define ZARKEL_GAME_DATA_GAME_DATA_H

#include "library/text.h"
#include "library/types.h"

class Image;

// The check value of "game.sav": h = h x multiplier + byte over the 167 bytes
// in file order from the start value (mod 2^32), inverted at the end. The
// multiplier is odd, so that a change of any one byte changes the result.
static const uint32 kProgressCheckStart = 0x2F6B1D35u;
static const uint32 kProgressCheckMultiplier = 0x01000193u;
uint32 ProgressCheckValue(const uint8* bytes, int count);

struct StageRecord {
    static constexpr int kNameBytes = 32;  // NUL included

    chr name[kNameBytes];
    // [0] not used; [1]..[5] indices into lists 2..6 (background, terrain,
    // weather sprites, stage script, stage battle file).
    int32 values[6];
    String extra;  // read and kept, not used
};

class GameData {
public:
    static constexpr int kProgressCount = 167;
    static constexpr int kProgressFileSize = 171;  // the values and the u32 check
    static constexpr int kNameLists = 5;           // lists 2..6

    GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;
    ~GameData();

    // Reads "9-stage/stage", then the progress file. Throws the reader's
    // Error for a missing table and Error "Invalid data (9-stage/stage)" when
    // a stage names an entry beyond one of its lists.
    void Load();
    // Frees the lists and the stages (the list 1 images stay in image group 1).
    void Release();

    const chr* GetName1(int i) const;
    Image* GetImage1(int i) const;
    int GetList1Count() const { return list1Count; }
    int GetListCount(int list) const;  // list 2..6
    int GetStageCount() const { return stageCount; }
    const StageRecord* GetStage(int stage) const;
    // The file names a stage selects in lists 2..6; "" for a stage outside
    // the catalogue.
    const chr* GetStageBackgroundName(int stage) const { return StageName(stage, 1); }
    const chr* GetStageTerrainName(int stage) const { return StageName(stage, 2); }
    const chr* GetStageWeatherName(int stage) const { return StageName(stage, 3); }
    const chr* GetStageScriptName(int stage) const { return StageName(stage, 4); }
    const chr* GetStageBattleName(int stage) const { return StageName(stage, 5); }

    // Reads "game.sav" in the working directory; a missing, short or damaged
    // file gives the defaults.
    void LoadProgress();
    int ResetProgress();
    int32 GetProgress(int i) const { return progress[i]; }

private:
    const chr* StageName(int stage, int slot) const;

    int32 progress[kProgressCount];
    int32 list1Count;
    Image** list1Images;
    String* list1Names;
    int32 listCounts[kNameLists];
    String* lists[kNameLists];
    int32 stageCount;
    StageRecord* stages;
};

#endif

/*
 * Reads the stage catalogue and the progress record into memory and answers lookups by index. Load
 * frees the old catalogue, reads the table strictly in file order and then turns to the progress
 * file. Stage indices are checked against the list sizes while reading, so later name lookups test
 * only the stage number. A progress file that cannot be used is replaced by defaults and raises no
 * error.
 */
#include "game/data/game_data.h"

#include <cstring>

#include "game/data/battle_setup.h"
#include "game/data/data_reader.h"
#include "library/error.h"
#include "library/win32/file.h"

static const chr kErrorFile[] = "game_data";
static const chr kStageTable[] = "9-stage/stage";
static const chr kProgressFile[] = "game.sav";

// Each step multiplies the running value before adding a byte, so the order of the bytes matters
// as well as their values. With count 0 the result is the inverted start value, 0xD094E2CA.
uint32 ProgressCheckValue(const uint8* bytes, int count) {
    uint32 h = kProgressCheckStart;
    for (int i = 0; i < count; ++i) h = h * kProgressCheckMultiplier + bytes[i];
    return ~h;
}

namespace {

// A count of entries that the rest of the table must be able to hold.
int ReadCount(DataReader* r) {
    int n = r->ReadU16();
    // Checked before the caller allocates, so a damaged count stops here instead of sizing an
    // array.
    r->RequireValues(static_cast<uint64>(n));
    return n;
}

// Defaults of the six groups of the progress record.
const uint8 kGroup1[8] = {1, 1, 1, 0, 0, 0, 0, 0};
// These eight values land at progress[58] to progress[65], after the first 8 and two blocks of 25.
const uint8 kGroup4[8] = {1, 1, 0, 1, 1, 0, 0, 0};

}  // namespace

GameData::GameData()
    : list1Count(0), list1Images(nullptr), list1Names(nullptr), stageCount(0), stages(nullptr) {
    // Every value is given before use by LoadProgress; start from zeros.
    std::memset(progress, 0, sizeof(progress));
    for (int i = 0; i < kNameLists; ++i) {
        listCounts[i] = 0;
        lists[i] = nullptr;
    }
}

GameData::~GameData() { Release(); }

void GameData::Release() {
    delete[] list1Images;
    delete[] list1Names;
    list1Images = nullptr;
    list1Names = nullptr;
    list1Count = 0;
    for (int i = 0; i < kNameLists; ++i) {
        delete[] lists[i];
        lists[i] = nullptr;
        listCounts[i] = 0;
    }
    delete[] stages;
    stages = nullptr;
    stageCount = 0;
}

void GameData::Load() {
    Release();
    {
        ScopedDataFile table{OpenDataFile(kStageTable)};
        DataReader* r = table.reader;

        int n = ReadCount(r);
        // The parentheses zero the pointers, so entries not yet read stay null if reading stops
        // early.
        list1Images = new Image*[static_cast<size_t>(n) + 1]();
        list1Names = new String[static_cast<size_t>(n) + 1];
        list1Count = n;
        for (int i = 0; i < n; ++i) {
            list1Images[i] = r->ReadImage(1, 3);
            list1Names[i] = r->ReadString();
        }
        for (int l = 0; l < kNameLists; ++l) {
            n = ReadCount(r);
            lists[l] = new String[static_cast<size_t>(n) + 1];
            listCounts[l] = n;
            for (int i = 0; i < n; ++i) lists[l][i] = r->ReadString();
        }
        n = ReadCount(r);
        stages = new StageRecord[static_cast<size_t>(n) + 1];
        stageCount = n;
        for (int s = 0; s < n; ++s) {
            StageRecord& rec = stages[s];
            CopyName(rec.name, StageRecord::kNameBytes, r->ReadString());
            // All six values are read, the unused first one too, because the reader must stay in
            // step with the table.
            for (int32& v : rec.values) v = r->ReadU16();
            rec.extra = r->ReadString();
            for (int l = 0; l < kNameLists; ++l) {
                // The values come from ReadU16 and cannot be negative, so the upper bound is
                // enough. A list of 3 entries accepts 0 to 2; an empty list accepts no stage at
                // all.
                if (rec.values[l + 1] >= listCounts[l]) ZK_THROW_INVALID_DATA("9-stage/stage");
            }
        }
    }
    LoadProgress();
}

int GameData::GetListCount(int list) const {
    // Lists are numbered from 2 outside and from 0 inside, so list 4 is listCounts[2].
    return list >= 2 && list <= 6 ? listCounts[list - 2] : 0;
}

const chr* GameData::GetName1(int i) const {
    return i >= 0 && i < list1Count ? list1Names[i].Text() : "";
}

Image* GameData::GetImage1(int i) const { return i >= 0 && i < list1Count ? list1Images[i] : nullptr; }

const StageRecord* GameData::GetStage(int stage) const {
    return stage >= 0 && stage < stageCount ? &stages[stage] : nullptr;
}

// The slot must be 1 to 5, as the getters pass it; slot 3 picks from lists[2].
const chr* GameData::StageName(int stage, int slot) const {
    if (stage < 0 || stage >= stageCount) return "";
    // The indices were checked against the lists when the catalogue was read.
    return lists[slot - 1][stages[stage].values[slot]].Text();
}

void GameData::LoadProgress() {
    if (File::Exists(kProgressFile) != File::kOk) {
        ResetProgress();
        return;
    }
    File file;
    if (file.Open(kProgressFile, File::kModeRead) != File::kOk) {
        ResetProgress();
        return;
    }
    uint8 bytes[kProgressFileSize];
    uint32 have = 0;
    while (have < sizeof(bytes)) {
        uint32 got = 0;
        // A read may deliver fewer bytes than asked, so the loop goes on until the record is full,
        // a read fails or nothing more comes.
        if (file.Read(bytes + have, static_cast<uint32>(sizeof(bytes)) - have, &got) != File::kOk || got == 0) break;
        have += got;
    }
    file.Close();
    if (have < sizeof(bytes)) {
        ResetProgress();
        return;
    }
    for (int i = 0; i < kProgressCount; ++i) progress[i] = bytes[i];
    // The check value is stored low byte first: 78 56 34 12 in hexadecimal gives 0x12345678.
    uint32 stored = static_cast<uint32>(bytes[kProgressCount]) | static_cast<uint32>(bytes[kProgressCount + 1]) << 8 |
                    static_cast<uint32>(bytes[kProgressCount + 2]) << 16 |
                    static_cast<uint32>(bytes[kProgressCount + 3]) << 24;
    // The values are already in progress at this point; on a mismatch ResetProgress overwrites
    // every one of them.
    if (stored != ProgressCheckValue(bytes, kProgressCount)) ResetProgress();
}

// The blocks written here must add up to kProgressCount: 8 + 25 + 25 + 8 + 100 + 1 = 167.
int GameData::ResetProgress() {
    int32* p = progress;
    for (uint8 v : kGroup1) *p++ = v;
    // The first column of each row is set, which makes entries 8, 13, 18, 23 and 28 equal to 1.
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 5; ++col) *p++ = col == 0 ? 1 : 0;
    for (int i = 0; i < 25; ++i) *p++ = 0;
    for (uint8 v : kGroup4) *p++ = v;
    for (int i = 0; i < 100; ++i) *p++ = 0;
    *p++ = 0;
    return 0;
}

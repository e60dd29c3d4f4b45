// Fuzz target: the avatar database's tables on arbitrary bytes. The bytes are
// each table in turn ("0-avatar/element", "action_set", "animation",
// "launch_params", the three palettes, "e-data/avatar_sound" and
// "e-data/avatar_params"), in the text and the binary form, while the other
// tables are small sound ones that fit each other (every pose drawn from
// sprites in the archive), so that an index from the fuzzed table meets real
// neighbours. Every record is then looked up, a sprite set is composed (of
// the first record) into images that touch every sprite drawn, the palettes recolour an image, and
// everything is released: no table may stay open and no image may stay in the
// groups used.
#include "game/avatars/avatar_database.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "fuzz/memory_fixtures.h"
#include "game/avatars/avatar_sprite.h"
#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "game/data/palette.h"
#include "library/error.h"

namespace {

const char* const kTables[] = {"0-avatar/element",       "0-avatar/action_set",   "0-avatar/animation",
                               "0-avatar/launch_params", "0-avatar/hair_palette", "0-avatar/eye_palette",
                               "0-avatar/skin_palette",  "e-data/avatar_sound",   "e-data/avatar_params"};
const char* const kKinds[] = {"00headgear", "01middle_headgear", "02face", "03hair", "04cloth", "05option", "06weapon"};
constexpr uint32_t kColour = 0xFF102030u;

// A 2 x 2 32-bit TGA of one colour.
std::vector<uint8_t> Sprite() {
    std::vector<uint8_t> t = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 32, 8};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) t.push_back(static_cast<uint8_t>(kColour >> (8 * b)));
    return t;
}

// The companion tables, as text: every kind has 5 items of 1 x 2 cells; the
// first 8 poses draw four layers; each of the 64 animations shows two poses.
std::map<std::string, std::vector<uint8_t>> Companions() {
    MemoryArchive a;
    std::string element = "7";
    for (const char* kind : kKinds) {
        element += std::string("\n") + kind + " 5 1 2";
        for (int item = 0; item < 5; ++item) element += " i 0-avatar/s_0000 1 1 0-avatar/s_0001 0 1";
    }
    a.Put("0-avatar/element.txt", element);
    const int poses = 8;  // the first poses only: the table is read often
    std::string actions = std::to_string(poses);
    for (int p = 0; p < poses; ++p)
        actions += std::string("\n") + PoseName(p) + " 4 02face 0 0 10 10 0 03hair 0 1 5 5 30 04cloth 0 0 64 64 0" +
                   " 06weapon 0 1 70 60 " + std::to_string(p % 90);
    a.Put("0-avatar/action_set.txt", actions);
    std::string animations = "64";
    for (int i = 0; i < 64; ++i)
        animations += std::string("\n^a^ 2 ") + PoseName(i % poses) + " 100 " + PoseName((i * 7 + 3) % poses) + " 50";
    a.Put("0-avatar/animation.txt", animations);
    a.Put("0-avatar/launch_params.txt", "1 10 20 1 10 20 1 10 20 0 0 0 1 10 20 1 10 20");
    const std::string palette = "3 1 " + std::to_string(kColour) + " 4286611584 4278190335";
    for (const char* name : {"0-avatar/hair_palette.txt", "0-avatar/eye_palette.txt", "0-avatar/skin_palette.txt"})
        a.Put(name, palette);
    a.Put("e-data/avatar_sound.txt", "- 0 - 0 - 0 - 0 - 0 - 0 - 0");
    std::string record = " ^r^ ^t^ - - - 100 10 1 0 10 10 10 10 0 0 0 0 0 60 30 -1 -1 -1 -1 -1 -1 -1 -1 -1";
    a.Put("e-data/avatar_params.txt", "2" + record + " 1 1 2 1 2 0 0 0 0 0 0" + record + " 2 4 1 2 1 1 1 2 0 1 9");
    a.entries["0-avatar/s_0000.tga"] = Sprite();
    a.entries["0-avatar/s_0001.tga"] = Sprite();
    return a.entries;
}

void LoadTable(AvatarDatabase& db, int table) {
    const char* name = kTables[table];
    switch (table) {
        case 0:
            db.LoadElements(name);
            break;
        case 1:
            db.LoadActionSets(name);
            break;
        case 2:
            db.LoadAnimations(name);
            break;
        case 3:
            db.LoadLaunchParams(name);
            break;
        case 4:
            db.hairPalette->Load(name);
            break;
        case 5:
            db.eyePalette->Load(name);
            break;
        case 6:
            db.skinPalette->Load(name);
            break;
        case 7:
            db.LoadSounds(name);
            break;
        case 8:
            db.LoadParams(name);
            break;
    }
}

// Frames a sprite set of every animation would make: each is a 128 x 128
// image, so a table of many frames is composed only in part (a cost, not a
// fault).
int64_t Frames(const AvatarDatabase& db) {
    int64_t n = 0;
    for (int i = 0; i < db.animationCount; ++i) n += db.animations[i].count;
    return n;
}

// The frames stay in group 2 until it is cleared.
void Compose(AvatarDatabase& db, ImageManager* images, AvatarSpriteSet& set, int kind, const int32* equipment,
             int mode) {
    db.BuildSpriteSet(kind, equipment, &set, mode);
    set.Init();
    images->ClearGroup(2);
}

// `compose`: the fuzzed table is one the composition reads.
void Exercise(AvatarDatabase& db, ImageManager* images, bool compose) {
    int32 handles[4], frames[4];
    for (int kind = -1; kind < AvatarDatabase::kSounds + 1; ++kind) db.GetSounds(kind, handles, frames);
    for (int c = -1; c <= AvatarDatabase::kWeaponCategories; ++c)
        (void)(db.GetLaunchX(c) + db.GetLaunchY(c) + db.GetFireFrame(c));
    Image* picture = images->CreateImage(7, 5, 0, 0, 2);
    // The first rows and the last ones, and one beyond each end.
    for (Palette* p : {db.hairPalette, db.eyePalette, db.skinPalette})
        for (int row = -1; row <= p->rows; row = row == 8 && p->rows > 10 ? p->rows - 1 : row + 1)
            p->Apply(picture, row);
    compose = compose && Frames(db) <= 1024;
    AvatarSpriteSet set;
    for (int record = -1; record <= db.GetParamCount(); ++record) {
        const AvatarParams* params = db.GetParams(record);
        AvatarProfile profile;
        int32 equipment[CombatantSetup::kEquipment];
        try {
            db.GetProfile(record, &profile);
            db.GetEquipment(record, equipment);
        } catch (const Error&) {
            if (params != nullptr) abort();
            continue;
        }
        if (params == nullptr) abort();
        if (compose && record == 0) Compose(db, images, set, profile.appearanceKind, equipment, 2);
    }
    int32 plain[CombatantSetup::kEquipment] = {0};
    if (compose && db.GetParamCount() == 0) Compose(db, images, set, 0, plain, 1);
    db.FlushSpriteCache();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::map<std::string, std::vector<uint8_t>> companions = Companions();
    ImageManager* images = SharedImageManager();
    for (const char* ext : {".txt", ".bin"}) {
        for (int t = 0; t < 9; ++t) {
            MemoryArchive archive;
            archive.entries = companions;
            archive.entries.erase(std::string(kTables[t]) + ".txt");
            archive.entries[std::string(kTables[t]) + ext].assign(data, data + size);
            g_resourceManager = &archive;
            {
                AvatarDatabase db;
                for (int other = 0; other < 9; ++other) {
                    try {
                        LoadTable(db, other);
                    } catch (const Error&) {
                        // The fuzzed table, or one checked against it.
                    }
                    if (archive.open != 0) abort();
                }
                try {
                    Exercise(db, images, t != 3 && t != 7);
                } catch (const Error&) {
                }
                db.Release();
                if (images->Count(0) != 0) abort();
            }
            images->ClearGroup(1);
            images->ClearGroup(2);
            if (archive.open != 0) abort();
            g_resourceManager = nullptr;
        }
    }
    return 0;
}

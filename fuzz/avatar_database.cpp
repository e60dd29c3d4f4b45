// Fuzz target: the avatar database's tables on arbitrary bytes. The bytes are
// each table in turn ("0-avatar/element", "action_set", "animation",
// "launch_params", the three palettes, "e-data/avatar_sound" and
// "e-data/avatar_params"), in the text and the binary form, read into one
// database so that later tables meet what the earlier ones loaded. Then every
// record is looked up, sprite sets are composed from every record's equipment
// (the first ones), the palettes recolour an image, and everything is released:
// no table may stay open and no image may stay in the groups used.
#include "game/avatars/avatar_database.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/memory_fixtures.h"
#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "game/data/palette.h"
#include "library/error.h"

namespace {

const char* const kTables[] = {"0-avatar/element",       "0-avatar/action_set",   "0-avatar/animation",
                               "0-avatar/launch_params", "0-avatar/hair_palette", "0-avatar/eye_palette",
                               "0-avatar/skin_palette",  "e-data/avatar_sound",   "e-data/avatar_params"};

void LoadTable(AvatarDatabase& db, int table, const char* name) {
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

// The frames stay in group 2 until it is cleared.
void Compose(AvatarDatabase& db, ImageManager* images, AvatarSpriteSet& set, int kind, const int32* equipment,
             int mode) {
    db.BuildSpriteSet(kind, equipment, &set, mode);
    set.Init();
    images->ClearGroup(2);
}

void Exercise(AvatarDatabase& db, ImageManager* images) {
    int32 handles[4], frames[4];
    for (int kind = -1; kind < AvatarDatabase::kSounds + 1; ++kind) db.GetSounds(kind, handles, frames);
    for (int c = -1; c <= AvatarDatabase::kWeaponCategories; ++c)
        (void)(db.GetLaunchX(c) + db.GetLaunchY(c) + db.GetFireFrame(c));
    Image* picture = images->CreateImage(7, 5, 0, 0, 2);
    // The first rows and the last ones, and one beyond each end.
    for (Palette* p : {db.hairPalette, db.eyePalette, db.skinPalette})
        for (int row = -1; row <= p->rows; row = row == 8 && p->rows > 10 ? p->rows - 1 : row + 1)
            p->Apply(picture, row);
    // Composing is dear (a 128 x 128 frame per pose): the first record in
    // full, the second in the fewest slots, or a plain avatar without records.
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
        if (record < 2) Compose(db, images, set, profile.appearanceKind, equipment, record == 0 ? 2 : 0);
    }
    int32 plain[CombatantSetup::kEquipment] = {0};
    if (db.GetParamCount() == 0) Compose(db, images, set, 0, plain, 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ImageManager* images = SharedImageManager();
    for (const char* ext : {".txt", ".bin"}) {
        MemoryArchive archive;
        g_resourceManager = &archive;
        {
            AvatarDatabase db;
            for (int t = 0; t < 9; ++t) {
                archive.entries.clear();
                archive.entries[std::string(kTables[t]) + ext].assign(data, data + size);
                try {
                    LoadTable(db, t, kTables[t]);
                } catch (const Error&) {
                }
                if (archive.open != 0) abort();
            }
            try {
                Exercise(db, images);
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
    return 0;
}

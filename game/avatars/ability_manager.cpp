/*
 * Loads the ability table with its icons and sounds, answers lookups by ability id and runs an
 * ability's effect. An id is simply a row number, and the lookups go through Find, which turns an
 * id out of range into null. Load must run before lookups give anything useful; until then the
 * counts are zero and Apply does nothing. Icon, sound and effect numbers in a row are indexes into
 * the other arrays and are checked when used, not when loaded.
 */
#include "game/avatars/ability_manager.h"

#include "game/avatars/ability_details.h"
#include "game/base/globals.h"
#include "game/data/data_reader.h"
#include "game/data/sound_manager_ex.h"
#include "library/resource_manager.h"

AbilityManager* g_abilityManager = nullptr;

namespace {

constexpr int kPixelFormatArgb8888 = 0;
constexpr int kSoundFormat = 5;  // 44100 Hz, 16-bit, mono
constexpr int kSoundGroup = 2;
constexpr int kRecordValues = 12;  // values of one "ability" row

// The table's bare name when the archive root holds its binary form, else
// the name under "e-data/".
String TableName(const chr* bare) {
    StringBuffer binary(bare);
    binary.Append(".bin");
    // Tests for the name with ".bin" but returns it without the suffix.
    if (g_resourceManager && g_resourceManager->Exists(binary.Text())) return String(bare);
    StringBuffer nested("e-data/");
    nested.Append(bare);
    return String(nested.Text());
}

}  // namespace

AbilityManager::AbilityManager()
    : effects{},
      effectCount(0),
      records(nullptr),
      recordCount(0),
      icons(nullptr),
      iconCount(0),
      disabledIcons(nullptr),
      disabledIconCount(0),
      sounds{} {}

AbilityManager::~AbilityManager() { Release(); }

void AbilityManager::Load() {
    Release();
    // The slot number is the effectKind stored in the table, so reordering these lines would
    // change what existing abilities do. A new kind also needs kEffectKinds raised, since Apply
    // refuses numbers at or above effectCount.
    effects[0] = new SetNextShotEffect();
    effects[1] = new AvatarParameterEffect();
    effects[2] = new TeamParameterEffect();
    effects[3] = new AttackCountEffect();
    effectCount = kEffectKinds;
    LoadIcons(TableName("ability_icon").Text(), &icons, &iconCount);
    LoadIcons(TableName("ability_disableicon").Text(), &disabledIcons, &disabledIconCount);
    LoadRecords(TableName("ability").Text());
    LoadSounds();
}

void AbilityManager::LoadIcons(const chr* table, Image*** out, int32* count) {
    ScopedDataFile guard{OpenDataFile(table)};
    DataReader* r = guard.reader;
    uint16 n = r->ReadU16();
    // Checks the count against the data before allocating. The array then has at least one slot
    // and starts out all null.
    r->RequireValues(n);
    *out = new Image*[n > 0 ? n : 1]();
    // The count grows with each image read, so a failure part-way releases
    // exactly what was made.
    for (int i = 0; i < n; i++) {
        (*out)[i] = r->ReadImage(kIconGroup, kPixelFormatArgb8888);
        *count = i + 1;
    }
}

void AbilityManager::LoadRecords(const chr* table) {
    ScopedDataFile guard{OpenDataFile(table)};
    DataReader* r = guard.reader;
    uint16 n = r->ReadU16();
    // A row is two strings and ten numbers, which makes the 12 of kRecordValues; a new field must
    // change both. The multiplication is widened first, so 65535 rows give 786420 values.
    r->RequireValues(static_cast<uint64>(n) * kRecordValues);
    records = new AbilityRecord[n > 0 ? n : 1];
    for (int i = 0; i < n; i++) {
        AbilityRecord& a = records[i];
        // The reader moves forward with each call, so these lines must keep the order of the
        // values in the table.
        a.name = String(r->ReadString());
        a.description = String(r->ReadString());
        a.icon = r->ReadU16();
        a.sound = r->ReadS16();
        a.type = r->ReadU16();
        a.effectKind = r->ReadS16();
        a.p1 = r->ReadS16();
        a.p2 = r->ReadS16();
        a.p3 = r->ReadS16();
        a.p4 = r->ReadS16();
        a.cost = r->ReadS16();
        a.extra = r->ReadS16();
        // Raised once a row is complete, so after a failure part-way Find does not hand out a
        // half-read record.
        recordCount = i + 1;
    }
}

void AbilityManager::LoadSounds() {
    // Release leaves the sound handles alone, so old ones are cleared here before loading. Slots
    // the table does not fill stay 0.
    for (int i = 0; i < kSounds; i++) sounds[i] = 0;
    ScopedDataFile guard{OpenDataFile("e-data/ability_sound")};
    DataReader* r = guard.reader;
    uint16 n = r->ReadU16();
    r->RequireValues(n);
    for (int i = 0; i < n; i++) {
        String name(r->ReadString());
        // Entries beyond the eighth are read and dropped.
        if (i < kSounds && g_soundManager) {
            sounds[i] = g_soundManager->LoadSound(name.Text(), kSoundFormat, false, false, kSoundGroup);
        }
    }
}

// Returns the object to its freshly built state except for the sound handles. Pointers are nulled
// and counts zeroed, so Load, a direct call and the destructor can all run it, in any order.
void AbilityManager::Release() {
    for (int i = 0; i < kMaxEffects; i++) {
        delete effects[i];
        effects[i] = nullptr;
    }
    effectCount = 0;
    delete[] records;
    records = nullptr;
    recordCount = 0;
    delete[] icons;
    icons = nullptr;
    iconCount = 0;
    delete[] disabledIcons;
    disabledIcons = nullptr;
    disabledIconCount = 0;
}

const AbilityRecord* AbilityManager::Find(int id) const {
    // The upper bound is the number of rows read, so an empty catalogue answers null to any id.
    if (id < 0 || id >= recordCount) return nullptr;
    return &records[id];
}

int AbilityManager::GetType(int id) const {
    const AbilityRecord* a = Find(id);
    return a ? a->type : -1;
}

int AbilityManager::GetCost(int id) const {
    const AbilityRecord* a = Find(id);
    return a ? a->cost : 0;
}

int AbilityManager::GetExtra(int id) const {
    const AbilityRecord* a = Find(id);
    return a ? a->extra : 0;
}

Image* AbilityManager::GetIcon(int id) const {
    const AbilityRecord* a = Find(id);
    // The icon index is read as an unsigned 16-bit value and cannot be negative, so the upper
    // bound is enough.
    return a && a->icon < iconCount ? icons[a->icon] : nullptr;
}

Image* AbilityManager::GetDisabledIcon(int id) const {
    const AbilityRecord* a = Find(id);
    return a && a->icon < disabledIconCount ? disabledIcons[a->icon] : nullptr;
}

int AbilityManager::GetSound(int id) const {
    const AbilityRecord* a = Find(id);
    // The sound index is signed and -1 means none, so both ends are tested. A result of -1 means
    // the ability names no sound, while 0 means its slot holds none.
    if (!a || a->sound < 0 || a->sound >= kSounds) return -1;
    return sounds[a->sound];
}

void AbilityManager::Apply(int id, Avatar* target) {
    const AbilityRecord* a = Find(id);
    // The effect kind is read as signed, so a negative one must be refused before it is used as an
    // index.
    if (!a || a->effectKind < 0 || a->effectKind >= effectCount || !effects[a->effectKind]) return;
    // A row with kind 1, p1 = 7, p3 = 30 and p4 = 2 sets status 0 on the target with chance 30 for
    // 2 turns.
    effects[a->effectKind]->Apply(target, a->p1, a->p2, a->p3, a->p4);
}

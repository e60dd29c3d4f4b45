// The ability catalogue: the skills and items of the combatants. Every avatar
// profile names three skill ids and six item ids, rows of the "ability" table
// that this manager loads once at start-up (g_abilityManager), with the icons
// drawn by the console and the sounds played when an ability is used.
//
// An ability's type tells the engine how using it shapes the turn; its effect
// kind tells Apply what it does to the avatar (or to the engine's next shot).
// Constant between Load and Release. Main thread only.
#ifndef ZARKEL_GAME_AVATARS_ABILITY_MANAGER_H
#define ZARKEL_GAME_AVATARS_ABILITY_MANAGER_H

#include "library/text.h"
#include "library/types.h"

class AbilityEffect;
class Avatar;
class Image;

// How using an ability shapes the turn (the engine's skill and item rules).
enum AbilityType : int32 {
    kAbilityShot = 0,          // applied at once, prepares the next shot
    kAbilityShotFocus = 1,     // as 0; afterwards only shot skills stay offered
    kAbilityRegenerate = 2,    // acts at the start of the owner's turn only
    kAbilityCastEndsTurn = 3,  // cast by the avatar; the turn ends after it
    kAbilityCast = 4,          // cast by the avatar; the turn goes on
    kAbilitySpreadShot = 5,    // as 1, and the shot's volley leaves at once
};

// One row of the "ability" table; numbers widened to int32 with their sign.
struct AbilityRecord {
    String name;         // carried, read by no rule
    String description;  // carried, read by no rule
    int32 icon;          // index into both icon tables
    int32 sound;         // index into the 8 ability sounds; -1 none
    int32 type;          // AbilityType 0..5 (others are refused when used)
    int32 effectKind;    // 0..3; others apply nothing
    int32 p1, p2, p3, p4;
    int32 cost;   // mana
    int32 extra;  // extra turn delay when used
};

class AbilityManager {
public:
    static constexpr int kMaxEffects = 32;
    static constexpr int kEffectKinds = 4;
    static constexpr int kSounds = 8;
    static constexpr int kIconGroup = 1;  // lives for the whole run

    AbilityManager();
    ~AbilityManager();
    AbilityManager(const AbilityManager&) = delete;
    AbilityManager& operator=(const AbilityManager&) = delete;

    // Creates the effect kinds and reads "ability_icon", "ability_disableicon"
    // and "ability" (from the archive root when it holds name + ".bin", else
    // under "e-data/"), then the sounds of "e-data/ability_sound". A missing
    // table throws the archive's "File not found (...)"; a table whose counts
    // run past its end throws "Invalid data (<table>)". Loads again after a
    // Release (a second Load releases first).
    void Load();
    // Deletes the effect kinds, the records and the icon tables (the images
    // stay in image group 1).
    void Release();

    // The record's field; an id the table does not hold has type -1, cost
    // and extra 0.
    int GetType(int id) const;
    int GetCost(int id) const;
    int GetExtra(int id) const;
    // Null for -1, an unknown id or an icon index beyond its table.
    Image* GetIcon(int id) const;
    Image* GetDisabledIcon(int id) const;
    // The sound handle at the record's sound index (0 when none was loaded
    // there), or -1 for no sound. Callers play it only when it is above -1.
    int GetSound(int id) const;
    // Runs the record's effect kind on the target with its four parameters;
    // an unknown id or effect kind applies nothing.
    void Apply(int id, Avatar* target);

    const AbilityRecord* Find(int id) const;

    // --- fields, in this order ---
    AbilityEffect* effects[kMaxEffects];
    int32 effectCount;
    AbilityRecord* records;
    int32 recordCount;
    Image** icons;
    int32 iconCount;
    Image** disabledIcons;
    int32 disabledIconCount;
    int32 sounds[kSounds];  // sound handles, 0 = none

private:
    void LoadIcons(const chr* table, Image*** out, int32* count);
    void LoadRecords(const chr* table);
    void LoadSounds();
};

// Made at start-up by the application; null before and after.
extern AbilityManager* g_abilityManager;

#endif

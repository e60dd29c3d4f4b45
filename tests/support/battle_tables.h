// Catalogues of the battle's members written in memory, in their loaders'
// read order, into an archive's files (MemoryResources::files or
// TempArchive::files, by name with extension).
#ifndef ZARKEL_TESTS_SUPPORT_BATTLE_TABLES_H
#define ZARKEL_TESTS_SUPPORT_BATTLE_TABLES_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/data_writer.h"

using ArchiveFiles = std::map<std::string, std::vector<uint8_t>>;

inline void AddTo(ArchiveFiles& files, const std::string& name, const DataWriter& w) {
    files[name + (w.Form() == DataForm::Text ? ".txt" : ".bin")] = w.Bytes();
}

// The six catalogues of the bullet manager: component rows (kind, data
// file), sound names and definitions (animator, movement, particle,
// processor, element state, power, max hits, fire slot, hit slot). By
// default one row of kind 0 in each family and no definition.
struct BulletCatalogues {
    std::vector<std::pair<int, std::string>> animators{{0, "-"}}, movements{{0, "-"}}, particles{{0, "-"}},
        processors{{0, "-"}};
    std::vector<std::string> sounds;
    std::vector<std::vector<int>> definitions;

    void WriteTo(ArchiveFiles& files) const {
        Family(files, "e-data/bullet_animate", animators);
        Family(files, "e-data/bullet_movement", movements);
        Family(files, "e-data/bullet_particle", particles);
        Family(files, "e-data/bullet_processor", processors);
        DataWriter s(DataForm::Text);
        s.U16(static_cast<uint16_t>(sounds.size()));
        for (auto& n : sounds) s.String(n);
        AddTo(files, "e-data/bullet_sound", s);
        DataWriter d(DataForm::Binary);
        d.U16(static_cast<uint16_t>(definitions.size()));
        for (auto& row : definitions) {
            for (size_t i = 0; i < row.size(); i++) {
                if (i < 7) {
                    d.U16(static_cast<uint16_t>(row[i]));
                } else {
                    d.S16(static_cast<int16_t>(row[i]));
                }
            }
        }
        AddTo(files, "e-data/bullet", d);
    }

private:
    static void Family(ArchiveFiles& files, const std::string& name,
                       const std::vector<std::pair<int, std::string>>& rows) {
        DataWriter w(DataForm::Text);
        w.U16(static_cast<uint16_t>(rows.size()));
        for (auto& r : rows) {
            w.U16(static_cast<uint16_t>(r.first));
            w.String(r.second);
        }
        AddTo(files, name, w);
    }
};

// One row of the "ability" table (name and description left empty, icon 0,
// no sound).
struct AbilityRow {
    int type, effectKind, p1, p2, p3, p4, cost, extra;
};

// The ability manager's tables under "e-data/": no icons, no sounds, the rows.
inline void WriteAbilityTables(ArchiveFiles& files, const std::vector<AbilityRow>& rows) {
    for (const char* name : {"e-data/ability_icon", "e-data/ability_disableicon", "e-data/ability_sound"}) {
        DataWriter empty(DataForm::Text);
        empty.U16(0);
        AddTo(files, name, empty);
    }
    DataWriter w(DataForm::Text);
    w.U16(static_cast<uint16_t>(rows.size()));
    for (const AbilityRow& r : rows) {
        w.String("");
        w.String("");
        w.U16(0);
        w.S16(-1);
        w.U16(static_cast<uint16_t>(r.type));
        for (int v : {r.effectKind, r.p1, r.p2, r.p3, r.p4, r.cost, r.extra}) w.S16(static_cast<int16_t>(v));
    }
    AddTo(files, "e-data/ability", w);
}

#endif

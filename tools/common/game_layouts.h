// The front ends' demo content, described once: the maker logo, the cursor
// shapes, the digit strips, the stage catalogue and the battle setup, as
// pictures and table layouts. The demo generator writes them; the loader tests
// read them back and compare with these descriptions.
#ifndef ZARKEL_TOOLS_GAME_LAYOUTS_H
#define ZARKEL_TOOLS_GAME_LAYOUTS_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/common/image_encoders.h"
#include "tools/common/table_layouts.h"

// One image file of the demo: archive name with extension, and its picture.
struct DemoPicture {
    std::string file;  // "5-digit/50number_big0.tga"
    Picture picture;
    std::vector<uint8_t> Encode() const;  // by the file's extension
};

Picture MakerLogoPicture();  // 800 x 600
std::vector<DemoPicture> FrontendPictures();

// One combatant of the demo battle setup, values in the file's order.
struct DemoCombatant {
    int team;
    std::string name;
    int32_t values[35];  // maxHp .. equipment[10] in "test_init" order
};
struct DemoBattleSetup {
    uint32_t first, second;
    int stageIndex;
    int firstCombatant;
    std::vector<DemoCombatant> combatants;
};
DemoBattleSetup DemoTestInit();
std::vector<TableValue> TestInitValues(const DemoBattleSetup& setup);

// The frame colour of the demo ability icons, by ability type (0..5).
uint32_t DemoAbilityTypeColour(int type);

// The avatar parameter records of the demo: one per combatant of the battle
// setup, then the launcher "Eskelind", then the computer opponents' own
// records (from kDemoOpponentRecord on).
constexpr int kDemoLauncherRecord = 4;
constexpr int kDemoOpponentRecord = 5;
std::vector<DemoCombatant> DemoAvatarRecords();

// A stage battle file: the places of the two combatants played by hand, the
// computer opponents (controller kind, avatar record, place), the victory
// fields and the objectives.
struct DemoPlace {
    int x, y, facesRight;
};
struct DemoOpponent {
    int aiKind;
    int record;
    DemoPlace place;
};
struct DemoObjective {
    int firstValue;
    std::vector<std::pair<int, int>> parts;  // {type, value}: 0 turn limit, 1 hp percent, 2 no skill
};
struct DemoStageBattle {
    std::string file;  // "9-stage/stage0_battle"
    int stage;
    DemoPlace pair[2];
    std::vector<DemoOpponent> opponents;
    int victoryMode, victoryValue;
    std::vector<DemoObjective> objectives;
};
std::vector<DemoStageBattle> DemoStageBattles();
std::vector<TableValue> StageBattleValues(const DemoStageBattle& battle);

struct DemoStage {
    std::string name;
    int unused;
    int index[5];  // into lists 2..6
    std::string extra;
};
struct DemoCatalogue {
    std::vector<std::string> list1Images;  // image names ("-" none)
    std::vector<std::string> list1Names;
    std::vector<std::string> lists[5];
    std::vector<DemoStage> stages;
};
DemoCatalogue DemoStageCatalogue();
std::vector<TableValue> StageCatalogueValues(const DemoCatalogue& catalogue);

struct DemoCursorFrame {
    std::string image;
    int dx, dy;
};
struct DemoCursorShape {
    std::string table;  // the name written in "e-data/cursor"; the table is table + "animate"
    std::vector<DemoCursorFrame> frames;
    std::vector<int> sequence;
};
std::vector<DemoCursorShape> DemoCursorShapes();
// The per-shape form: "e-data/cursor" and one table per shape.
std::vector<TableLayout> CursorLayouts(const std::vector<DemoCursorShape>& shapes);
// The compiled form "cursor": frames named (text), or embedded (binary) from
// the picture whose file is the frame's name plus an extension.
std::vector<TableValue> CompiledCursorValues(const std::vector<DemoCursorShape>& shapes,
                                             const std::vector<DemoPicture>& pictures);

// The front ends' tables as the demo holds them (text form only).
std::vector<TableLayout> FrontendTableLayouts();

#endif

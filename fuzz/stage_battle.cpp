// Fuzz target: the stage battle file on arbitrary bytes, in the text and the
// binary form, read by Engine::StartBattle for a setup without its own
// combatant list. The stage is small and in memory (a flat terrain, a
// one-tile background, empty catalogues) and an avatar database of two
// records stands by for the opponents. The battle then runs some frames and
// is released; no table may stay open.
#include <platform_testing_clock.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/memory_fixtures.h"
#include "game/avatars/avatar_database.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/battle_setup.h"
#include "game/data/game_data.h"
#include "game/data/image_manager.h"
#include "library/error.h"
#include "library/random_generator.h"
#include "tools/zarkel_demo/demo_terrain.h"

namespace {

const char kCatalogue[] =
    "0 1 b 1 t 1 w 1 s 1 f\n"
    "1 ^Fixture^ 0 0 0 0 0 0 -";
// Two opponent records: name, text, two images and a tiled picture (none),
// then hp, mana, regen, kind, attack, defence, move, delay, 5 resistances,
// climb, aim, 3 skills, 6 items, 11 equipment ids.
const char kRecord[] =
    " ^Foe^ ^-^ - - - 500 50 5 0 80 80 100 100 0 0 0 0 0 60 30 -1 -1 -1 -1 -1 -1 -1 -1 -1"
    " 0 0 0 0 0 0 0 0 0 0 0";

std::map<std::string, std::vector<uint8_t>> Stage() {
    MemoryArchive a;
    a.Put("9-stage/stage.txt", kCatalogue);
    demo_terrain::TerrainFile t;
    t.worldWidth = 200;
    t.worldHeight = 150;
    for (int i = 0; i < 8; ++i) t.startX[i] = 20 + 20 * i, t.startY[i] = 10;
    t.Resize(200, 150);
    for (int y = 100; y < 150; ++y)
        for (int x = 0; x < 200; ++x) t.argb[static_cast<size_t>(y) * 200 + x] = 0xFF806040u;
    a.entries["t.bin"] = demo_terrain::WriteTerrainFile(t);
    demo_terrain::BackgroundFile back;
    back.width = back.height = 1;
    back.pictures = {{0xFF000000u}};
    back.steps = {{0}};
    a.entries["b.bin"] = demo_terrain::WriteBackgroundFile(back);
    a.Put("w.txt", "0 0");
    a.Put("s.txt", "0 0 0 0 0 0 0");
    for (const char* name :
         {"e-data/bullet_animate", "e-data/bullet_movement", "e-data/bullet_particle", "e-data/bullet_processor",
          "e-data/bullet_sound", "e-data/bullet", "e-data/effect", "e-data/obstacle", "e-data/pillar_tornado",
          "e-data/pillar_thunder", "e-data/pillar_force"})
        a.Put(std::string(name) + ".txt", "0");
    a.Put("e-data/avatar_params.txt", std::string("2") + kRecord + kRecord);
    return a.entries;
}

void Combatant(CombatantSetup& s, int team) {
    std::memset(&s, 0, sizeof s);
    std::strcpy(s.profile.name, "Player");
    s.profile.team = team;
    s.profile.maxHp = 1000;
    s.profile.maxMana = 100;
    s.profile.attack = s.profile.defence = 100;
    s.profile.climbAngle = 60;
    for (int32& id : s.profile.skills) id = -1;
    for (int32& id : s.profile.items) id = -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static const std::map<std::string, std::vector<uint8_t>> stage = Stage();
    ImageManager* images = SharedImageManager();
    PlatformTestingSetVirtualClock(TRUE);
    LcgRandomGenerator looks;
    g_random = &looks;
    for (const char* name : {"f.txt", "f.bin"}) {
        MemoryArchive archive;
        archive.entries = stage;
        archive.entries[name].assign(data, data + size);
        g_resourceManager = &archive;
        {
            GameData game;
            AvatarDatabase avatars;
            game.Load();
            avatars.LoadParams("e-data/avatar_params");
            if (avatars.GetParamCount() != 2) abort();
            g_gameData = &game;
            g_avatarDatabase = &avatars;
            BattleSetup setup;
            std::memset(&setup, 0, sizeof setup);
            setup.count = 2;
            Combatant(setup.combatants[0], 0);
            Combatant(setup.combatants[1], 0);
            Engine engine;
            g_engine = &engine;
            try {
                engine.StartBattle(&setup);
                if (engine.objectiveCount < 0 || engine.objectiveCount > Engine::kMaxObjectives) abort();
                for (int frame = 0; frame < 30; ++frame) engine.Update(frame % 3 - 1, 0, frame % 7 == 0);
            } catch (const Error&) {
            }
            engine.Release();
            g_engine = nullptr;
            g_avatarDatabase = nullptr;
            g_gameData = nullptr;
            avatars.Release();
        }
        for (int group = 0; group < 8; ++group) images->ClearGroup(group);
        if (archive.open != 0) abort();
        g_resourceManager = nullptr;
    }
    g_random = nullptr;
    return 0;
}

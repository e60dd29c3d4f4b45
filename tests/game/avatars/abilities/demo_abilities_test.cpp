// The demo archive's abilities: the catalogue loads whole, covers every type,
// effect kind and parameter, and its images and sounds are stored.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>

#include "game/avatars/ability_manager.h"
#include "library/resource_manager.h"
#include "support/fake_images.h"

namespace {

// Opens the demo archive and loads the ability catalogue from it before each test. Loading goes
// through the global resource manager, so the fixture puts its own archive there for the length of
// a test and restores the earlier one afterwards.
class DemoAbilities : public testing::Test {
protected:
    void SetUp() override {
        // The archive has to be open and installed as the global before Load runs, since Load is
        // given no archive to read from.
        archive = std::make_unique<ArchiveResourceManager>((std::string(ZARKEL_DEMO_DIR) + "/data").c_str());
        archive->Open();
        previous = g_resourceManager;
        g_resourceManager = archive.get();
        manager.Load();
    }
    void TearDown() override {
        // Release comes first, while the archive is still the installed resource manager; the
        // archive itself is destroyed later, with the fixture.
        manager.Release();
        g_resourceManager = previous;
    }
    std::unique_ptr<ArchiveResourceManager> archive;
    ResourceManager* previous = nullptr;
    FakeImageSource images;
    AbilityManager manager;
};

TEST_F(DemoAbilities, EveryTypeKindAndParameterIsThere) {
    ASSERT_GT(manager.recordCount, 0);
    std::set<int> types, kinds, avatarParameters, teamParameters;
    for (int id = 0; id < manager.recordCount; id++) {
        const AbilityRecord& a = manager.records[id];
        types.insert(a.type);
        kinds.insert(a.effectKind);
        // The meaning of p1 depends on the effect kind: for kinds 1 and 2 it selects a parameter,
        // while for kind 0 it is a bullet id, collected further down.
        if (a.effectKind == 1) avatarParameters.insert(a.p1);
        if (a.effectKind == 2) teamParameters.insert(a.p1);
        EXPECT_NE(manager.GetIcon(id), nullptr) << id;
        EXPECT_NE(manager.GetDisabledIcon(id), nullptr) << id;
        // Just an upper bound: a negative sound number passes, being the way a record says it has
        // no sound.
        EXPECT_LT(a.sound, AbilityManager::kSounds) << id;
    }
    EXPECT_EQ(types, (std::set<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(avatarParameters, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(teamParameters, (std::set<int>{0, 1, 12}));
    // Shots name real bullet definitions (the demo has rows 0-11), each one.
    std::set<int> bullets;
    for (int id = 0; id < manager.recordCount; id++)
        if (manager.records[id].effectKind == 0) bullets.insert(manager.records[id].p1);
    EXPECT_EQ(bullets, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(DemoAbilities, NamedIconsAndSoundsAreStored) {
    ASSERT_FALSE(images.loads.empty());
    for (const std::string& load : images.loads) {
        // A recorded load such as "image icon/on0 0 1" splits into kind, name, pixel format and
        // image group.
        std::istringstream words(load);
        std::string kind, name, format, group;
        words >> kind >> name >> format >> group;
        bool stored = false;
        // The name carries no extension, so one stored file under one of the three is enough.
        for (const char* ext : {".psd", ".tga", ".bmp"}) stored |= archive->Exists((name + ext).c_str());
        EXPECT_TRUE(stored) << name;
        EXPECT_EQ(format, "0");
        EXPECT_EQ(group, "1");
    }
    for (int i = 0; i < AbilityManager::kSounds; i++) {
        std::string name = "c-ability/sound" + std::to_string(i) + ".wav";
        EXPECT_TRUE(archive->Exists(name.c_str())) << name;
    }
}

// The ids offered for the demo battle's combatants: slot 0 a shot, no
// regenerating item, regenerating skills only in slots 1 and 2.
TEST_F(DemoAbilities, SlotIdsForTheDemoCombatantsFit) {
    const int skills[4][3] = {{0, 2, 4}, {26, 3, 8}, {0, 6, 18}, {0, 21, 5}};
    const int items[2][6] = {{22, 17, 24, 19, 11, 28}, {23, 25, 10, 9, 27, 30}};
    for (const auto& s : skills) {
        EXPECT_EQ(manager.GetType(s[0]), kAbilityShot);
        // An unknown id costs 0 as well, so it is the type check above that proves the record
        // exists.
        EXPECT_EQ(manager.GetCost(s[0]), 0);
        for (int slot = 1; slot < 3; slot++) EXPECT_GE(manager.GetType(s[slot]), 0) << s[slot];
    }
    for (const auto& list : items)
        for (int id : list) {
            // A negative id stands for an empty slot and is passed over.
            if (id < 0) continue;
            EXPECT_GE(manager.GetType(id), 0) << id;
            EXPECT_NE(manager.GetType(id), kAbilityRegenerate) << id;
        }
}

}  // namespace

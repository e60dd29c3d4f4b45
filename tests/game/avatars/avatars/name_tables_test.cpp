// The name tables shared by the avatar tables: slot names, weapon
// categories, pose names and frame names.
#include <gtest/gtest.h>

#include <string>

#include "game/avatars/avatar_sprite.h"

namespace {

// Matching is on the whole string and its case: "Weapon" and "weapon " with a trailing blank both
// miss. The real slots are 0 to 7, so 8, one past the last, is the answer for an unknown, empty or
// null name.
TEST(AvatarNames, EquipSlotIndexIsExact) {
    const std::pair<const char*, int> cases[] = {
        {"headgear", 0}, {"middle_headgear", 1}, {"face", 2}, {"hair", 3},    {"cloth", 4}, {"option", 5},
        {"weapon", 6},   {"und", 7},             {"Weapon", 8}, {"weapon ", 8}, {"", 8},     {nullptr, 8},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, EquipSlotIndex(c.first)) << (c.first ? c.first : "null");
}

// Ids 0 to 5 share category 0 and 6 and 7 share category 1, while 8, 9 and 10 have one each. No id
// tried here gives category 4.
TEST(AvatarNames, WeaponCategoryByWeaponId) {
    const int expected[] = {0, 0, 0, 0, 0, 0, 1, 1, 2, 3, 5, 6};
    for (int id = 0; id <= 11; ++id) EXPECT_EQ(expected[id], WeaponCategory(id)) << id;
    // Ids outside the known range on either side also fall to 6, so a lookup must check its bounds
    // first.
    EXPECT_EQ(6, WeaponCategory(-1));
    EXPECT_EQ(6, WeaponCategory(1 << 30));
}

TEST(AvatarNames, PoseIdsFollowTheTable) {
    const std::pair<const char*, int> cases[] = {
        {"launcher_attack01_1", 0}, {"throw_attack01", 36},      {"wand_attack02_6", 53},
        {"staff_acting_normal06", 95}, {"launcher_jump", 186},   {"staff_jump", 190},
        {"staff_stand03", 235},     {"graveyard", 236},          {"x", 237},
        {"wand_stand01", 237},      {"", 237},                   {nullptr, 237},
    };
    for (const auto& c : cases) EXPECT_EQ(c.second, PoseIdByName(c.first)) << (c.first ? c.first : "null");
    // Every name maps back to its own id.
    for (int id = 0; id <= 236; ++id) EXPECT_EQ(id, PoseIdByName(PoseName(id))) << id;
    // One past the last id gives null, which PoseIdByName turns back into 237.
    EXPECT_EQ(nullptr, PoseName(237));
}

// The last four characters are read as two pairs: "x1203" gives row 12, column 3, and in "9a07"
// the row stops at the letter, giving 9. Names shorter than four characters are refused.
TEST(AvatarNames, FrameNamesEndInRowAndColumn) {
    struct Case {
        const char* name;
        int result, row, column;
    } cases[] = {
        {"-", 0, -1, -1},          {"0-avatar/hair_0102", 1, 1, 2}, {"x1203", 1, 12, 3},
        {"0000", 1, 0, 0},         {"abc", 0, -1, -1},              {"", 0, -1, -1},
        {"name_9a07", 1, 9, 7},
    };
    for (const Case& c : cases) {
        // Reset for each case, so that a refused name cannot pass or fail on numbers left by the
        // previous one.
        int row = -1, column = -1;
        EXPECT_EQ(c.result, ParseFrameName(c.name, &row, &column)) << c.name;
        EXPECT_EQ(c.row, row) << c.name;
        EXPECT_EQ(c.column, column) << c.name;
    }
}

}  // namespace

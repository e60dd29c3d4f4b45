// The game's bindings of the ability and item operations on a real avatar.
#include <gtest/gtest.h>

#include "game/ability_bindings.h"

namespace {

TEST(AbilityBindingsTest, ReachTheAvatar) {
    AbilityBindings<EngineMembers> bindings;
    Avatar avatar;
    avatar.profile.maxHp = 300;
    avatar.hp = 100;
    avatar.mana = 40;
    // Each slot gets its own value, so clearing the wrong one would show.
    for (int k = 0; k < AvatarProfile::kItems; k++) avatar.profile.items[k] = 10 + k;
    Avatar* a = &avatar;

    bindings.AvatarClearItem(a, 2);
    bindings.AvatarClearItem(a, 6);  // beyond the slots: nothing
    bindings.AvatarClearItem(a, -1);
    EXPECT_EQ(avatar.profile.items[1], 11);
    EXPECT_EQ(avatar.profile.items[2], -1);
    EXPECT_EQ(avatar.profile.items[5], 15);

    // 100 + 150 = 250 stays below the maximum of 300, so the cap plays no part here.
    bindings.AvatarRestoreHp(a, 150);
    EXPECT_EQ(avatar.hp, 250);
    bindings.AvatarSpendMana(a, 15);
    EXPECT_EQ(avatar.mana, 25);
    bindings.AvatarSetBuff(a, 1, 11, 4);
    EXPECT_EQ(avatar.buffAmounts[1], 11);
    EXPECT_EQ(avatar.buffTurns[1], 4);
    // With a null list the search has to answer null.
    EXPECT_EQ(bindings.AvatarListFindAlly(nullptr, a), nullptr);
}

}  // namespace

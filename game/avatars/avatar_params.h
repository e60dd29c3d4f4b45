// One playable avatar kind from "e-data/avatar_params": the profile and the
// equipment a combatant setup is built from, with a text and pictures that
// travel with the record (image group 1; the battle does not draw them).
#ifndef ZARKEL_GAME_AVATARS_AVATAR_PARAMS_H
#define ZARKEL_GAME_AVATARS_AVATAR_PARAMS_H

#include "game/data/battle_setup.h"
#include "library/text.h"
#include "library/types.h"

class Image;
class TiledImage;

struct AvatarParams {
    // The reserved value and the team are not in the table: both stay 0.
    AvatarProfile profile;
    int32 equipment[CombatantSetup::kEquipment];
    String text;
    Image* image0 = nullptr;
    Image* image1 = nullptr;
    TiledImage* tiledImage = nullptr;
};

#endif

// The terrain's default view of the battle: the Engine's avatar list for the
// minimap dots, and the Engine's effect
// manager for the debris of a blast. Both read g_engine at each call and see
// nothing while no battle runs.
#ifndef ZARKEL_GAME_TERRAIN_BATTLE_H
#define ZARKEL_GAME_TERRAIN_BATTLE_H

#include "game/terrain.h"

TerrainAvatarView* BattleAvatarView();
TerrainEffectSink* BattleEffectSink();

#endif

// What the bullets ask of the pillars and obstacles, bound to the battle's
// PillarManager and ObstacleManager (through g_engine; nothing without a
// battle). Mixed into the game's bullet-world binding:
// `class GameBulletWorld : public PillarBulletBindings<BulletWorld>`.
#ifndef ZARKEL_GAME_PILLAR_BULLET_BINDINGS_H
#define ZARKEL_GAME_PILLAR_BULLET_BINDINGS_H

#include "game/bullet_world.h"
#include "game/engine.h"
#include "game/obstacle.h"
#include "game/pillar.h"

template <class Base>
class PillarBulletBindings : public Base {
public:
    void ApplyPillars(int x0, int y0, int x1, int y1, Bullet* bullet) override {
        if (g_engine && g_engine->pillars) g_engine->pillars->ApplyToBullet(x0, y0, x1, y1, bullet);
    }
    void SpawnPillar(int row, int x, int width, int turns) override {
        if (g_engine && g_engine->pillars) g_engine->pillars->Spawn(row, x, width, turns);
    }
    void CreateObstacle(int row, int x, int y) override {
        if (g_engine && g_engine->obstacles) g_engine->obstacles->Create(row, x, y);
    }
};

#endif

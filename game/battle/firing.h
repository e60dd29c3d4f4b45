// The rules of a shot: turning to the aim, storing the shot for repeated
// attacks, the volley or the spread shot, and the bullet each shot makes in
// the battle's BulletManager. Angles in whole degrees; power in 1/8 pixels
// per frame. Main thread only.
#ifndef ZARKEL_GAME_BATTLE_FIRING_H
#define ZARKEL_GAME_BATTLE_FIRING_H

#include "game/base/angle.h"

class Avatar;
class Engine;

class Firing {
public:
    explicit Firing(Engine& engine) : engine(engine) {}

    // The queue's front shoots at `power` along the absolute `angle`; the
    // turn state becomes ShotInProgress. Nothing without a front avatar.
    void Fire(int power, Angle angle, int delay);
    // One shot of the current volley from (x, y) world pixels, turned by one
    // draw of the battle generator within the spread. The draw is made even
    // with no shooter.
    void FireSpread(Avatar* shooter, int x, int y);

private:
    Engine& engine;
};

#endif

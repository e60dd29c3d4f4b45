/*
 * Makes the effects that need no table data: both factories' Load does nothing and Create ignores
 * its parameters.
 */
#include "game/effects/effect_simple.h"

#include "library/graphics.h"

Effect* NullEffectFactory::Create(const EffectParams*) {
    Load();
    return new NullEffect();
}

void InertEffect::Draw(Graphics* g) {
    if (g->AcquireGraphics2D() != nullptr) g->UnacquireGraphics2D();
}

Effect* InertEffectFactory::Create(const EffectParams*) {
    Load();
    return new InertEffect();
}

/*
 * Runs one shot from its launch to the end of its trail. Update advances the animator and the
 * movement while hits remain, then the particles, and hands a reported hit to the processor. The
 * range check shared by IsAlive and IsFlying decides when the shot is lost. A pillar can swap the
 * movement in mid-flight, with the original kept aside until RestoreMovement brings it back.
 */
#include "game/bullets/bullet.h"

#include "game/ai/ai.h"
#include "game/avatars/avatar.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/sound_manager_ex.h"

HitRecord Bullet::GetHitRecord() const { return {owner, elementState, power}; }

Bullet::Bullet(BulletAnimator* animator, BulletMovement* movement, BulletParticle* trail, BulletProcessor* processor,
               Avatar* owner, int elementState, int power, int maxHits, int fireSoundId, int hitSoundId)
    : animator(animator),
      movement(movement),
      processor(processor),
      stashedMovement(nullptr),
      trailParticles(new BulletParticle*[kMaxParticles]()),
      effectParticles(new BulletParticle*[kMaxParticles]()),
      owner(owner),
      elementState(elementState),
      power(power),
      hitKind(kHitNone),
      trailCount(0),
      effectCount(0),
      hits(0),
      maxHits(maxHits),
      fireSoundId(fireSoundId),
      hitSoundId(hitSoundId) {
    // Slot 0 is counted even when trail is null, so the loops over the particles test each
    // pointer.
    trailParticles[0] = trail;
    trailCount = 1;
    if (fireSoundId >= 0 && g_soundManager) g_soundManager->PlaySound(fireSoundId);
}

// A bullet may end while a replacement movement is installed, so both movements are deleted;
// without one the stash is null and its delete does nothing. The owner is left alone.
Bullet::~Bullet() {
    delete animator;
    delete movement;
    delete processor;
    delete stashedMovement;
    for (int i = 0; i < trailCount; i++) delete trailParticles[i];
    delete[] trailParticles;
    for (int i = 0; i < effectCount; i++) delete effectParticles[i];
    delete[] effectParticles;
}

void Bullet::Update() {
    int hit = 0;
    if (hits < maxHits) {
        animator->Advance();
        hit = movement->Update(this);
    }
    // Particles go on after the last hit, which lets the trail fade while the bullet stands still.
    for (int i = 0; i < trailCount; i++) {
        if (trailParticles[i]) trailParticles[i]->Update(this);
    }
    for (int i = 0; i < effectCount; i++) {
        if (effectParticles[i]) effectParticles[i]->Update(this);
    }
    if (hit != 0) {
        // Counted before Process, because the explosion picks its reach from hits being 1, 2 or
        // more.
        hits++;
        processor->Process(this);
    } else if (owner && owner->HasController()) {
        owner->controller->OnShotFlying();
    }
}

static bool InFlightRange(Bullet* b) {
    if (b->hits >= b->maxHits) return false;
    if (!b->movement->HasVerticalPull() && g_engine) {
        // Without pull a level shot never leaves the vertical range: it is
        // lost once it flies away beyond either side.
        int64 px = b->movement->x / 256, right = static_cast<int64>(g_engine->worldWidth) + Bullet::kSideMargin;
        // The velocity test keeps a shot that is outside but heading back. In a world 1000 pixels
        // wide, one flying right is dropped from pixel 1065 on.
        if ((px < -Bullet::kSideMargin && b->movement->vx < 0) || (px > right && b->movement->vx > 0)) return false;
    }
    int py = b->movement->y / 256;
    int worldHeight = g_engine ? g_engine->worldHeight : 0;
    return py >= Bullet::kTopLimit && static_cast<int64>(py) <= static_cast<int64>(worldHeight) + Bullet::kBottomMargin;
}

// An active trail particle keeps even a spent bullet alive; effect particles have no say.
bool Bullet::IsAlive() {
    for (int i = 0; i < trailCount; i++) {
        if (trailParticles[i] && trailParticles[i]->IsActive()) return true;
    }
    return InFlightRange(this);
}

bool Bullet::IsFlying() {
    if (stashedMovement != nullptr) return false;
    return InFlightRange(this);
}

void Bullet::Draw(Graphics* target) {
    for (int i = 0; i < trailCount; i++) {
        if (trailParticles[i]) trailParticles[i]->Draw(target);
    }
    for (int i = 0; i < effectCount; i++) {
        if (effectParticles[i]) effectParticles[i]->Draw(target);
    }
    // Drawn last, so the sprite lies over its own particles.
    if (hits < maxHits && movement->IsVisible()) animator->Draw(target, this);
}

// Takes ownership of m, which must already carry its position and velocity, as nothing is copied
// here. A second replacement deletes the first one and leaves the original in the stash.
void Bullet::ReplaceMovement(BulletMovement* m) {
    if (stashedMovement == nullptr) {
        stashedMovement = movement;
    } else {
        delete movement;
    }
    movement = m;
}

void Bullet::RestoreMovement() {
    if (stashedMovement == nullptr) return;
    // The original resumes where the replacement ended; without these copies the bullet would jump
    // back to where it was stashed.
    stashedMovement->x = movement->x;
    stashedMovement->y = movement->y;
    stashedMovement->vx = movement->vx;
    stashedMovement->vy = movement->vy;
    delete movement;
    movement = stashedMovement;
    stashedMovement = nullptr;
}

bool Bullet::AddTrailParticle(BulletParticle* p) {
    if (trailCount >= kMaxParticles) return false;
    trailParticles[trailCount++] = p;
    return true;
}

bool Bullet::AddEffectParticle(BulletParticle* p) {
    if (effectCount >= kMaxParticles) return false;
    effectParticles[effectCount++] = p;
    return true;
}

/*
 * Carries out what a shot does where it lands for the mark, teleport, ability and fan kinds, and
 * loads the data that drives them. A factory reads its file once and keeps the lists; the
 * processors it makes copy the pointers to those lists, so the factory must outlive them. On a
 * hit, Process takes the hit point from HitOf, then plays sound and effects and changes the owner,
 * the avatars nearby or the bullets through g_engine. A missing engine or owner skips the step
 * that needs it.
 */
#include "game/bullets/bullet_processors_other.h"

#include <cstdlib>

#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/fix_math.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/bullets/bullet_animators.h"
#include "game/bullets/bullet_hit.h"
#include "game/bullets/bullet_manager.h"
#include "game/data/data_reader.h"
#include "game/data/sound_manager_ex.h"
#include "game/effects/effect_manager.h"
#include "game/world/terrain.h"

using namespace BulletHit;

namespace {

AvatarList* Avatars() { return g_engine ? g_engine->avatars : nullptr; }

// The hit point set back 16 pixels against the shot's direction.
void JumpToHit(Avatar* owner, const HitPoint& h) {
    // Turning by 180 gives the way back along the shot. Cos and NegSin are scaled by 65536: at b =
    // 180 the cosine is -65536, and the x offset is -65536 * 16 / 65536 = -16 pixels.
    int b = FixMath::Atan2(h.vx, h.vy) + 180;
    if (b > 360) b -= 360;
    owner->SetPosition(h.px + FixMath::Cos(b) * TeleportProcessor::kSetBack / 65536,
                       h.py + FixMath::NegSin(b) * TeleportProcessor::kSetBack / 65536);
}

// Where the owner stood before anything moved, and its team.
struct SwapContext {
    int32 team, x, y;
};

// The search may also reach the owner when it stands near the hit. It is on its own team, so it is
// put back at its old place, and the JumpToHit that follows still moves it.
void SwapCallback(Avatar* avatar, int, const void* user) {
    const SwapContext* c = static_cast<const SwapContext*>(user);
    if (avatar->profile.team == c->team) avatar->SetPosition(c->x, c->y);
}

}  // namespace

// --- kind 4: mark ------------------------------------------------------------------

void MarkProcessor::Process(Bullet* bullet) {
    HitPoint h = HitOf(bullet);
    HitSound(bullet);
    Effects(h, effectCount, effectIds);
    // Sound and effects have played by now, so a shot without an owner still shows its hit.
    if (bullet->owner == nullptr) return;
    bullet->owner->markX = h.px;
    bullet->owner->markY = h.py;
}

// --- kind 6: teleport ---------------------------------------------------------------

void TeleportProcessor::Process(Bullet* bullet) {
    HitPoint h = HitOf(bullet);
    Avatar* owner = bullet->owner;
    HitSound(bullet);
    if (owner == nullptr) return;  // nobody to move
    // Read before anything moves.
    SwapContext context = {owner->profile.team, owner->x, owner->y};
    // Played before the mode test, so a swap that hit no avatar still shows its departure effects.
    Effects(context.x + departureDx, context.y + departureDy, 0, 0, departureCount, departureIds);
    // A swap needs an avatar hit; without one the owner stays.
    if (mode != 0 && bullet->hitKind != kHitAvatar) return;
    Effects(h.px + arrivalDx, h.py + arrivalDy, 0, 0, arrivalCount, arrivalIds);
    if (mode != 0) {
        if (AvatarList* avatars = Avatars()) {
            // The context holds the owner's old place, so several team-mates within reach all land
            // on that one spot.
            avatars->ForEachHit(h.px, h.py, kSwapReach, kSwapReach, SwapCallback, &context);
        }
    }
    // A swap ends here too, so the owner stands 16 pixels short of the hit and not exactly where
    // the team-mate was.
    JumpToHit(owner, h);
}

// --- kind 7: ability ----------------------------------------------------------------

void AbilityProcessor::Process(Bullet* bullet) {
    HitPoint h = HitOf(bullet);
    // The blast uses the same reach as the abilities and comes first, so they act on what it
    // leaves.
    if (blast != 0) Blast(bullet, h, rx, ry);
    HitSound(bullet);
    Effects(h, effectCount, effectIds);
    AvatarList* avatars = Avatars();
    if (avatars == nullptr) return;
    for (int i = 0; i < abilityCount; i++) avatars->ApplyAbilityInArea(h.px, h.py, rx, ry, abilityIds[i]);
}

// --- kind 11: fan -------------------------------------------------------------------

void FanProcessor::Process(Bullet* bullet) {
    HitPoint h = HitOf(bullet);
    HitSound(bullet);
    Effects(h, effectCount, effectIds);
    // On the ground the fan follows its slope; in the air it opens upwards.
    int baseY = h.py, a0 = 0;
    Terrain* terrain = g_engine ? g_engine->terrain : nullptr;
    int surface = 0;
    // The difference is taken in 64 bits so that it cannot overflow. For a hit at y 300, a surface
    // from 298 to 302 counts as ground; otherwise the hit's own y and angle 0 stay.
    if (terrain && terrain->FindSurface(h.px, h.py, &surface) == 2 &&
        std::abs(static_cast<int64>(h.py) - surface) <= kSurfaceSlack) {
        baseY = surface;
        a0 = terrain->GetSlopeAngle(h.px, surface);
    }
    BulletManager* manager = g_engine ? g_engine->bullets : nullptr;
    if (manager == nullptr) return;
    // Dividing by childCount + 1 keeps the children off both ends of the half circle: 3 children
    // give a step of 45 and angles a0 + 45, a0 + 90 and a0 + 135. An empty list gives a step of
    // 180 and no child.
    int step = 180 / (childCount + 1);
    for (int i = 0; i < childCount; i++) {
        int a = a0 + (i + 1) * step;
        int cos = FixMath::Cos(a), negSin = FixMath::NegSin(a);
        // One cosine serves two units: 65536 * 4 / 65536 starts the child 4 pixels out, and 65536
        // * 4 / 256 = 1024 is 4 pixels per frame in 1/256 pixel.
        manager->CreateBullet(bullet->owner, childDefinitions[i], h.px + cos * kSpeed / 65536,
                              baseY + negSin * kSpeed / 65536, cos * kSpeed / 256, negSin * kSpeed / 256);
    }
}

// --- factories ------------------------------------------------------------------------

MarkProcessorFactory::~MarkProcessorFactory() { FreeList(&effects); }

// The list is moved to the factory after the read has succeeded, so a refused file leaves ids null
// and does not count as loaded.
void MarkProcessorFactory::Load() {
    if (effects.ids != nullptr) return;
    BulletTable r(fileName.Text());
    PendingList list;
    list.Read(r.Get());
    list.MoveTo(&effects);
}

BulletProcessor* MarkProcessorFactory::Create() {
    Load();
    return new MarkProcessor(&effects);
}

TeleportProcessorFactory::~TeleportProcessorFactory() {
    FreeList(&departure);
    FreeList(&arrival);
}

// The departure list doubles as the loaded mark, so nothing is stored until the arrival part has
// been read as well.
void TeleportProcessorFactory::Load() {
    if (departure.ids != nullptr) return;
    BulletTable r(fileName.Text());
    int32 m = r->ReadS16();
    int32 ddx = r->ReadS16();
    int32 ddy = r->ReadS16();
    PendingList d;
    d.Read(r.Get());
    int32 adx = r->ReadS16();
    int32 ady = r->ReadS16();
    PendingList a;
    a.Read(r.Get());
    mode = m;
    departureDx = ddx;
    departureDy = ddy;
    arrivalDx = adx;
    arrivalDy = ady;
    d.MoveTo(&departure);
    a.MoveTo(&arrival);
}

BulletProcessor* TeleportProcessorFactory::Create() {
    Load();
    return new TeleportProcessor(mode, departureDx, departureDy, &departure, arrivalDx, arrivalDy, &arrival);
}

AbilityProcessorFactory::~AbilityProcessorFactory() {
    FreeList(&abilities);
    FreeList(&effects);
}

// Here the ability list is the loaded mark; both lists are read before either is stored.
void AbilityProcessorFactory::Load() {
    if (abilities.ids != nullptr) return;
    BulletTable r(fileName.Text());
    int32 x = r->ReadU16();
    int32 y = r->ReadU16();
    int32 flag = r->ReadU16();
    PendingList ids, fx;
    ids.Read(r.Get());
    fx.Read(r.Get());
    rx = x;
    ry = y;
    blast = flag;
    ids.MoveTo(&abilities);
    fx.MoveTo(&effects);
}

BulletProcessor* AbilityProcessorFactory::Create() {
    Load();
    return new AbilityProcessor(rx, ry, blast, &abilities, &effects);
}

FanProcessorFactory::~FanProcessorFactory() {
    FreeList(&children);
    FreeList(&effects);
}

void FanProcessorFactory::Load() {
    if (children.ids != nullptr) return;
    BulletTable r(fileName.Text());
    PendingList c, fx;
    c.Read(r.Get());
    fx.Read(r.Get());
    c.MoveTo(&children);
    fx.MoveTo(&effects);
}

BulletProcessor* FanProcessorFactory::Create() {
    Load();
    return new FanProcessor(&children, &effects);
}

// ReadU16 cannot give -1, so it marks a value as not read. The counts must stay within kMaxValues
// and kMaxLists, the sizes of the arrays Load fills.
InertProcessorFactory::InertProcessorFactory(const chr* file, int valueCount, int listCount, int keyValue)
    : valueCount(valueCount), listCount(listCount), keyValue(keyValue), fileName(file) {
    for (int32& v : values) v = -1;
}

InertProcessorFactory::~InertProcessorFactory() {
    for (BulletIdList& l : lists) FreeList(&l);
}

// With at least one list the first list's pointer decides and keyValue is not looked at; the key
// value counts when there are no lists.
bool InertProcessorFactory::IsLoaded() const {
    if (listCount > 0) return lists[0].ids != nullptr;
    return keyValue >= 0 && values[keyValue] != -1;
}

void InertProcessorFactory::Load() {
    if (IsLoaded()) return;
    BulletTable r(fileName.Text());
    int32 read[kMaxValues];
    for (int i = 0; i < valueCount; i++) read[i] = r->ReadU16();
    PendingList pending[kMaxLists];
    for (int i = 0; i < listCount; i++) pending[i].Read(r.Get());
    for (int i = 0; i < valueCount; i++) values[i] = read[i];
    for (int i = 0; i < listCount; i++) pending[i].MoveTo(&lists[i]);
}

// The file is still loaded, so a bad one is reported here although the processor makes no use of
// it.
BulletProcessor* InertProcessorFactory::Create() {
    Load();
    return new NullProcessor();
}

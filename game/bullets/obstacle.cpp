/*
 * Runs obstacles that last a number of turns: a cluster of sprites and a burst of fragments that
 * apply an ability to avatars, and a single sprite that pushes them. ObstacleManager reads a
 * catalogue into factories, and its Create asks one of them for an obstacle. TurnStep lowers the
 * turn count and raises two flags, busy and apply; the next Update uses up apply, and busy is
 * cleared once the fade, drift or flight is over. Obstacles keep pointers into their factory's
 * animation, so the factory must outlive them.
 */
#include "game/bullets/obstacle.h"

#include "game/avatars/ability_manager.h"
#include "game/avatars/avatar.h"
#include "game/avatars/avatar_list.h"
#include "game/base/fix_math.h"
#include "game/base/globals.h"
#include "game/base/owned_array.h"
#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "game/world/terrain.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/random_generator.h"

static const chr kErrorFile[] = "obstacle";

namespace {

constexpr int kImageGroup = 6;
constexpr uint32 kClearWhite = 0x00FFFFFFu;  // colour of a faded-out obstacle
constexpr uint32 kFragmentColour = 0xBBFFFFFFu;
// Fragment velocities use the same unit, so this adds half a pixel per frame in each frame.
constexpr int32 kFragmentGravity = 4096;  // 1/8192 pixel per frame, per frame
constexpr int32 kFragmentLift = 24;       // fragments start this far above the spawn point
constexpr int kAvatarBodyLift = 24;       // body centre above an avatar's feet

// delete[] accepts null, so an animation that was read in part or not at all can be freed too; the
// reset then drops the old pointers.
void FreeAnimation(ObstacleAnimation* a) {
    delete[] a->frames;
    delete[] a->sequence;
    delete[] a->params;
    *a = ObstacleAnimation();
}

// Frames, sequence and parameters of one animation. The stepping divides by
// L / F and looks the sequence's entries up among the frames, so F >= 1,
// L >= F and every entry below F are required.
void ReadAnimation(DataReader* reader, const chr* table, ObstacleAnimation* a) {
    *a = ObstacleAnimation();
    // The reset above does not free old arrays, so a caller must do that first. Each array is
    // stored in *a as soon as it exists, so after a throw the caller's FreeAnimation finds it.
    int frames = reader->ReadU16();
    if (frames < 1) ZK_THROW_INVALID_DATA(table);
    // Three values per frame: image, x offset and y offset. Testing before the allocation makes a
    // short file with a large count fail here.
    reader->RequireValues(static_cast<uint64>(frames) * 3);
    a->frames = new ObstacleFrame[frames]();
    a->frameCount = frames;
    for (int i = 0; i < frames; i++) {
        a->frames[i].image = reader->ReadImage(kImageGroup, -1);
        a->frames[i].offsetX = reader->ReadS16();
        a->frames[i].offsetY = reader->ReadS16();
    }
    int length = reader->ReadU16();
    if (length < frames) ZK_THROW_INVALID_DATA(table);
    reader->RequireValues(static_cast<uint64>(length));
    a->sequence = new int32[length];
    a->sequenceLength = length;
    for (int i = 0; i < length; i++) {
        a->sequence[i] = reader->ReadU16();
        if (a->sequence[i] >= frames) ZK_THROW_INVALID_DATA(table);
    }
    int params = reader->ReadU16();
    reader->RequireValues(static_cast<uint64>(params));
    a->params = new int32[params > 0 ? params : 1]();
    a->paramCount = params;
    for (int i = 0; i < params; i++) {
        // The first two are the fade's target colour and step, which need the full unsigned range;
        // the others may be negative.
        a->params[i] = i < 2 ? static_cast<int32>(reader->ReadU32()) : reader->ReadS32();
    }
}

// A fade needs a step, and fading in from clear white must not wrap past
// 0xFFFFFFFF (it would never reach its target).
void CheckFade(const ObstacleAnimation& a, const chr* table) {
    uint64 target = a.Param(0), step = a.Param(1);
    if (step == 0) ZK_THROW_INVALID_DATA(table);
    if (target > kClearWhite) {
        // The number of steps is rounded up. Target 0xFFFFFFFF with step 0x11000000 takes 15 steps
        // and ends exactly on 0xFFFFFFFF; step 0x20000000 would take 8 and pass it, so that file
        // is refused.
        uint64 steps = (target - kClearWhite + step - 1) / step;
        if (kClearWhite + steps * step > 0xFFFFFFFFull) ZK_THROW_INVALID_DATA(table);
    }
}

// One position per call, wrapping at the end of the sequence; the image may stay the same over
// several positions.
void StepSequence(const ObstacleAnimation* a, int32* position, int32* frame) {
    *position = (*position + 1) % a->sequenceLength;
    *frame = a->FrameAt(*position);
}

// Fade in: while below the target, one step up. False once the test fails.
bool FadeIn(uint32* colour, uint32 target, uint32 step) {
    // The colour is treated as one 32-bit number: a step of 0x11000000 raises the top byte, the
    // alpha, by 17 and leaves the white alone. The call after the last step returns false, so a
    // fade ends one frame after its last change.
    if (*colour < target) {
        *colour += step;
        return true;
    }
    return false;
}

bool FadeOut(uint32* colour, uint32 step) {
    // Testing against the step first keeps the unsigned colour from wrapping below zero. From
    // 0xFFFFFFFF a step of 0x11000000 goes down 15 times to 0x00FFFFFF, which is less than the
    // step, and the next call returns false.
    if (*colour >= step) {
        *colour -= step;
        return true;
    }
    return false;
}

// The frame enlarged by `size` on both axes, centred on (sx, sy); skipped
// when it lies beside the view.
void DrawSprite(Graphics2D* g, Image* image, int sx, int sy, int size) {
    if (!image || !g_engine) return;
    const Engine& e = *g_engine;
    int w = image->GetWidth(), h = image->GetHeight();
    int left = sx - w / 2;
    // The test is in world pixels and looks at x alone; a sprite above or below the view is still
    // handed to the graphics.
    if (!(e.cameraX + e.viewWidth > left && e.cameraX < left + w)) return;
    Rect source(0, 0, w, h);
    Rect destination(e.viewX + sx - e.cameraX, e.viewY + sy - e.cameraY, w + size, h + size);
    // Half the enlarged size, so an image 40 wide with size 10 becomes 50 wide and grows by 5 on
    // each side of sx.
    Point pivot((w + size) / 2, (h + size) / 2);
    g->DrawScaleRotateImage(image, source, destination, pivot, 0, 0);
}

Image* FrameImage(const ObstacleAnimation* a, int frame) { return a->frames[frame].image; }

int ImageWidth(Image* image) { return image ? image->GetWidth() : 0; }
int ImageHeight(Image* image) { return image ? image->GetHeight() : 0; }

// Used for the starting position of an animation, so the look of an obstacle takes no draw from
// the battle's generator.
uint32 GlobalNext(uint32 n) { return g_random ? g_random->Next(n) : 0; }
// Used for offsets, angles and drift. Their number and order must stay as they are, because each
// draw shifts the ones after it. Without a battle generator the result is 0.
uint32 BattleNext(uint32 n) { return g_engine && g_engine->battleRandom ? g_engine->battleRandom->Next(n) : 0; }

Terrain* BattleTerrain() { return g_engine ? g_engine->terrain : nullptr; }
AvatarList* BattleAvatars() { return g_engine ? g_engine->avatars : nullptr; }

// The user pointer leads to an x, y pair on the caller's stack, valid during the ForEachHit call.
void PushToPointCallback(Avatar* avatar, int, const void* user) {
    const int32* point = static_cast<const int32*>(user);
    avatar->StartPush(point[0], point[1]);
}

}  // namespace

// An image is held for L / F positions. With L = 12 and F = 4 the hold is 3, so position 7 gives
// slot 2. With L = 10 the hold is 2, and positions 8 and 9 give slot 4, which the modulo wraps to
// 0. Slots from F upwards are not used.
int ObstacleAnimation::FrameAt(int position) const {
    return sequence[(position / (sequenceLength / frameCount)) % frameCount];
}

// --- kind 1 --------------------------------------------------------------------

ObstacleKind1Factory::ObstacleKind1Factory(const chr* name)
    : name(name),
      loaded(false),
      animationCount(0),
      spread(0),
      driftFlag(0),
      turns(0),
      abilityId(0),
      animations(nullptr) {}

ObstacleKind1Factory::~ObstacleKind1Factory() {
    for (int i = 0; i < animationCount; i++) FreeAnimation(&animations[i]);
    delete[] animations;
}

void ObstacleKind1Factory::Load() {
    if (loaded) return;
    const chr* table = name.Text();
    DataReader* reader = OpenDataFile(table);
    ScopedDataFile closer(reader);
    int count = reader->ReadU16();
    spread = reader->ReadU16();
    driftFlag = reader->ReadU16();
    turns = reader->ReadU16();
    abilityId = reader->ReadU16();
    // The camera follows the first sprite of the first animation; a drifting
    // cluster stops after a drift count of at least spread / 4, so spread / 4
    // must be at least 1.
    if (count < 1 || (driftFlag != 0 && spread / 4 < 1)) ZK_THROW_INVALID_DATA(table);
    reader->RequireValues(static_cast<uint64>(count) * 4);
    // The empty brackets clear the array, so the catch block can also free animations that were
    // not reached.
    animations = new ObstacleAnimation[count]();
    animationCount = count;
    try {
        for (int i = 0; i < count; i++) {
            ReadAnimation(reader, table, &animations[i]);
            const ObstacleAnimation& a = animations[i];
            // The obstacle's constructor reads params[2] in both cases and params[4] when there is
            // a spread, hence 3 or 5.
            if (a.paramCount < (spread != 0 ? 5 : 3)) ZK_THROW_INVALID_DATA(table);
            CheckFade(a, table);
            if (spread != 0 && (a.params[4] < 1 || a.params[4] > kMaxSprites)) ZK_THROW_INVALID_DATA(table);
        }
    } catch (...) {
        // The count is reset together with the pointer, or the destructor would walk over freed
        // memory.
        for (int i = 0; i < count; i++) FreeAnimation(&animations[i]);
        delete[] animations;
        animations = nullptr;
        animationCount = 0;
        throw;
    }
    // Set last, so that a load that threw is tried again by the next Create.
    loaded = true;
}

Obstacle* ObstacleKind1Factory::Create(int x, int y) {
    Load();
    return new ObstacleKind1(this, x, y);
}

// Starts clear and busy, so the first Updates fade it in before a turn has passed.
ObstacleKind1::ObstacleKind1(const ObstacleKind1Factory* f, int x, int y)
    : x(x),
      y(y),
      animations(nullptr),
      animationCount(f->animationCount),
      turnsLeft(f->turns),
      abilityId(f->abilityId),
      spread(f->spread),
      driftFlag(f->driftFlag),
      busy(1),
      apply(0),
      initialTurns(f->turns),
      driftCounter(0) {
    animations = new Animation[animationCount]();
    for (int i = 0; i < animationCount; i++) {
        const ObstacleAnimation* source = &f->animations[i];
        Animation& a = animations[i];
        a.source = source;
        a.targetColour = source->Param(0);
        a.colourStep = source->Param(1);
        a.colour = kClearWhite;
        a.size = source->params[2];
        // Without a spread there is one sprite, exactly at (x, y), and params[4] need not exist.
        a.spriteCount = spread != 0 ? source->params[4] : 1;
        a.sprites = new ObstacleSprite[a.spriteCount]();
        for (int j = 0; j < a.spriteCount; j++) {
            ObstacleSprite& s = a.sprites[j];
            s.position = static_cast<int32>(GlobalNext(source->sequenceLength));
            s.frame = source->FrameAt(s.position);
            s.size = a.size;
            int dx = 0, dy = 0;
            if (spread > 0) {
                // dx is drawn before dy and both before the sign is chosen, so a sprite costs two
                // draws whichever side it goes to.
                dx = static_cast<int>(BattleNext(spread));
                dy = static_cast<int>(BattleNext(spread));
            }
            // Odd sprites are mirrored: offsets 10 and 4 put an even sprite at (x + 10, y + 4) and
            // an odd one at (x - 10, y - 4), which spreads the cluster around its centre.
            if (j % 2 == 1) {
                dx = -dx;
                dy = -dy;
            }
            s.x = x + dx;
            s.y = y + dy;
        }
    }
}

ObstacleKind1::~ObstacleKind1() {
    for (int i = 0; i < animationCount; i++) delete[] animations[i].sprites;
    delete[] animations;
}

void ObstacleKind1::TurnStep() {
    busy = 1;
    apply = 1;
    turnsLeft--;
    driftCounter = 0;
    if (driftFlag != 0 && spread / 4 >= 1) {
        do {
            // Small counts are drawn again: with a spread of 40, those below 10. A count of 0 must
            // not get through, because Update lowers the counter before comparing it with 0 and
            // would step past it.
            driftCounter = static_cast<int32>(BattleNext(spread));
        } while (driftCounter < spread / 4);
    }
}

void ObstacleKind1::Update() {
    if (!IsAlive()) return;
    Terrain* terrain = BattleTerrain();
    for (int i = 0; i < animationCount; i++) {
        Animation& a = animations[i];
        for (int j = 0; j < a.spriteCount; j++) {
            ObstacleSprite& s = a.sprites[j];
            StepSequence(a.source, &s.position, &s.frame);
            // A cluster without drift is set on the ground in each frame, so it follows terrain
            // that changes under it. Drifting sprites keep their height.
            if (driftFlag == 0 && terrain) {
                int surface = s.y;
                int found = terrain->FindSurface(s.x, s.y, &surface);
                if (found == 0) {
                    // The terrain came from g_engine, so g_engine is not null here. The sprite
                    // goes to the lower edge of the view.
                    s.y = g_engine->cameraY + g_engine->viewHeight;
                } else if (found == 2) {
                    s.y = surface;
                }
            }
        }
    }
    if (apply) {
        AvatarList* avatars = BattleAvatars();
        if (avatars) {
            for (int i = 0; i < animationCount; i++) {
                Animation& a = animations[i];
                for (int j = 0; j < a.spriteCount; j++) {
                    // Half the enlarged width: an image 40 wide with size 20 gives a reach of 30
                    // on both axes, measured from the obstacle's own point.
                    int r = (ImageWidth(FrameImage(a.source, a.sprites[j].frame)) + a.size) / 2;
                    avatars->ForEachHit(x, y, r, r, ApplyAbilityCallback, &abilityId);
                }
            }
        }
        apply = 0;
    }
    if (busy) {
        // Before the first TurnStep turnsLeft still equals initialTurns; at 1 the last turn is
        // running. An obstacle made with a single turn meets both tests, and the fade-in wins.
        bool fadeIn = turnsLeft == initialTurns, fadeOut = turnsLeft == 1;
        for (int i = 0; i < animationCount; i++) {
            Animation& a = animations[i];
            if (fadeIn) {
                if (!FadeIn(&a.colour, a.targetColour, a.colourStep)) busy = 0;
            } else if (fadeOut) {
                if (!FadeOut(&a.colour, a.colourStep)) busy = 0;
            } else if (driftFlag != 0) {
                int wind = g_engine ? g_engine->wind : 0;
                for (int j = 0; j < a.spriteCount; j++) {
                    ObstacleSprite& s = a.sprites[j];
                    // In 1/256 pixel per frame, and the division below cuts towards zero: a wind
                    // of 100 gives 600 / 256 = 2 pixels, while a wind from -42 to 42 moves
                    // nothing.
                    s.vx = wind * 6;
                    s.vy = 0;
                    s.x += s.vx / 256;
                    s.y += s.vy / 256;
                }
                // Lowered once per animation, so with two animations a count of 20 lasts 10
                // frames.
                driftCounter--;
                if (driftCounter == 0) busy = 0;
            } else {
                busy = 0;
            }
        }
        // In the turns between the fades the camera follows the cluster while it is busy. Load has
        // made sure of at least one animation with one sprite.
        if (!fadeIn && !fadeOut && g_engine) {
            const ObstacleSprite& first = animations[0].sprites[0];
            g_engine->SetCameraTargetCentered(first.x, first.y);
        }
    }
}

void ObstacleKind1::Draw(Graphics* target) {
    Graphics2D* g = target->AcquireGraphics2D();
    // Nothing was acquired in this case, so nothing is given back.
    if (!g) return;
    for (int i = 0; i < animationCount; i++) {
        const Animation& a = animations[i];
        g->SetColorAlpha(a.colour);
        for (int j = 0; j < a.spriteCount; j++) {
            const ObstacleSprite& s = a.sprites[j];
            DrawSprite(g, FrameImage(a.source, s.frame), s.x, s.y, s.size);
        }
    }
    target->UnacquireGraphics2D();
}

// --- kinds 2 and 3 ---------------------------------------------------------------

ObstacleSingleFactory::ObstacleSingleFactory(const chr* name, int minParams)
    : name(name), loaded(false), minParams(minParams), animation() {}

ObstacleSingleFactory::~ObstacleSingleFactory() { FreeAnimation(&animation); }

void ObstacleSingleFactory::Load() {
    if (loaded) return;
    const chr* table = name.Text();
    DataReader* reader = OpenDataFile(table);
    ScopedDataFile closer(reader);
    FreeAnimation(&animation);
    try {
        ReadAnimation(reader, table, &animation);
        // minParams has to cover the highest index the obstacle reads: kind 2 reads params[7] and
        // needs 8, kind 3 reads params[6] and needs 7.
        if (animation.paramCount < minParams) ZK_THROW_INVALID_DATA(table);
        CheckFade(animation, table);
    } catch (...) {
        FreeAnimation(&animation);
        throw;
    }
    loaded = true;
}

// The base class has already set loaded when the fragment count is tested. A failure must take the
// flag back, or the next Create would build an obstacle from a freed animation.
void ObstacleKind2Factory::Load() {
    if (loaded) return;
    ObstacleSingleFactory::Load();
    if (animation.params[4] < 0 || animation.params[4] > kMaxFragments) {
        loaded = false;
        FreeAnimation(&animation);
        ZK_THROW_INVALID_DATA(name.Text());
    }
}

Obstacle* ObstacleKind2Factory::Create(int x, int y) {
    Load();
    return new ObstacleKind2(&animation, x, y);
}

ObstacleKind2::ObstacleKind2(const ObstacleAnimation* source, int x, int y)
    : x(x),
      y(y),
      fragments(nullptr),
      source(source),
      targetColour(source->Param(0)),
      colourStep(source->Param(1)),
      colour(kClearWhite),
      size(source->params[2]),
      fragmentCount(source->params[4]),
      turnsLeft(source->params[6]),
      abilityId(source->params[7]),
      busy(1),
      apply(0),
      initialTurns(source->params[6]),
      landedCount(0) {
    fragments = new ObstacleFragment[fragmentCount > 0 ? fragmentCount : 1]();
    for (int i = 0; i < fragmentCount; i++) {
        ObstacleFragment& f = fragments[i];
        f.x = x;
        f.y = y - kFragmentLift;
        f.position = static_cast<int32>(GlobalNext(source->sequenceLength));
        f.frame = source->FrameAt(f.position);
        f.size = size;
        // A whole angle in the upper half circle. A cosine of 65536 means 8 pixels per frame in
        // units of 1/8192. Shot straight up, a fragment has vy = -65536, and gravity of 4096 a
        // frame brings it to rest after 16 frames.
        int a = static_cast<int>(BattleNext(180));
        f.vx = FixMath::Cos(a);
        f.vy = FixMath::NegSin(a);
        f.flying = 1;
    }
}

ObstacleKind2::~ObstacleKind2() { delete[] fragments; }

void ObstacleKind2::TurnStep() {
    // Turns do not count while fragments are in the air, so the lifetime starts once the last one
    // is down.
    if (landedCount != fragmentCount) return;
    turnsLeft--;
    busy = 1;
    apply = 1;
}

void ObstacleKind2::Update() {
    if (!IsAlive()) return;
    Terrain* terrain = BattleTerrain();
    for (int i = 0; i < fragmentCount; i++) {
        ObstacleFragment& f = fragments[i];
        StepSequence(source, &f.position, &f.frame);
        if (terrain) {
            int surface = f.y;
            if (terrain->FindSurface(f.x, f.y, &surface) == 2) f.y = surface;
        }
    }
    if (apply) {
        AvatarList* avatars = BattleAvatars();
        int count = avatars ? avatars->Count() : 0;
        for (int k = 0; k < count; k++) {
            Avatar* avatar = avatars->Get(k);
            if (!avatar) continue;
            for (int i = 0; i < fragmentCount; i++) {
                const ObstacleFragment& f = fragments[i];
                Image* image = FrameImage(source, f.frame);
                int w = ImageWidth(image) + size, h = ImageHeight(image) + size;
                int left = f.x - w / 2, top = f.y - h / 2;
                int body = avatar->y - kAvatarBodyLift;
                // The edges are excluded: a fragment at x 100 with an enlarged width of 40 reaches
                // avatars at x 81 to 119. The height is tested at the body centre, not at the
                // feet.
                if (left < avatar->x && avatar->x < left + w && top < body && body < top + h) {
                    if (g_abilityManager) g_abilityManager->Apply(abilityId, avatar);
                    // One application per avatar and turn, however many fragments overlap it.
                    break;
                }
            }
        }
        apply = 0;
    }
    // Busy covers two phases: the flight until the last fragment is down, then the fade of a turn.
    // With no fragments the flight is skipped.
    if (busy && landedCount != fragmentCount) {
        int worldWidth = g_engine ? g_engine->worldWidth : 0;
        int worldHeight = g_engine ? g_engine->worldHeight : 0;
        for (int i = 0; i < fragmentCount; i++) {
            ObstacleFragment& f = fragments[i];
            if (!f.flying) continue;
            f.vy += kFragmentGravity;
            int nx = f.x + f.vx / 8192, ny = f.y + f.vy / 8192;
            int hx = 0, hy = 0;
            // The whole path of this frame is tested, not just its end, so a fast fragment cannot
            // jump through thin ground. It comes to rest at the point of contact.
            if (terrain && terrain->RayCast(f.x, f.y, nx, ny, &hx, &hy) != 0) {
                f.x = hx;
                f.y = hy;
                f.flying = 0;
                landedCount++;
            } else if (nx >= 0 && nx <= worldWidth && ny >= 0 && ny <= worldHeight) {
                f.x = nx;
                f.y = ny;
            } else {
                // Leaving the world counts as landing, at the last place inside it. Otherwise
                // landedCount could not reach fragmentCount, busy would stay set and TurnStep
                // would go on doing nothing.
                f.flying = 0;
                landedCount++;
            }
        }
        busy = landedCount != fragmentCount;
        if (!busy) colour = kClearWhite;
    } else if (busy) {
        if (turnsLeft == initialTurns) {
            if (!FadeIn(&colour, targetColour, colourStep)) busy = 0;
        } else if (turnsLeft == 1) {
            if (!FadeOut(&colour, colourStep)) busy = 0;
        } else {
            busy = 0;
        }
    }
}

void ObstacleKind2::Draw(Graphics* target) {
    Graphics2D* g = target->AcquireGraphics2D();
    if (!g) return;
    // One fixed white for the whole life of the fragments, with alpha 0xBB of 0xFF, about 73
    // percent.
    g->SetColorAlpha(kFragmentColour);
    for (int i = 0; i < fragmentCount; i++) {
        const ObstacleFragment& f = fragments[i];
        DrawSprite(g, FrameImage(source, f.frame), f.x, f.y, f.size);
    }
    target->UnacquireGraphics2D();
}

Obstacle* ObstacleKind3Factory::Create(int x, int y) {
    Load();
    return new ObstacleKind3(&animation, x, y);
}

// The animation starts at position 0, so making this kind takes no random draw.
ObstacleKind3::ObstacleKind3(const ObstacleAnimation* source, int x, int y)
    : x(x),
      y(y),
      source(source),
      position(0),
      frame(0),
      targetColour(source->Param(0)),
      colourStep(source->Param(1)),
      colour(kClearWhite),
      size(source->params[2]),
      busy(1),
      apply(0),
      turnsLeft(source->params[6]),
      initialTurns(source->params[6]),
      reach(source->params[5]) {}

void ObstacleKind3::TurnStep() {
    turnsLeft--;
    busy = 1;
    apply = 1;
}

void ObstacleKind3::Update() {
    if (!IsAlive()) return;
    StepSequence(source, &position, &frame);
    if (apply) {
        AvatarList* avatars = BattleAvatars();
        int32 point[2] = {x, y};
        // One push per turn, since apply is cleared right after. The reach comes from params[5]
        // and does not depend on the image or its size.
        if (avatars) avatars->ForEachHit(x, y, reach, reach, PushToPointCallback, point);
        apply = 0;
    }
    if (busy) {
        // Same rule as for the cluster: fade in before the first turn, fade out with one turn
        // left. In the turns between, busy ends at the first Update.
        if (turnsLeft == initialTurns) {
            if (!FadeIn(&colour, targetColour, colourStep)) busy = 0;
        } else if (turnsLeft == 1) {
            if (!FadeOut(&colour, colourStep)) busy = 0;
        } else {
            busy = 0;
        }
    }
}

void ObstacleKind3::Draw(Graphics* target) {
    Graphics2D* g = target->AcquireGraphics2D();
    if (!g) return;
    g->SetColorAlpha(colour);
    DrawSprite(g, FrameImage(source, frame), x, y, size);
    target->UnacquireGraphics2D();
}

// --- manager ---------------------------------------------------------------------

ObstacleManager::ObstacleManager() : factories(), factoryCount(0), obstacles(), obstacleCount(0) {}

ObstacleManager::~ObstacleManager() { Clear(); }

// Replaces the earlier catalogue. A row's place becomes the factory id that Create takes, so the
// order of rows matters. The factories of kinds 1 to 3 are given just a file name here; their data
// is read when the first obstacle is made.
void ObstacleManager::Load() {
    Clear();
    static const chr kCatalogue[] = "e-data/obstacle";
    DataReader* reader = OpenDataFile(kCatalogue);
    ScopedDataFile closer(reader);
    int rows = reader->ReadU16();
    // The factories go into an array of fixed size, so the row count is limited before the loop
    // fills it.
    if (rows > kMaxFactories) ZK_THROW_INVALID_DATA(kCatalogue);
    reader->RequireValues(static_cast<uint64>(rows) * 2);
    for (int i = 0; i < rows; i++) {
        int kind = reader->ReadU16();
        // Read for kind 0 as well, which takes no file, to keep the reader in step with the rows.
        const chr* file = reader->ReadString();
        ObstacleFactory* factory = nullptr;
        switch (kind) {
            case 0:
                factory = new ObstacleKind0Factory();
                break;
            case 1:
                factory = new ObstacleKind1Factory(file);
                break;
            case 2:
                factory = new ObstacleKind2Factory(file);
                break;
            case 3:
                factory = new ObstacleKind3Factory(file);
                break;
            default:
                ZK_THROW("Unknow obstacle factory id", 1200);
        }
        // Counted one by one, so if a later row throws, the factories made so far are still owned
        // and Clear deletes them.
        factories[factoryCount++] = factory;
    }
}

void ObstacleManager::Create(int factoryId, int x, int y) {
    // A full list or an unknown id is passed over without an error, and no obstacle appears.
    if (obstacleCount >= kMaxObstacles) return;
    if (factoryId < 0 || factoryId >= factoryCount) return;
    obstacles[obstacleCount] = factories[factoryId]->Create(x, y);
    // Raised after the factory has returned, so a data file that throws leaves the list as it was.
    obstacleCount++;
}

bool ObstacleManager::AnyBusy() {
    for (int i = 0; i < obstacleCount; i++) {
        if (obstacles[i]->IsBusy()) return true;
    }
    return false;
}

void ObstacleManager::TurnStep() {
    for (int i = 0; i < obstacleCount; i++) obstacles[i]->TurnStep();
}

// The whole list is updated before a dead obstacle is removed. Survivors then move up in their old
// order: a dead one followed by B and C becomes B, C, null. An obstacle that TurnStep ended stays
// in the list until this runs.
void ObstacleManager::Update() {
    for (int i = 0; i < obstacleCount; i++) obstacles[i]->Update();
    int kept = 0;
    for (int i = 0; i < obstacleCount; i++) {
        if (obstacles[i]->IsAlive()) {
            obstacles[kept++] = obstacles[i];
        } else {
            delete obstacles[i];
        }
    }
    // These slots still hold pointers that were moved up or deleted, so they are cleared.
    for (int i = kept; i < obstacleCount; i++) obstacles[i] = nullptr;
    obstacleCount = kept;
}

// Drawn in list order, so a later obstacle covers an earlier one.
void ObstacleManager::Draw(Graphics* target) {
    for (int i = 0; i < obstacleCount; i++) obstacles[i]->Draw(target);
}

void ObstacleManager::Clear() {
    // Obstacles go first, because they hold pointers into animations that the factories free.
    DeleteAll(obstacles, &obstacleCount);
    DeleteAll(factories, &factoryCount);
}

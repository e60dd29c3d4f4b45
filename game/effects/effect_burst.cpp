/*
 * Creates a burst's particles in the effect's constructor, moves them once per Update while the
 * lifetime lasts, and draws them with a colour that depends on age or on the shown frame. Both
 * kinds share BurstGroup for motion and drawing, and the helpers below for direction, speed, start
 * step and size. Groups point into tables owned by the factory, whose Check ensures the counts
 * that Move divides by.
 */
#include "game/effects/effect_burst.h"

#include <cstdlib>

#include "game/base/fix_math.h"
#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "game/effects/effect_manager.h"
#include "library/graphics.h"
#include "library/random_generator.h"

static const chr kErrorFile[] = "effect";

namespace {

// Widened before the sign change, because the lowest int32 has no positive counterpart in 32 bits.
int64 Abs64(int32 v) { return v < 0 ? -static_cast<int64>(v) : v; }

// Next(n), or 0 (and no draw) without a generator.
uint32 DrawFrom(RandomGenerator* random, uint32 n) { return random != nullptr ? random->Next(n) : 0; }

// Next(n) drawn again until it is at least `least` (n > least assumed).
// Without a generator the bound itself is taken.
int32 DrawAtLeast(RandomGenerator* random, int64 n, int64 least) {
    if (random == nullptr) return static_cast<int32>(least);
    int64 m;
    // Low results are rejected, not raised, so they do not pile up at the bound: n = 40 and least
    // = 10 give 10 to 39.
    do {
        m = random->Next(static_cast<uint32>(n));
    } while (m < least);
    return static_cast<int32>(m);
}

// A start step that is not 0; 0 (and no draw) for a sequence shorter than 2.
int32 DrawStartStep(RandomGenerator* random, int32 length) {
    // A length of 1 could only ever draw 0, and the loop below would not end.
    if (length < 2) return 0;
    if (random == nullptr) return 1;
    int32 step;
    do {
        step = static_cast<int32>(random->Next(static_cast<uint32>(length)));
    } while (step == 0);
    return step;
}

// Half a turn around the reverse of the direction: r in -89..90.
int32 DrawSpread(RandomGenerator* random) {
    int32 r = static_cast<int32>(DrawFrom(random, 180));
    // 0 to 90 stay as they are and the rest turn negative: 91 becomes -1 and 179 becomes -89.
    return r > 90 ? 90 - r : r;
}

// The rest of a particle once its direction and speed are known.
BurstParticle FinishParticle(RandomGenerator* random, const EffectParams* params, int32 angle, int32 speed,
                             int32 sequenceLength, int32 jitter) {
    BurstParticle particle;
    // Drawn before the size below; swapping the two would change which values each takes from the
    // generator.
    particle.step = DrawStartStep(random, sequenceLength);
    particle.x = params->x;
    particle.y = params->y;
    // The product is formed in 64 bits, so it cannot overflow before the divisions.
    particle.vx = static_cast<int32>(static_cast<int64>(FixMath::Cos(angle)) * speed / 256 / 4);
    particle.vy = static_cast<int32>(static_cast<int64>(FixMath::NegSin(angle)) * speed / 256 / 4);
    // Frame 0 is shown until the first Move, whatever the start step is.
    particle.shown = 0;
    particle.grow = 0;
    if (jitter != 0) {
        // The sign of jitter chooses between growing and shrinking: 8 gives 0 to 7 and -8 gives 0
        // to -7. A jitter of 0 makes no draw.
        uint32 size = static_cast<uint32>(Abs64(jitter));
        int32 extra = static_cast<int32>(DrawFrom(random, size));
        particle.grow = jitter < 0 ? -extra : extra;
    }
    return particle;
}

}  // namespace

void BurstGroup::Move(int32 wind) {
    int32 length = table->SequenceLength();
    int32 frameCount = table->FrameCount();
    int32 hold = length / frameCount;  // frames each sequence entry shows; not 0: checked at load
    for (BurstParticle& p : particles) {
        p.vx = WrapAdd(p.vx, wind / 2);
        p.vy = WrapAdd(p.vy, 128);  // gravity: half a pixel per frame per frame
        // The velocity has already changed, so this frame's wind and gravity count at once.
        // Division drops the fraction and does not carry it over: from rest, vy runs 128, 256,
        // 384, 512 and y moves by 0, 1, 1, 2.
        p.x += p.vx / 256;
        p.y += p.vy / 256;
        p.step = (p.step + 1) % length;
        // With 10 entries and 4 frames hold is 2, so steps 0 and 1 use entry 0, steps 6 and 7
        // entry 3, and steps 8 and 9 wrap to entry 0. The index stays below the frame count, which
        // the sequence is at least as long as.
        p.shown = table->sequence[(p.step / hold) % frameCount];
    }
}

void BurstGroup::Draw(Graphics2D* g, uint32 colourNow, bool byShownFrame) const {
    for (const BurstParticle& p : particles) {
        // Unsigned arithmetic on the whole colour word: a step larger than what is left wraps
        // around and does not stop at 0.
        uint32 c = byShownFrame ? colour - colourStep * static_cast<uint32>(p.shown) : colourNow;
        g->SetColorAlpha(c);
        DrawEffectSprite(g, table->frames[p.shown].image, p.x, p.y, p.grow);
    }
}

MultiBurstEffect::MultiBurstEffect(const std::vector<EffectTable>* tables, int32 defaultLifetime,
                                   const EffectParams* params)
    : lifetime(defaultLifetime) {
    int32 groupCount = static_cast<int32>(tables->size());
    std::vector<int32> counts(groupCount, 0);
    RandomGenerator* battle = g_engine->battleRandom;
    // One battle draw per particle, even with a single group, so the generator advances by
    // params->count. Without that generator every particle goes to group 0.
    for (int32 i = 0; i < params->count; ++i) {
        uint32 group = DrawFrom(battle, static_cast<uint32>(groupCount));
        ++counts[group];
    }
    groups.resize(groupCount);
    for (int32 k = 0; k < groupCount; ++k) {
        BurstGroup& group = groups[k];
        // Points into the factory's vector, which must not be resized while the effect lives.
        group.table = &(*tables)[k];
        group.colour = static_cast<uint32>(group.table->params[0]);
        group.colourStep = static_cast<uint32>(group.table->params[1]);
        group.jitter = group.table->params[2];
        group.particles.reserve(counts[k]);
    }
    RandomGenerator* random = g_random;
    // Each particle's strength lies between a quarter of this and just below it: vx = 3200 and vy
    // = -1920 give 5120 / 64 = 80, so 20 to 79.
    int64 speed = (Abs64(params->vx) + Abs64(params->vy)) / 64;
    if (speed < 40) speed = 40;
    int32 direction = FixMath::Atan2(params->vx, params->vy);
    for (int32 k = 0; k < groupCount; ++k) {
        BurstGroup& group = groups[k];
        for (int32 i = 0; i < counts[k]; ++i) {
            int32 angle = direction + 180 + DrawSpread(random);
            if (angle < 0) angle += 360;
            // One turn is enough here: direction 350 with spread 90 gives 620, which becomes 260.
            // Exactly 360 is left alone.
            if (angle > 360) angle -= 360;
            int32 m = DrawAtLeast(random, speed, speed / 4);
            group.particles.push_back(
                FinishParticle(random, params, angle, m, group.table->SequenceLength(), group.jitter));
        }
    }
    // A positive value from the caller replaces the table's default lifetime.
    if (params->value > 0) lifetime = params->value;
}

void MultiBurstEffect::Update() {
    if (tick < lifetime) {
        int32 wind = g_engine->wind;
        for (BurstGroup& group : groups) group.Move(wind);
    }
    // Age goes on counting after the lifetime ends, while the particles stay where they are.
    ++tick;
}

void MultiBurstEffect::Draw(Graphics* g) {
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    for (const BurstGroup& group : groups) {
        // The whole group fades together with age; at tick 0 it has its plain colour.
        group.Draw(g2, group.colour - group.colourStep * static_cast<uint32>(tick), false);
    }
    g->UnacquireGraphics2D();
}

// Fills groups and leaves the base class's data unused, so Check and Create of this kind work on
// groups.
void MultiBurstEffectFactory::Read(DataReader* reader) {
    uint32 groupCount = reader->ReadU16();
    defaultLifetime = reader->ReadU16();
    // A group is at least its three counts.
    reader->RequireValues(static_cast<uint64>(groupCount) * 3);
    // Emptied first, so a repeated Load after a failed one starts from fresh tables.
    groups.clear();
    groups.resize(groupCount);
    for (uint32 k = 0; k < groupCount; ++k) ReadEffectTable(reader, table.Text(), minParams, &groups[k]);
}

void MultiBurstEffectFactory::Check() {
    if (groups.empty()) ZK_THROW_INVALID_DATA(TableName());
    for (const EffectTable& group : groups) {
        // Keeps hold in Move at 1 or more: a sequence shorter than the frame count would make it
        // 0, and Move divides by it.
        if (group.FrameCount() < 1 || group.SequenceLength() < group.FrameCount()) ZK_THROW_INVALID_DATA(TableName());
    }
}

Effect* MultiBurstEffectFactory::Create(const EffectParams* params) {
    // Must come first: groups and defaultLifetime are filled only by Load. Later calls do not
    // touch groups, so pointers held by earlier effects stay valid.
    Load();
    return new MultiBurstEffect(&groups, defaultLifetime, params);
}

BurstEffect::BurstEffect(const EffectTable* table, const EffectParams* params) {
    const std::vector<int32>& p = table->params;
    lifetime = p[5];
    int32 count = p[4];
    // A positive value or count from the caller replaces the table's; 0 or less keeps it.
    if (params->value > 0) lifetime = params->value;
    if (params->count > 0) count = params->count;
    group.table = table;
    group.colour = static_cast<uint32>(p[0]);
    group.colourStep = static_cast<uint32>(p[1]);
    group.jitter = p[2];
    group.particles.reserve(count);

    RandomGenerator* random = g_random;
    // The vertical part counts in whole pixels here, the horizontal in 1/256.
    int64 speed = (Abs64(params->vx) + Abs64(params->vy) / 256) / 32;
    if (speed == 0) speed = 1;
    int32 direction = FixMath::Atan2(params->vx, params->vy);
    for (int32 i = 0; i < count; ++i) {
        int32 angle = direction + 180 + DrawSpread(random);
        if (angle > 360) angle -= 360;
        int64 least = speed / 4;
        int32 m = 30;
        // Below a speed of 4 the quarter is 0, so the particle takes 30 without a draw. Otherwise
        // low draws are raised to 30: a speed of 80 draws 20 to 79 and ends up with 30 to 79.
        if (least > 0) {
            m = DrawAtLeast(random, speed, least);
            if (m < 30) m = 30;
        }
        group.particles.push_back(FinishParticle(random, params, angle, m, table->SequenceLength(), group.jitter));
    }
}

void BurstEffect::Update() {
    if (tick < lifetime) group.Move(g_engine->wind);
    ++tick;
}

void BurstEffect::Draw(Graphics* g) {
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    // The 0 is ignored, because each particle's colour comes from its shown frame.
    group.Draw(g2, 0, true);
    g->UnacquireGraphics2D();
}

void BurstEffectFactory::Check() {
    if (data.FrameCount() < 1 || data.SequenceLength() < data.FrameCount()) ZK_THROW_INVALID_DATA(TableName());
    int32 count = data.params[4];
    // The constructor passes this count to reserve, where a negative one would turn into a huge
    // unsigned size.
    if (count < 0 || count > kMaxParticles) ZK_THROW_INVALID_DATA(TableName());
}

Effect* BurstEffectFactory::Create(const EffectParams* params) {
    Load();
    return new BurstEffect(&data, params);
}

/*
 * Loads particle data and draws the trails, columns and sprites that accompany bullets. A factory
 * reads its data when first needed and keeps it; several particles hold only a pointer into it, so
 * the factory must outlive them. Update copies what the picture needs out of the bullet, because
 * Draw is given no bullet and works from the particle's own state. The visible path kinds walk
 * their ring from newest to oldest when drawing, fading the colour at each step. A surface got
 * from AcquireGraphics2D is given back before Draw returns; a null one is not.
 */
#include "game/bullets/bullet_particles.h"

#include <memory>

#include "game/base/fix_math.h"
#include "game/battle/engine.h"
#include "game/data/data_image_source.h"
#include "game/data/data_reader.h"
#include "game/effects/effect_manager.h"
#include "library/geometry.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "bullet";

namespace {

constexpr int kBulletImageGroup = 4;

// World pixels to screen pixels: with viewX 0 and cameraX 300, x 350 lands at 50. Without an
// engine the coordinates pass through unchanged.
Point Screen(int x, int y) {
    const Engine* e = g_engine;
    if (e == nullptr) return Point(x, y);
    return Point(e->viewX - e->cameraX + x, e->viewY - e->cameraY + y);
}

// Movement runs in 1/256 pixel and the division drops the fraction toward zero: 700 gives 2, -300
// gives -1.
void BulletPosition(Bullet* bullet, int* x, int* y) {
    *x = bullet->movement->x / 256;
    *y = bullet->movement->y / 256;
}

// Orientation flag by the side the direction points to.
uint32 FlagFor(const Angle& a) { return a.FacesLeft() ? 0 : 4; }

// u16 count, then the values: the first two read unsigned 32-bit, the rest
// signed. Refuses a list shorter than the kind uses.
void ReadValues(DataReader* r, const chr* file, int minValues, BulletParticleValues* out) {
    int32 count = r->ReadU16();
    if (count < minValues) ZK_THROW_INVALID_DATA(file);
    r->RequireValues(static_cast<uint64>(count));
    // The smart pointer frees the array if a read throws. A count of 0 still allocates one
    // element, so a loaded list is never null.
    std::unique_ptr<int32[]> values(new int32[count > 0 ? count : 1]);
    for (int i = 0; i < count; i++) {
        // The cast keeps the bits, so a colour such as 0xFF000000 is stored as a negative number
        // and comes back intact through U().
        values[i] = i < 2 ? static_cast<int32>(r->ReadU32()) : r->ReadS32();
    }
    // Written only after every read has succeeded. The array passes to out, whose previous pointer
    // is not freed, so out must not own one yet.
    out->count = count;
    out->values = values.release();
}

// c less `times` colour steps, each channel stopping at zero (a faded copy
// never wraps back to opaque).
uint32 FadeColour(uint32 c, uint32 step, int64 times) {
    // Channels are handled apart so that none borrows from its neighbour: 0x80402010 less one step
    // of 0x20202020 gives 0x60200000, the two low channels having stopped at zero.
    uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int64 channel = (c >> shift) & 0xFF;
        int64 fade = static_cast<int64>((step >> shift) & 0xFF) * times;
        if (fade < channel) out |= static_cast<uint32>(channel - fade) << shift;
    }
    return out;
}

// (cos d, -sin d) x h, in whole pixels.
Point Offset(int degrees, int h) {
    Angle a;
    a.Set(degrees);
    // Sine and cosine are scaled by 65536, so the product is taken in 64 bits before scaling down.
    // At 90 degrees with h 10 the result is (0, -10).
    return Point(static_cast<int32>(static_cast<int64>(FixMath::Cos(a.value)) * h / 65536),
                 static_cast<int32>(static_cast<int64>(FixMath::NegSin(a.value)) * h / 65536));
}

}  // namespace

// --- factories --------------------------------------------------------------------

BulletParticle* NullParticleFactory::Create() { return new NullParticle(this); }

ValuesParticleFactory::~ValuesParticleFactory() { delete[] data.values; }

void ValuesParticleFactory::Load() {
    // A failed read leaves values null, so the next call tries again; after a success the file is
    // not read twice.
    if (data.values != nullptr) return;
    BulletTable r(fileName.Text());
    ReadValues(r.Get(), fileName.Text(), minValues, &data);
}

BulletParticle* ValuesParticleFactory::Create() {
    Load();
    // The afterimage takes copies of its two colours, while the ribbon below keeps the address of
    // data and reads it at every Draw.
    if (kind == 1) return new AfterimageParticle(this, data.U(0), data.U(1));
    return new RibbonParticle(this, &data);
}

void SmokeParticleFactory::Load() {
    if (image != nullptr || g_dataImageSource == nullptr) return;
    image = g_dataImageSource->LoadImage(kImageName, 0, kBulletImageGroup);
}

BulletParticle* SmokeParticleFactory::Create() {
    Load();
    // A null image is passed on as it is; the particle still records and drains its ring, so it
    // stays active just as long.
    return new SmokeParticle(this, image);
}

FrameParticleFactory::~FrameParticleFactory() {
    delete[] frames;
    delete[] sequence;
    delete[] data.values;
}

void FrameParticleFactory::Load() {
    if (frames != nullptr) return;
    BulletTable r(fileName.Text());
    int32 count, length;
    BulletFrame* f;
    int32* seq;
    ReadBulletFrames(r.Get(), fileName.Text(), &count, &f, &length, &seq);
    // Each raw array gets an owner at once, and the members stay untouched until all checks have
    // passed. A throw therefore frees everything and leaves the factory unloaded.
    std::unique_ptr<BulletFrame[]> ownFrames(f);
    std::unique_ptr<int32[]> ownSequence(seq);
    BulletParticleValues values;
    ReadValues(r.Get(), fileName.Text(), minValues, &values);
    std::unique_ptr<int32[]> ownValues(values.values);
    if (kind == 7) {
        // Each tile lifts the column by h + gap; it must rise, or the draw
        // loop would never reach the top.
        for (int i = 0; i < count; i++) {
            // Index 2 exists because kind 7 demands at least three values. With an image 20 high,
            // a gap of -20 is refused, while -19 still rises one pixel per tile.
            if (static_cast<int64>(f[i].image->GetHeight()) + values.values[2] <= 0) {
                ZK_THROW_INVALID_DATA(fileName.Text());
            }
        }
    }
    frameCount = count;
    sequenceLength = length;
    frames = ownFrames.release();
    sequence = ownSequence.release();
    data.count = values.count;
    data.values = ownValues.release();
}

BulletParticle* FrameParticleFactory::Create() {
    Load();
    switch (kind) {
        case 4:
            return new SpriteTrailParticle(this);
        case 5:
            // The -1 switches effect spawning off in the class shared with kind 6.
            return new SilentTrailParticle(this, -1);
        case 7:
            return new ColumnParticle(this);
        default:
            return new GrowingSpriteParticle(this);
    }
}

void EffectTrailParticleFactory::Load() {
    if (effectId != 0) return;
    BulletTable r(fileName.Text());
    effectId = r->ReadU16();
}

BulletParticle* EffectTrailParticleFactory::Create() {
    Load();
    return new EffectTrailParticle(this, effectId);
}

// --- kind 1: afterimages -------------------------------------------------------------

void AfterimageParticle::Update(Bullet* bullet) {
    if (!bullet->IsFlying()) {
        ring.Drain();
        return;
    }
    Entry& e = ring.Record();
    // Ring slots are reused, so the old image and offsets must be cleared; a bullet without an
    // animator would otherwise show those of an earlier entry.
    e.image = nullptr;
    e.dx = e.dy = 0;
    if (bullet->animator) bullet->animator->GetFrame(&e.image, &e.dx, &e.dy);
    BulletPosition(bullet, &e.x, &e.y);
    bullet->movement->GetAngle(&e.direction);
}

void AfterimageParticle::Draw(Graphics* target) {
    if (ring.Empty()) return;
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    uint32 c = colour;
    // The newest copy lies under the bullet's own sprite.
    for (int k = 1; k < ring.Count(); k++) {
        const Entry& e = ring.Newest(k);
        if (e.image != nullptr) {
            g->SetColorAlpha(c);
            int w = e.image->GetWidth(), h = e.image->GetHeight();
            // A direction facing left mirrors the pivot across the image width: with w 40 and dx
            // 10 it lies at 30.
            Point pivot = e.direction.FacesLeft() ? Point(w - e.dx, e.dy) : Point(e.dx, e.dy);
            g->DrawRotateImage(e.image, Rect(0, 0, w, h), Screen(e.x, e.y), pivot, e.direction.GetLocal(),
                               FlagFor(e.direction));
        }
        // Faded even for an entry without an image, so a copy's colour depends on its age and not
        // on how many were drawn.
        c = FadeColour(c, colourStep, 1);
    }
    target->UnacquireGraphics2D();
}

// --- kind 2: ribbon -------------------------------------------------------------------

void RibbonParticle::Update(Bullet* bullet) {
    if (!bullet->IsFlying()) {
        ring.Drain();
        // Counts the frames since flight ended; Draw uses it to fade and widen the whole ribbon
        // while the ring empties.
        fadeCount++;
        return;
    }
    if (fadeCount != 0) {
        // Flying again after a pause starts a new ribbon; keeping the old entries would draw a
        // segment across the gap.
        ring.head = ring.tail = 0;
        fadeCount = 0;
    }
    bool first = ring.Empty();
    int t;
    Segment& s = ring.Record(&t);
    BulletPosition(bullet, &points[t].x, &points[t].y);
    // The points array shares its indices with the ring, so the previous point sits one slot back,
    // slot 0 wrapping to 15.
    int previous = (t + BulletPathRing<Segment>::kSize - 1) % BulletPathRing<Segment>::kSize;
    s.newer = points[t];
    s.older = first ? points[t] : points[previous];
    if (first) {
        // The first entry has both ends at one point and so no direction; two zeros mark that for
        // the segment after it.
        s.newerDirection.Set(0);
        s.olderDirection.Set(0);
        return;
    }
    s.newerDirection.Set(FixMath::Atan2(s.older.x - s.newer.x, s.older.y - s.newer.y));
    const Segment& p = ring.entries[previous];
    if (p.newerDirection.value == 0 && p.olderDirection.value == 0) {
        s.olderDirection = s.newerDirection;
    } else {
        // Taking over the direction of the previous segment's newer end gives both segments the
        // same edge at their shared point, so the ribbon has no notch at a bend.
        s.olderDirection.Set(p.newerDirection.value);
    }
}

void RibbonParticle::Draw(Graphics* target) {
    if (ring.Empty()) return;
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    uint32 step = values->U(1);
    uint32 c = FadeColour(values->U(0), step, fadeCount);
    int32 widthStep = values->values[3];
    int64 w = static_cast<int64>(values->values[2]) + fadeCount;
    for (int k = 1; k < ring.Count(); k++) {
        const Segment& s = ring.Newest(k);
        // The newer end of a segment has the half-width of the older end of the one before it.
        // With half-width 2 and step 1, the first runs from 1 to 2 and the next from 2 to 3.
        int h1 = static_cast<int>(w - widthStep), h2 = static_cast<int>(w);
        Point p = Screen(s.newer.x, s.newer.y), q = Screen(s.older.x, s.older.y);
        int d1 = s.newerDirection.value, d2 = s.olderDirection.value;
        Point a = Offset(d1 + 90, h1), b = Offset(d1 - 90, h1), cq = Offset(d2 - 90, h2), dq = Offset(d2 + 90, h2);
        // The corners go around the outline, both at the newer end and then both at the older, so
        // the sides don't cross; the fifth repeats the first to close it.
        Point polygon[5] = {Point(p.x + a.x, p.y + a.y), Point(p.x + b.x, p.y + b.y), Point(q.x + cq.x, q.y + cq.y),
                            Point(q.x + dq.x, q.y + dq.y), Point(p.x + a.x, p.y + a.y)};
        g->SetColorAlpha(c);
        c = FadeColour(c, step, 1);
        w += widthStep;
        g->FillPolygon(polygon, 5);
    }
    target->UnacquireGraphics2D();
}

// --- kind 3: smoke ----------------------------------------------------------------------

void SmokeParticle::Update(Bullet* bullet) {
    if (!bullet->IsFlying()) {
        ring.Drain();
        return;
    }
    BulletPathPoint& e = ring.Record();
    BulletPosition(bullet, &e.x, &e.y);
}

void SmokeParticle::Draw(Graphics* target) {
    if (ring.Empty() || image == nullptr) return;
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    uint32 c = kColour;
    int w = image->GetWidth(), h = image->GetHeight();
    for (int k = 1; k < ring.Count(); k++) {
        const BulletPathPoint& e = ring.Newest(k);
        g->SetColorAlpha(c);
        // Plain subtraction cannot borrow between channels here: at most 14 copies are drawn, and
        // 14 steps of 10 take each channel from 153 down to 13.
        c -= kColourStep;
        g->DrawRotateImage(image, Rect(0, 0, w, h), Screen(e.x, e.y), Point(7, 7), 0, 0);
    }
    target->UnacquireGraphics2D();
}

// --- kind 4: sprite trail ----------------------------------------------------------------

void SpriteTrailParticle::GetFrame(Image** image, int* dx, int* dy) {
    // Depends on position, which Draw sets to the start and moves on between calls; it must stay
    // below the sequence length.
    const BulletFrame& f = source->frames[source->sequence[position]];
    *image = f.image;
    *dx = f.dx;
    *dy = f.dy;
}

void SpriteTrailParticle::Update(Bullet* bullet) {
    if (!bullet->IsFlying()) {
        ring.Drain();
        notFlying++;
        return;
    }
    BulletPathHeading& e = ring.Record();
    BulletPosition(bullet, &e.x, &e.y);
    bullet->movement->GetAngle(&e.direction);
    notFlying = 0;
}

void SpriteTrailParticle::Draw(Graphics* target) {
    if (ring.Empty()) return;
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    const BulletParticleValues& v = source->data;
    int32 length = source->sequenceLength;
    int32 growth = v.values[3];
    uint32 c = v.U(0);
    position = 0;
    // After flight ends, the newest drawn copy starts further along the sequence each frame, so
    // the remaining trail ages as a whole while it drains.
    if (notFlying > 0 && notFlying < length) {
        growth = v.values[3] + notFlying / 8;
        c = FadeColour(v.U(0), v.U(1), notFlying);
        position = notFlying;
    }
    for (int k = 1; k < ring.Count(); k++) {
        const BulletPathHeading& e = ring.Newest(k);
        Image* image;
        int dx, dy;
        GetFrame(&image, &dx, &dy);
        g->SetColorAlpha(c);
        int w = image->GetWidth(), h = image->GetHeight();
        // With position 9, growth 3 and a base of 4, both sides gain 31 pixels, so a 20 pixel
        // image is drawn at 51.
        int64 grow = static_cast<int64>(position) * growth + v.values[2];
        int sw = static_cast<int>(w + grow), sh = static_cast<int>(h + grow);
        Point at = Screen(e.x, e.y);
        g->DrawScaleRotateImage(image, Rect(0, 0, w, h), Rect(at.x, at.y, sw, sh), Point(sw / 2, sh / 2),
                                e.direction.GetLocal(), FlagFor(e.direction));
        c = FadeColour(c, v.U(1), 1);
        // Stops at the last sequence entry, which all older copies then share.
        if (position < length - 1) position++;
    }
    target->UnacquireGraphics2D();
}

// --- kinds 5 and 6: silent and effect trails --------------------------------------------

void SilentTrailParticle::Update(Bullet* bullet) {
    if (!bullet->IsFlying()) {
        ring.Drain();
        return;
    }
    int at;
    BulletPathPoint& e = ring.Record(&at);
    BulletPosition(bullet, &e.x, &e.y);
    // The slot index serves as the counter: odd slots spawn, so the first recording does not and
    // the second does. The ring size is even, which keeps the alternation across the wrap.
    if (effectId >= 0 && at % 2 == 1 && g_engine && g_engine->effects) {
        EffectParams params = {};
        params.x = e.x;
        params.y = e.y;
        g_engine->effects->Spawn(effectId, &params);
    }
}

void SilentTrailParticle::Draw(Graphics* target) {
    if (ring.Empty()) return;
    if (target->AcquireGraphics2D() != nullptr) target->UnacquireGraphics2D();
}

// --- kind 7: column ------------------------------------------------------------------------

void ColumnParticle::Update(Bullet* bullet) {
    // Follows by count alone, whether or not the bullet still flies, and then keeps the last
    // position.
    if (updateCount < duration) {
        BulletPosition(bullet, &x, &y);
        position = (position + 1) % source->sequenceLength;
    }
    updateCount++;
}

void ColumnParticle::Draw(Graphics* target) {
    int64 t = y;
    if (t <= 0) return;
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    uint32 colour = source->data.U(0);
    int32 gap = source->data.values[2];
    do {
        Image* image = source->frames[currentFrame].image;
        int w = image->GetWidth(), h = image->GetHeight();
        // Moves up before drawing, so the last tile may reach past the top: from y 100 with h 30
        // and gap 10, t goes 60, 20, -20 and three tiles are drawn.
        t -= h + gap;
        int sw = w + gap, sh = h + gap;
        g->SetColorAlpha(colour);
        Point at = Screen(x, static_cast<int>(t + sw / 2));
        g->DrawScaleRotateImage(image, Rect(0, 0, w, h), Rect(at.x, at.y, sw, sh), Point(sw / 2, sh / 2), 0, 0);
        // Kept in a member, so the choice also serves the first tile of the next Draw.
        currentFrame = source->sequence[position % source->frameCount];
    } while (t > 0);
    target->UnacquireGraphics2D();
}

// --- kind 8: growing sprite -------------------------------------------------------------------

void GrowingSpriteParticle::Update(Bullet* bullet) {
    // Gone from the first hit on, and also once the bullet has left the
    // vertical range without one: else it would keep such a bullet alive.
    bool lost = bullet->stashedMovement == nullptr && !bullet->IsFlying();
    if (bullet->hits != 0 || lost) {
        // Nothing sets this back to 1, so the sprite ends for good.
        active = 0;
        return;
    }
    BulletPosition(bullet, &x, &y);
    bullet->movement->GetAngle(&direction);
    position = (position + 1) % source->sequenceLength;
}

void GrowingSpriteParticle::Draw(Graphics* target) {
    if (!active) return;
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    const BulletParticleValues& v = source->data;
    Image* image = source->frames[source->sequence[position]].image;
    int w = image->GetWidth(), h = image->GetHeight();
    // Growth follows the sequence position and starts over when that wraps. With values 4 and 6 at
    // position 2, a 30 by 20 image becomes 46 by 36.
    int64 grow = static_cast<int64>(position) * v.values[3] + v.values[2];
    int sw = static_cast<int>(w + grow), sh = static_cast<int>(h + grow);
    g->SetColorAlpha(v.U(0));
    Point at = Screen(x, y);
    g->DrawScaleRotateImage(image, Rect(0, 0, w, h), Rect(at.x, at.y, sw, sh), Point(sw / 2, sh / 2),
                            direction.GetLocal(), FlagFor(direction));
    target->UnacquireGraphics2D();
}

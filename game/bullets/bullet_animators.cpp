/*
 * Loads bullet sprites from their data tables and draws them turned along the flight. The factory
 * reads a table once and lends its frame and sequence arrays to the animators it creates, each of
 * which keeps just its own position in the sequence. ReadBulletFrames rejects tables that would
 * break Advance or Draw, so those two index and divide without further checks.
 */
#include "game/bullets/bullet_animators.h"

#include <memory>

#include "game/battle/engine.h"
#include "game/data/data_reader.h"
#include "library/error.h"
#include "library/geometry.h"
#include "library/graphics.h"

static const chr kErrorFile[] = "bullet";

static constexpr int kBulletImageGroup = 4;

BulletTable::BulletTable(const chr* name) : reader(OpenDataFile(name)) {}

BulletTable::~BulletTable() { CloseDataFile(reader); }

void ReadBulletFrames(DataReader* reader, const chr* file, int32* frameCountOut, BulletFrame** framesOut,
                      int32* sequenceLengthOut, int32** sequenceOut) {
    int32 frameCount = reader->ReadU16();
    if (frameCount < 1) ZK_THROW_INVALID_DATA(file);
    // A frame is at least three values: image, dx, dy.
    reader->RequireValues(static_cast<uint64>(frameCount) * 3);
    BulletFrame* frames = new BulletFrame[frameCount];
    // Null until allocated, so the catch block can delete it even when a frame fails first.
    int32* sequence = nullptr;
    try {
        for (int i = 0; i < frameCount; i++) {
            frames[i].image = reader->ReadImage(kBulletImageGroup, -1);
            frames[i].dx = reader->ReadS16();
            frames[i].dy = reader->ReadS16();
            // Draw asks the image for its size without a null test.
            if (frames[i].image == nullptr) ZK_THROW_INVALID_DATA(file);
        }
        int32 length = reader->ReadU16();
        // Advance takes the position modulo this length, so zero would be a division by zero.
        if (length < 1) ZK_THROW_INVALID_DATA(file);
        reader->RequireValues(static_cast<uint64>(length));
        sequence = new int32[length];
        for (int i = 0; i < length; i++) {
            sequence[i] = reader->ReadU16();
            // The value is read unsigned, so the upper bound is enough to keep GetFrame inside the
            // frames.
            if (sequence[i] >= frameCount) ZK_THROW_INVALID_DATA(file);
        }
        *sequenceLengthOut = length;
    } catch (...) {
        delete[] frames;
        delete[] sequence;
        throw;
    }
    *frameCountOut = frameCount;
    *framesOut = frames;
    *sequenceOut = sequence;
}

// --- sprite animator --------------------------------------------------------------

void SpriteAnimator::Advance() { position = (position + 1) % sequenceLength; }

void SpriteAnimator::GetFrame(Image** image, int* dx, int* dy) {
    // Two lookups, so a sequence can repeat frames: 0, 1, 2, 1 swings back and forth with three
    // images.
    const BulletFrame& f = frames[sequence[position]];
    *image = f.image;
    *dx = f.dx;
    *dy = f.dy;
}

void SpriteAnimator::Draw(Graphics* target, Bullet* bullet) {
    Engine* e = g_engine;
    if (e == nullptr || target == nullptr) return;
    BulletMovement* m = bullet->movement;
    int bx = m->x / 256;
    int by = m->y / 256;
    Image* image;
    int dx, dy;
    GetFrame(&image, &dx, &dy);
    int w = image->GetWidth();
    int h = image->GetHeight();
    int left = bx - dx;
    int top = by - dy;
    // Skips a frame wholly outside the view. With the camera at 100 and a view 800 wide, a left
    // edge at 900 is still drawn and one at 901 is not.
    if (left > e->cameraX + e->viewWidth || e->cameraX > left + w) return;
    if (top > e->cameraY + e->viewHeight || e->cameraY > top + h) return;
    // Acquired after the early returns, so each success is matched by the release at the end.
    Graphics2D* g = target->AcquireGraphics2D();
    if (g == nullptr) return;
    g->SetColor(0xFFFFFF);
    Angle a;
    m->GetAngle(&a);
    // World to screen: subtract the camera, then add the view's own origin.
    Point at(e->viewX - e->cameraX + bx, e->viewY - e->cameraY + by);
    bool left_ = a.FacesLeft();
    // Facing left, the reference point is measured from the other edge: with a width of 40 and dx
    // = 10 the pivot lies at 30.
    Point pivot = left_ ? Point(w - dx, dy) : Point(dx, dy);
    g->DrawRotateImage(image, Rect(0, 0, w, h), at, pivot, a.GetLocal(), left_ ? 0 : 4);
    target->UnacquireGraphics2D();
}

SpriteAnimatorFactory::~SpriteAnimatorFactory() {
    delete[] frames;
    delete[] sequence;
    delete[] extraValues;
}

void SpriteAnimatorFactory::Load() {
    if (frames != nullptr) return;
    BulletTable r(fileName.Text());
    int32 count, length;
    BulletFrame* f;
    int32* seq;
    ReadBulletFrames(r.Get(), fileName.Text(), &count, &f, &length, &seq);
    // The frames and the sequence belong to this method until they are stored in the members, so a
    // failure in the extra values must free them here.
    try {
        int32 extra = r->ReadU16();
        r->RequireValues(static_cast<uint64>(extra));
        std::unique_ptr<uint32[]> values(new uint32[extra > 0 ? extra : 1]);
        for (int i = 0; i < extra; i++) values[i] = r->ReadU32();
        extraCount = extra;
        extraValues = values.release();
    } catch (...) {
        delete[] f;
        delete[] seq;
        throw;
    }
    // Set after the last read that can throw: a failed load leaves frames null, and the next
    // Create tries again.
    frameCount = count;
    frames = f;
    sequenceLength = length;
    sequence = seq;
}

BulletAnimator* SpriteAnimatorFactory::Create() {
    Load();
    return new SpriteAnimator(frameCount, frames, sequenceLength, sequence);
}

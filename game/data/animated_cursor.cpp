/*
 * Loads small frame animations from data tables and draws one of them at the pointer, one sequence
 * step per call. Load fills the shapes through ReadShape, SetShape picks one and restarts its
 * sequence, and Draw looks up the current frame and moves on. ReadShape checks the counts and
 * frame indices while loading, so Draw uses them without testing them again.
 */
#include "game/data/animated_cursor.h"

#include "game/data/data_reader.h"
#include "library/error.h"
#include "library/graphics.h"
#include "library/resource_manager.h"

static const chr kErrorFile[] = "animated_cursor";

AnimatedCursor::AnimatedCursor() : shapeIndex(-1), sequencePosition(0), shapeCount(0), shapes() {}

AnimatedCursor::~AnimatedCursor() { Release(); }

void AnimatedCursor::Release() { shapeCount = 0; }

void AnimatedCursor::ReadShape(DataReader* r, Shape* shape, int pixelFormat) {
    int frames = r->ReadU16();
    if (frames > kMaxFrames) ZK_THROW_INVALID_DATA(r->Name());
    shape->frameCount = frames;
    for (int i = 0; i < frames; ++i) {
        Frame& f = shape->frames[i];
        f.image = r->ReadImage(1, pixelFormat);
        f.dx = r->ReadS16();
        f.dy = r->ReadS16();
    }
    int length = r->ReadU16();
    // Draw takes the position modulo this length, so zero must not get past here.
    if (length < 1 || length > kMaxSequence) ZK_THROW_INVALID_DATA(r->Name());
    shape->sequenceLength = length;
    for (int i = 0; i < length; ++i) {
        int index = r->ReadU16();
        // With zero frames this refuses any entry, so a shape that loads has at least one frame.
        if (index >= frames) ZK_THROW_INVALID_DATA(r->Name());
        shape->sequence[i] = index;
    }
}

void AnimatedCursor::Load() {
    // Stays 0 until every shape is read, so a table that throws halfway leaves nothing for Draw to
    // show.
    shapeCount = 0;
    if (g_resourceManager->Exists("cursor.bin")) {
        ScopedDataFile table{OpenDataFile("cursor")};
        int count = table.reader->ReadU16();
        if (count > kMaxShapes) ZK_THROW_INVALID_DATA(table.reader->Name());
        for (int s = 0; s < count; ++s) ReadShape(table.reader, &shapes[s], -1);
        shapeCount = count;
    } else {
        ScopedDataFile list{OpenDataFile("e-data/cursor")};
        int count = list.reader->ReadU16();
        if (count > kMaxShapes) ZK_THROW_INVALID_DATA(list.reader->Name());
        StringBuffer name(nullptr, 64, 32);
        for (int s = 0; s < count; ++s) {
            name = list.reader->ReadString();
            // An entry "arrow" opens the table "arrowanimate".
            name.Append("animate");
            ScopedDataFile table{OpenDataFile(name.Text())};
            ReadShape(table.reader, &shapes[s], 0);
        }
        shapeCount = count;
    }
    shapeIndex = -1;
    sequencePosition = 0;
}

void AnimatedCursor::SetShape(int shape) {
    shapeIndex = shape >= 0 && shape < shapeCount ? shape : -1;
    sequencePosition = 0;
}

void AnimatedCursor::Draw(Graphics* g) {
    if (shapeIndex < 0 || shapeIndex >= shapeCount) return;
    Graphics2D* g2 = g->AcquireGraphics2D();
    if (g2 == nullptr) return;
    const Shape& shape = shapes[shapeIndex];
    const Frame& frame = shape.frames[shape.sequence[sequencePosition]];
    // Positions wrap: with length 4, position 3 goes back to 0. The step is taken before the
    // picture test, so a frame without a picture still lasts one call.
    sequencePosition = (sequencePosition + 1) % shape.sequenceLength;
    g2->SetColor(0xFFFFFF);
    // A frame without a picture shows nothing.
    if (frame.image != nullptr) g2->DrawImage(frame.image, Point(x + frame.dx, y + frame.dy), 0);
    g->UnacquireGraphics2D();
}

// The game's mouse pointer: up to two shapes, each an animation of small
// images with hot-spot offsets, drawn at the Cursor position one sequence step
// per call (once per main-loop frame). Shapes come from the compiled table
// "cursor" when the archive holds "cursor.bin", else from "e-data/cursor" and
// one table name + "animate" per shape. Main thread only.
#ifndef ZARKEL_GAME_DATA_ANIMATED_CURSOR_H
#define ZARKEL_GAME_DATA_ANIMATED_CURSOR_H

#include "library/cursor.h"

class DataReader;
class Graphics;
class Image;

class AnimatedCursor : public Cursor {
public:
    static constexpr int kMaxShapes = 2;
    static constexpr int kMaxFrames = 16;
    static constexpr int kMaxSequence = 32;

    struct Frame {
        Image* image;
        int32 dx, dy;  // top-left corner relative to the pointer position, pixels
    };
    struct Shape {
        int32 frameCount;
        Frame frames[kMaxFrames];
        int32 sequenceLength;
        int32 sequence[kMaxSequence];  // frame indices
    };

    AnimatedCursor();
    ~AnimatedCursor();

    // Reads the shapes; afterwards no shape is shown. A table beyond the
    // limits above, an empty sequence or a sequence entry outside the frames
    // throws Error "Invalid data (<table>)". A frame without an image draws
    // nothing.
    void Load();
    // Shape -1 shows nothing; so does a shape that was not loaded.
    void SetShape(int shape);
    void Draw(Graphics* g);
    void Release();

    int32 shapeIndex;
    int32 sequencePosition;
    int32 shapeCount;
    Shape shapes[kMaxShapes];

private:
    void ReadShape(DataReader* r, Shape* shape, int pixelFormat);
};

#endif

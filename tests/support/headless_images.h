// The game's real image manager on a headless Direct3D 9 device, installed
// as g_imageManager while it lives (the previous one is put back).
#ifndef ZARKEL_TESTS_SUPPORT_HEADLESS_IMAGES_H
#define ZARKEL_TESTS_SUPPORT_HEADLESS_IMAGES_H

#include "game/data/image_manager.h"
#include "library/win32/dx9_graphics.h"

class HeadlessImages {
public:
    HeadlessImages();
    HeadlessImages(const HeadlessImages&) = delete;
    HeadlessImages& operator=(const HeadlessImages&) = delete;
    ~HeadlessImages();

    DX9GraphicsDevice device;
    ImageManager images;

private:
    ImageManager* previous;
};

#endif

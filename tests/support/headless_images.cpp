/*
 * Brings up a 32 x 32 device before the image manager built on it; destruction releases the images
 * first, while their device is still up.
 */
#include "support/headless_images.h"

#include <cstdint>

#include "game/base/globals.h"

namespace {
HWND HeadlessWindow() { return reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7000)); }
}  // namespace

HeadlessImages::HeadlessImages() : device(HeadlessWindow()), images(&device), previous(g_imageManager) {
    device.Initialize(32, 32, 32, 1);
    images.SetUp();
    g_imageManager = &images;
}

HeadlessImages::~HeadlessImages() {
    images.ReleaseAll();
    g_imageManager = previous;
    device.Release();
}

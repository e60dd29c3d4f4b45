/*
 * Puts generated pictures into a test archive as TGA files and reads pixels back from images, so
 * that tests can compare the two.
 */
#include "game/avatars/avatars/avatar_fixture.h"

#include <cstring>

#include "game/base/globals.h"
#include "library/error.h"

void AvatarArchive::AddSprite(const std::string& name, int w, int h, uint32_t argb) {
    AddPicture(name, Picture(w, h, argb));
}

void AvatarArchive::AddPicture(const std::string& name, const Picture& picture) {
    Add(name + ".tga", EncodeTGA(picture));
}

// Gives 0 for a point outside the image or a format other than 0, so 0 can also be a real
// transparent pixel.
uint32_t AvatarImages::Pixel(Image* image, int x, int y) {
    Graphics* g = image->AcquireGraphics();
    void* bits = nullptr;
    int w = 0, h = 0, pitch = 0, format = -1;
    g->Lock(&bits, &w, &h, &pitch, &format);
    uint32_t v = 0;
    if (format == 0 && x >= 0 && y >= 0 && x < w && y < h)
        std::memcpy(&v, static_cast<const uint8_t*>(bits) + static_cast<size_t>(y) * pitch + x * 4, 4);
    g->Unlock();
    image->UnacquireGraphics();
    return v;
}

int AvatarImages::OpaqueCount(Image* image) {
    Graphics* g = image->AcquireGraphics();
    void* bits = nullptr;
    int w = 0, h = 0, pitch = 0, format = -1;
    g->Lock(&bits, &w, &h, &pitch, &format);
    int count = 0;
    // Alpha is the fourth byte of each pixel. With another format the loop does not run and the
    // count stays 0.
    for (int y = 0; format == 0 && y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x)
            if (static_cast<const uint8_t*>(bits)[static_cast<size_t>(y) * pitch + x * 4 + 3] != 0) ++count;
    g->Unlock();
    image->UnacquireGraphics();
    return count;
}

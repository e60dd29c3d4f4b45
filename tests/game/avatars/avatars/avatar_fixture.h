// Fixtures of the avatar tests: an archive written to a temporary folder and
// installed as g_resourceManager, and the real image manager on a headless
// Direct3D 9 device installed as g_imageManager, with pixel read-back.
#ifndef ZARKEL_TESTS_AVATARS_AVATAR_FIXTURE_H
#define ZARKEL_TESTS_AVATARS_AVATAR_FIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/data/image_manager.h"
#include "library/error.h"
#include "library/resource_manager.h"
#include "library/win32/dx9_graphics.h"
#include "support/headless_images.h"
#include "support/temp_archive.h"
#include "tools/common/image_encoders.h"
#include "tools/common/table_layouts.h"

class AvatarArchive : public TempArchive {
public:
    // A solid w x h TGA picture of `argb` under name + ".tga".
    void AddSprite(const std::string& name, int w, int h, uint32_t argb);
    void AddPicture(const std::string& name, const Picture& picture);
};

// The image manager on a headless device, installed while it lives, with
// pixel read-back.
class AvatarImages : public HeadlessImages {
public:
    // Pixel (x, y) of an ARGB8888 image as 0xAARRGGBB.
    static uint32_t Pixel(Image* image, int x, int y);
    // Pixels whose alpha is not 0.
    static int OpaqueCount(Image* image);
};

// The error message of `body`, "" when it throws nothing.
template <typename F>
std::string ErrorOf(F body) {
    try {
        body();
    } catch (const Error& e) {
        return e.Message();
    }
    return "";
}

inline TableValue Num(TableSlot slot, int64_t v) { return TableValue::Number(slot, v); }
inline TableValue Str(const std::string& s) { return TableValue::Text(s); }

#endif

/*
 * Loads the digit pictures by name through the global image manager, which must be set up before
 * Load runs.
 */
#include "game/data/digit_images.h"

#include "game/base/globals.h"
#include "game/data/image_manager.h"
#include "library/error.h"

static const chr kErrorFile[] = "digit_images";

const char* const kDigitImageNames[DigitImages::kCount] = {
    "5-digit/50number_big0",   "5-digit/50number_big1",   "5-digit/50number_big2",
    "5-digit/50number_small0", "5-digit/50number_small1", "5-digit/50number_small2",
};

DigitImages::DigitImages() : images{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr} {}

void DigitImages::Load() {
    for (int i = 0; i < kCount; ++i) {
        images[i] = g_imageManager->LoadImage(kDigitImageNames[i], 0, 1);
        // Null here means that no file of that name was found; decoder and archive failures leave
        // LoadImage as their own errors.
        if (images[i] == nullptr) {
            StringBuffer message(nullptr, 64, 32);
            message.Format("Image not found (%s)", kDigitImageNames[i]);
            ZK_THROW(message.Text());
        }
    }
}

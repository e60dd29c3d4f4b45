// The six digit strips of the battle HUD, loaded once for the whole run.
#ifndef ZARKEL_GAME_DATA_DIGIT_IMAGES_H
#define ZARKEL_GAME_DATA_DIGIT_IMAGES_H

class Image;

class DigitImages {
public:
    static constexpr int kCount = 6;  // big 0..2, small 0..2

    DigitImages();
    // Loads the strips as ARGB8888 into image group 1. A strip with no image
    // file throws Error "Image not found (<name>)".
    void Load();

    Image* images[kCount];
};

extern const char* const kDigitImageNames[DigitImages::kCount];

#endif

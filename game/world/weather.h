// The weather layers: clear weather (nothing), sprite weather (the stage's
// animated sprites, drawn behind the scene, layer 0) and rain (lines in front
// of everything, layer 1). A particle layer fades in over 27 frames from
// intensity 1 and out over up to 28; all its random draws use the global
// generator (g_random). The world size, wind, view and camera are read from
// the battle's Engine (g_engine). Positions in 1/256 pixel; one Update per
// 50 ms frame.
#ifndef ZARKEL_GAME_WORLD_WEATHER_H
#define ZARKEL_GAME_WORLD_WEATHER_H

#include <vector>

#include "library/types.h"

class Graphics;
class Image;

class WeatherLayer {
public:
    enum Status { kOn = 0, kChanging = 1, kOff = 2 };

    virtual ~WeatherLayer() {}
    virtual int Status() = 0;
    virtual void Begin() = 0;
    virtual void FadeOut() = 0;
    virtual void Update() = 0;
    virtual void Draw(Graphics* g, int layer) = 0;
};

class ClearWeather : public WeatherLayer {
public:
    int Status() override { return off > 0 ? kOff : kOn; }
    void Begin() override { off = 0; }
    void FadeOut() override { off = 1; }
    void Update() override {}
    void Draw(Graphics*, int) override {}

    int32 off = 1;
};

// Shared by the two particle layers: the fade.
class ParticleWeather : public WeatherLayer {
public:
    static constexpr int32 kFullIntensity = 28;

    int Status() override;
    void FadeOut() override { on = 0; }

    int32 intensity = 0;  // 0..28
    int32 on = 0;         // 1 fading in or shown, 0 fading out

protected:
    // One step of the fade.
    void Fade();
};

// Weather sprite file (all values u16): frame count, that many images (image
// group 3, the decoder's own format), sequence length, that many frame
// indices.
class SpriteWeather : public ParticleWeather {
public:
    static constexpr int kParticles = 64;
    static constexpr int kImageGroup = 3;

    struct Particle {
        int32 x, y;      // 1/256 pixel
        int32 position;  // in the sequence
    };

    // Reads the file; throws the data reader's Error when it is missing and
    // "Invalid data (<file>)" for a sequence entry at or beyond the frame
    // count. A sequence of 0 entries gives a layer that draws nothing.
    explicit SpriteWeather(const chr* file);
    void Begin() override;
    void Update() override;
    void Draw(Graphics* g, int layer) override;

    std::vector<Image*> frames;
    std::vector<int32> sequence;
    Particle particles[kParticles];
    int32 particleCount = 0;
};

class RainWeather : public ParticleWeather {
public:
    static constexpr int kDrops = 512;
    static constexpr int32 kLength = 20;  // pixels of a drop's line

    struct Drop {
        int32 x, y;  // 1/256 pixel
    };

    void Begin() override;
    void Update() override;
    void Draw(Graphics* g, int layer) override;

    Drop drops[kDrops];
    int32 dropCount = 0;
};

#endif

// WeatherController: the battle's weather, one layer per mode (0 clear,
// 1 the stage's sprite weather, 2 rain, 3 clear). A mode change fades the
// current layer out; the next Update after it is off begins the new one.
// Owned by the Engine for one battle; main thread only.
#ifndef ZARKEL_GAME_WORLD_WEATHER_CONTROLLER_H
#define ZARKEL_GAME_WORLD_WEATHER_CONTROLLER_H

#include "library/types.h"

class Graphics;
class WeatherLayer;

class WeatherController {
public:
    static constexpr int kModes = 4;
    static constexpr int kRainMode = 2;

    WeatherController();
    WeatherController(const WeatherController&) = delete;
    WeatherController& operator=(const WeatherController&) = delete;
    ~WeatherController();

    // The four layers, the sprite weather from the stage's weather file
    // (g_gameData); clear weather begun. Throws the reader's Error for a
    // missing or unusable file.
    void Build(int stage);
    // As Build, with the sprite weather read from `spriteFile`.
    void BuildFrom(const chr* spriteFile);
    // Fades the current layer out towards `mode`; nothing when that layer is
    // already current with nothing pending, or for a mode outside 0..3.
    void RequestMode(int mode);
    void Update();
    // A mode is pending, or the current layer is off.
    bool IsSwitching();
    void Draw(Graphics* g, int layer);
    // Deletes the four layers; mode and pending -1.
    void Clear();

    // The power gauge's step for a new turn: Engine::kGaugeStep (4), or in
    // rain 4 + Next(5) - 2 on the global generator (2..6).
    int DrawGaugeStep();

    WeatherLayer* layers[kModes];
    WeatherLayer* current;
    int32 mode;     // -1 before Build
    int32 pending;  // -1 = none
};

#endif

/*
 * Runs one of four layers at a time and passes Update and Draw on to it. A change has two stages:
 * RequestMode starts the fade-out and notes the target in `pending`, then Update steps the old
 * layer until it reports kOff and swaps. While `current` is null, requests, updates and drawing do
 * nothing.
 */
#include "game/world/weather_controller.h"

#include "game/base/globals.h"
#include "game/battle/engine.h"
#include "game/data/game_data.h"
#include "game/world/weather.h"
#include "library/random_generator.h"

WeatherController::WeatherController() : current(nullptr), mode(-1), pending(-1) {
    for (WeatherLayer*& layer : layers) layer = nullptr;
}

WeatherController::~WeatherController() { Clear(); }

void WeatherController::Build(int stage) { BuildFrom(g_gameData->GetStageWeatherName(stage)); }

void WeatherController::BuildFrom(const chr* spriteFile) {
    Clear();
    // The sprite file is read first: a refused file leaves no layer half made.
    WeatherLayer* sprites = new SpriteWeather(spriteFile);
    layers[1] = sprites;
    layers[0] = new ClearWeather();
    layers[2] = new RainWeather();
    layers[3] = new ClearWeather();
    mode = 0;
    pending = -1;
    current = layers[0];
    current->Begin();
}

void WeatherController::RequestMode(int requested) {
    if (requested < 0 || requested >= kModes || current == nullptr) return;
    if (pending == -1 && layers[requested] == current) return;
    // A different target during a fade just replaces the pending one. Asking for the current mode
    // during a fade is accepted too: the layer fades out fully, then begins again.
    if (requested != pending) {
        current->FadeOut();
        pending = requested;
    }
}

void WeatherController::Update() {
    if (current == nullptr) return;
    if (pending != -1 && current->Status() == WeatherLayer::kOff) {
        mode = pending;
        pending = -1;
        current = layers[mode];
        current->Begin();
    } else {
        current->Update();
    }
}

bool WeatherController::IsSwitching() {
    if (pending != -1) return true;
    return current != nullptr && current->Status() == WeatherLayer::kOff;
}

void WeatherController::Draw(Graphics* g, int layer) {
    if (current != nullptr) current->Draw(g, layer);
}

void WeatherController::Clear() {
    for (WeatherLayer*& layer : layers) {
        delete layer;
        layer = nullptr;
    }
    current = nullptr;
    mode = -1;
    pending = -1;
}

int WeatherController::DrawGaugeStep() {
    // `mode` changes only at the swap, so rain that is fading out still varies the step. Other
    // modes make no random draw.
    if (mode != kRainMode) return Engine::kGaugeStep;
    return Engine::kGaugeStep + static_cast<int>(g_random->Next(5)) - 2;
}

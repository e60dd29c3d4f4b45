// Process-wide pointers to the game's own front-end services. Each names one
// object made at start-up by the application, in the order the application
// gives, and valid until it is destroyed there; null before and after.
#ifndef ZARKEL_GAME_BASE_GLOBALS_H
#define ZARKEL_GAME_BASE_GLOBALS_H

class ImageManager;
class AnimatedCursor;
class SoundManagerEx;
class PixelFormatConverter;
class DigitImages;
class GameData;
class ScreenManager;
class GuiManager;
class RandomGenerator;

extern ImageManager* g_imageManager;
extern AnimatedCursor* g_cursor;
extern SoundManagerEx* g_soundManager;
extern PixelFormatConverter* g_pixelFormatConverter;
extern DigitImages* g_digitImages;
extern GameData* g_gameData;
extern ScreenManager* g_screenManager;
// The GUI toolkit's manager (a library object made by the application).
extern GuiManager* g_guiManager;
// The global generator (state 0, never reseeded): looks only, such as the
// weather, the effects and animation starts; the battle's rules draw from the
// Engine's battleRandom.
extern RandomGenerator* g_random;

#endif

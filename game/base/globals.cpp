#include "game/base/globals.h"

// Shared services that several game modules declare where they use them.
class Font;
class FontFactory;
class RandomGenerator;
FontFactory* g_fontFactory = nullptr;
RandomGenerator* g_random = nullptr;
Font* g_uiFont = nullptr;

ImageManager* g_imageManager = nullptr;
AnimatedCursor* g_cursor = nullptr;
SoundManagerEx* g_soundManager = nullptr;
PixelFormatConverter* g_pixelFormatConverter = nullptr;
DigitImages* g_digitImages = nullptr;
GameData* g_gameData = nullptr;
ScreenManager* g_screenManager = nullptr;
GuiManager* g_guiManager = nullptr;

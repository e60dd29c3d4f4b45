/*
 * Holds the program-wide service pointers, which start null, so code reached before their
 * assignment must test them.
 */
#include "game/globals.h"

ImageManager* g_imageManager = nullptr;
AnimatedCursor* g_cursor = nullptr;
SoundManagerEx* g_soundManager = nullptr;
PixelFormatConverter* g_pixelFormatConverter = nullptr;
DigitImages* g_digitImages = nullptr;
GameData* g_gameData = nullptr;
ScreenManager* g_screenManager = nullptr;
GuiManager* g_guiManager = nullptr;

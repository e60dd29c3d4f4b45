// The program's entry: the command line is not read.
#include "library/win32/win32_api.h"

#include "game/app/game_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return GameMain(); }

// The program's entry: the command line is not read.
#include <windows.h>

#include "game/app/game_app.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return GameMain(); }

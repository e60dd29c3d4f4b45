// The screen tests' fixtures (archive, memory device, recording context and
// services), shared with this folder's executable.
#include "game/screens/screens/screen_fixtures.cpp"

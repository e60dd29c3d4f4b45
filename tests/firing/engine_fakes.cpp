// The engine tests' recording members, built into this test program too.
#include "engine/fake_members.cpp"

// The game's application object, made before main runs. It stands in a unit of its own,
// linked into the program and the game's launch tests only: test programs that make their
// own application object must not get a second one.
#include "game/AppDelegate.h"

static AppDelegate s_sharedApplication;

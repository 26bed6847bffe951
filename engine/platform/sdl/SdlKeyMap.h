#pragma once

#include "engine/input/KeyCode.h"

#include <SDL2/SDL_keyboard.h>

// The runtime's key for an SDL key: letters and digits by the character the
// key types (the keyboard layout's meaning), every other key by its place.
// KeyCode::NONE for keys the runtime does not name.
KeyCode MapSdlKey(const SDL_Keysym& key);

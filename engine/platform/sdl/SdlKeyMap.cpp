/*
 * Translates an SDL key into the runtime's KeyCode in three steps, where the first match wins:
 * letters and digits by keycode, then named keys by scancode, then a few punctuation marks by
 * keycode again. It keeps no state, so the result depends on the keysym alone.
 */
#include "engine/platform/sdl/SdlKeyMap.h"

KeyCode MapSdlKey(const SDL_Keysym& key)
{
    SDL_Keycode sym = key.sym;
    // SDL's letter keycodes are consecutive, so the distance from SDLK_a is added to KeyCode::A:
    // SDLK_d is 3 further on and gives A + 3. This needs the letters in KeyCode to stay
    // consecutive and in alphabetical order, and the digits below need the same from ALPHA0
    // upwards.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::ALPHA0) + (sym - SDLK_0));
    // Keypad digits reach this switch because SDL gives them keycodes of their own, outside SDLK_0
    // to SDLK_9; that is how they stay apart from the digit row.
    switch (key.scancode) {
    case SDL_SCANCODE_BACKSPACE: return KeyCode::BACKSPACE;
    case SDL_SCANCODE_TAB: return KeyCode::TAB;
    case SDL_SCANCODE_RETURN: return KeyCode::RETURN;
    case SDL_SCANCODE_ESCAPE: return KeyCode::ESCAPE;
    case SDL_SCANCODE_SPACE: return KeyCode::SPACE;
    case SDL_SCANCODE_DELETE: return KeyCode::DELETE;
    case SDL_SCANCODE_INSERT: return KeyCode::INSERT;
    case SDL_SCANCODE_HOME: return KeyCode::HOME;
    case SDL_SCANCODE_END: return KeyCode::END;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PAGE_UP;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PAGE_DOWN;
    case SDL_SCANCODE_UP: return KeyCode::UP_ARROW;
    case SDL_SCANCODE_DOWN: return KeyCode::DOWN_ARROW;
    case SDL_SCANCODE_LEFT: return KeyCode::LEFT_ARROW;
    case SDL_SCANCODE_RIGHT: return KeyCode::RIGHT_ARROW;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LEFT_SHIFT;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RIGHT_SHIFT;
    case SDL_SCANCODE_LCTRL: return KeyCode::LEFT_CONTROL;
    case SDL_SCANCODE_RCTRL: return KeyCode::RIGHT_CONTROL;
    case SDL_SCANCODE_LALT: return KeyCode::LEFT_ALT;
    case SDL_SCANCODE_RALT: return KeyCode::RIGHT_ALT;
    case SDL_SCANCODE_LGUI: return KeyCode::LEFT_COMMAND;
    case SDL_SCANCODE_RGUI: return KeyCode::RIGHT_COMMAND;
    case SDL_SCANCODE_KP_0: return KeyCode::KEYPAD0;
    case SDL_SCANCODE_KP_1: return KeyCode::KEYPAD1;
    case SDL_SCANCODE_KP_2: return KeyCode::KEYPAD2;
    case SDL_SCANCODE_KP_3: return KeyCode::KEYPAD3;
    case SDL_SCANCODE_KP_4: return KeyCode::KEYPAD4;
    case SDL_SCANCODE_KP_5: return KeyCode::KEYPAD5;
    case SDL_SCANCODE_KP_6: return KeyCode::KEYPAD6;
    case SDL_SCANCODE_KP_7: return KeyCode::KEYPAD7;
    case SDL_SCANCODE_KP_8: return KeyCode::KEYPAD8;
    case SDL_SCANCODE_KP_9: return KeyCode::KEYPAD9;
    case SDL_SCANCODE_KP_ENTER: return KeyCode::KEYPAD_ENTER;
    case SDL_SCANCODE_KP_PLUS: return KeyCode::KEYPAD_PLUS;
    case SDL_SCANCODE_KP_MINUS: return KeyCode::KEYPAD_MINUS;
    case SDL_SCANCODE_KP_PERIOD: return KeyCode::KEYPAD_PERIOD;
    case SDL_SCANCODE_F1: return KeyCode::F1;
    case SDL_SCANCODE_F2: return KeyCode::F2;
    case SDL_SCANCODE_F3: return KeyCode::F3;
    case SDL_SCANCODE_F4: return KeyCode::F4;
    case SDL_SCANCODE_F5: return KeyCode::F5;
    case SDL_SCANCODE_F6: return KeyCode::F6;
    case SDL_SCANCODE_F7: return KeyCode::F7;
    case SDL_SCANCODE_F8: return KeyCode::F8;
    case SDL_SCANCODE_F9: return KeyCode::F9;
    case SDL_SCANCODE_F10: return KeyCode::F10;
    case SDL_SCANCODE_F11: return KeyCode::F11;
    case SDL_SCANCODE_F12: return KeyCode::F12;
    default: break;
    }
    // Punctuation moves between keyboard layouts, so it is matched by character. The keypad's
    // plus, minus and period have already returned above with their own codes.
    switch (sym) {
    case SDLK_PLUS: return KeyCode::PLUS;
    case SDLK_MINUS: return KeyCode::MINUS;
    case SDLK_PERIOD: return KeyCode::PERIOD;
    case SDLK_COMMA: return KeyCode::COMMA;
    default: return KeyCode::NONE;
    }
}

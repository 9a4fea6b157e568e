// Key presses as the PC keyboard's codes: a character key gives its byte
// of code page 437, a function, cursor or Alt key the two-read form, 0 and
// then the key's extended code, as DOS hands them to a program.
#pragma once

#include <stdint.h>

namespace console::win32 {

struct KeyPress {
    uint16_t scan;  // the key's scan code (the PC's set 1)
    uint16_t ch;    // the UTF-16 character it types, 0 for none
    bool shift;
    bool ctrl;
    bool alt;  // Alt without Ctrl (Ctrl and Alt together type AltGr's characters)
};

// Fills codes with getch's results for one press and returns how many
// there are: 0 for a key the PC reports nothing for (a modifier alone, a
// character code page 437 has not), 1 for a character, 2 for an extended
// key.
int dos_key_codes(const KeyPress& key, uint8_t codes[2]);

}  // namespace console::win32

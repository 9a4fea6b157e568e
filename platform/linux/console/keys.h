// Keys from a terminal: the bytes a terminal sends for a key press turned
// into the PC keyboard's codes. Cursor, editing and function keys arrive
// as escape sequences and become the two-read form, 0 and then the key's
// scan code; a lone Esc is 27.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace console::host {

struct DecodedKey {
    size_t used;       // bytes taken from the input; 0: wait for more
    int count;         // codes produced: 0 (a key the PC has not), 1 or 2
    uint8_t codes[2];  // getch's results in order
};

// Decodes the first key of bytes[0..len), len > 0. When the bytes so far
// could still be the start of a longer sequence and more may follow
// (settled is false), asks for more by returning used = 0. Once input has
// settled (a short wait brought nothing), a pending Esc is the Esc key and
// the bytes after it are keys of their own.
DecodedKey decode_key(const uint8_t* bytes, size_t len, bool settled);

}  // namespace console::host

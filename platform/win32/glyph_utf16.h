// Code page 437, the PC's character set, in both directions: the console
// shows each byte as its glyph, and names from the system come back as the
// bytes the program works in.
#pragma once

#include <stdint.h>

namespace console::win32 {

// The UTF-16 code of byte b's glyph; 0x00 gives a blank, the control range
// and 0x7F their PC symbols.
uint16_t cp437_to_unicode(uint8_t b);

// The byte whose glyph is u: ASCII for u below 0x80, else a byte of 0x80 to
// 0xFF, or -1 when code page 437 has none.
int cp437_from_unicode(uint16_t u);

}  // namespace console::win32

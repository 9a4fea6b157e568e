// Code page 437, the PC's character set, as it meets a UTF-8 terminal:
// every byte has a glyph (the control range and 0x7F included, as the PC's
// video memory shows them), so no byte written to the screen can act as a
// control or escape character on the terminal.
#pragma once

#include <stdint.h>

namespace console::host {

// The UTF-8 text of byte b's glyph; 0x00 and 0x20 both give a blank.
const char* cp437_glyph(uint8_t b);

// The byte whose glyph is Unicode code point cp, or -1 when code page 437
// has none. Only the bytes 0x80 to 0xFF are looked for: the keyboard gives
// the control range as control keys, not as glyphs.
int cp437_from_unicode(uint32_t cp);

}  // namespace console::host

// Code page 437, the PC's character set: the Unicode code point of each
// byte's glyph, the same in every console that shows the screen (the
// terminal's and the Windows console's). Every byte has a glyph, the
// control range and 0x7F included, as the PC's video memory shows them.
#pragma once

#include <stdint.h>

namespace cp437 {

// The code point of byte b's glyph; 0x00 and 0x20 both give a blank.
uint16_t glyph(uint8_t b);

// The byte from 0x80 to 0xFF whose glyph is code point cp, or -1 when code
// page 437 has none there.
int high_byte_of(uint32_t cp);

}  // namespace cp437

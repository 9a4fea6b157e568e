// Code page 437, the PC's character set: the Unicode code point of each
// byte's glyph, the same in every console that shows the screen (the
// terminal's and the Windows console's). Every byte has a glyph, the
// control range and 0x7F included, as the PC's video memory shows them.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace cp437 {

// The code point of byte b's glyph; 0x00 and 0x20 both give a blank.
uint16_t glyph(uint8_t b);

// The byte from 0x80 to 0xFF whose glyph is code point cp, or -1 when code
// page 437 has none there.
int high_byte_of(uint32_t cp);

// The byte of b's capital in code page 437, for ASCII's small letters and
// the ten others whose capitals the code page holds (ç ü é ä å æ ö ñ σ φ);
// b itself when it is no small letter; -1 for a small letter whose capital
// the code page lacks (â à ê ë è ï î ì ô ò û ù ÿ ƒ á í ó ú α ß π µ τ δ ε).
int upper_of(uint8_t b);

// UTF-8 text (`n` bytes) in code page 437: each character as the byte whose
// glyph it is, ASCII as it stands, into `out` (at most `room` bytes).
// Returns the bytes written, or -1 when the text is no UTF-8, holds a
// character the code page lacks, or does not fit.
int from_utf8(const char* in, size_t n, char* out, size_t room);

}  // namespace cp437

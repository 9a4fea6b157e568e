// Code page 437's glyphs as UTF-8 text, for a UTF-8 terminal and for the
// transcripts: every byte has a glyph (the control range and 0x7F
// included, as the PC's video memory shows them), so no byte written to
// the screen can act as a control or escape character where it shows.
#pragma once

#include <stdint.h>

namespace console::shared {

// The UTF-8 text of byte b's glyph; 0x00 and 0x20 both give a blank.
const char* glyph_utf8(uint8_t b);

}  // namespace console::shared

// Code page 437 on the Windows console: glyphs as UTF-16, and the bytes of
// characters that come from the system.
#include "platform/win32/glyph_utf16.h"

#include "platform/common/cp437.h"

namespace console::win32 {

uint16_t cp437_to_unicode(uint8_t b)
{
    return cp437::glyph(b);
}

int cp437_from_unicode(uint16_t u)
{
    return u < 0x80 ? u : cp437::high_byte_of(u);
}

}  // namespace console::win32

// Each glyph of code page 437 as its UTF-8 text.
#include "platform/shared/glyph_utf8.h"

#include "platform/common/cp437.h"

namespace console::shared {
namespace {

// Each glyph encoded once, at first use: 4 bytes and a NUL are enough for
// any code point below 0x10000.
struct Utf8Table {
    char text[256][5];
    Utf8Table()
    {
        for (int b = 0; b < 256; ++b) {
            uint32_t cp = cp437::glyph(static_cast<uint8_t>(b));
            char* p = text[b];
            if (cp < 0x80) {
                *p++ = static_cast<char>(cp);
            } else if (cp < 0x800) {
                *p++ = static_cast<char>(0xC0 | (cp >> 6));
                *p++ = static_cast<char>(0x80 | (cp & 0x3F));
            } else {
                *p++ = static_cast<char>(0xE0 | (cp >> 12));
                *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (cp & 0x3F));
            }
            *p = '\0';
        }
    }
};

}  // namespace

const char* glyph_utf8(uint8_t b)
{
    static const Utf8Table table;
    return table.text[b];
}

}  // namespace console::shared

// Turning the screen's pages into lines of text.
#include "platform/win32/transcript.h"

#include "platform/win32/cp437.h"

namespace console::win32 {

void append_utf8(std::string& out, uint16_t u)
{
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

void Transcript::on_scroll(const Cell* row)
{
    line(row);
}

// A clear ends the page; the separator waits until the next page has a
// line, so a run never ends in one and a clear of a blank screen adds none.
void Transcript::on_clear(const Screen& screen)
{
    page(screen);
    if (page_has_lines_) {
        separator_due_ = true;
        page_has_lines_ = false;
    }
}

void Transcript::finish(const Screen& screen)
{
    page(screen);
}

std::string Transcript::take()
{
    std::string text;
    text.swap(out_);
    return text;
}

// One row as a line: glyphs, both kinds of blank as spaces, trailing
// blanks dropped.
void Transcript::line(const Cell* row)
{
    if (separator_due_) {
        out_ += "\f\r\n";
        separator_due_ = false;
    }
    int16_t end = kCols;
    while (end > 0 && is_blank(row[end - 1].ch))
        end--;
    for (int16_t x = 0; x < end; x++) {
        uint8_t ch = row[x].ch;
        append_utf8(out_, ch == 0 ? ' ' : cp437_to_unicode(ch));
    }
    out_ += "\r\n";
    page_has_lines_ = true;
}

void Transcript::page(const Screen& screen)
{
    int16_t last = screen.last_used_row();
    for (int16_t y = 1; y <= last; y++)
        line(screen.row(y));
}

}  // namespace console::win32

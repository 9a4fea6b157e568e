// Turning the screen's pages into lines of text.
#include "platform/shared/transcript.h"

#include "platform/shared/glyph_utf8.h"

namespace console::shared {

void Transcript::on_scroll(const Screen& screen, const Cell* cells)
{
    line(cells, screen.cols());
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

// One row as a line: glyphs in UTF-8, both kinds of blank as spaces,
// trailing blanks dropped.
void Transcript::line(const Cell* cells, int16_t cols)
{
    if (separator_due_) {
        out_ += crlf_ ? "\f\r\n" : "\f\n";
        separator_due_ = false;
    }
    int16_t end = cols;
    while (end > 0 && is_blank(cells[end - 1].ch)) {
        --end;
    }
    // Gathered in a buffer first: a glyph is at most 3 bytes of UTF-8, and
    // room is kept for the line end (at most 2 bytes).
    char buf[512];
    size_t n = 0;
    for (int16_t x = 0; x < end; ++x) {
        if (n + 5 > sizeof buf) {
            out_.append(buf, n);
            n = 0;
        }
        uint8_t ch = cells[x].ch;
        if (ch >= 0x20 && ch < 0x7F) {
            buf[n++] = static_cast<char>(ch);  // ASCII is its own glyph
        } else {
            for (const char* g = glyph_utf8(ch); *g; ++g) {
                buf[n++] = *g;
            }
        }
    }
    if (crlf_) {
        buf[n++] = '\r';
    }
    buf[n++] = '\n';
    out_.append(buf, n);
    page_has_lines_ = true;
}

void Transcript::page(const Screen& screen)
{
    int16_t last = screen.last_used_row();
    for (int16_t y = 1; y <= last; ++y) {
        line(screen.row(y), screen.cols());
    }
}

}  // namespace console::shared

// Lines within a width, and sizes as people say them.
#include "frontend/lines.h"

#include <stdint.h>
#include <stdio.h>

namespace frontend {
namespace {

const char kEllipsis[] = "\xe2\x80\xa6";  // "…"

// One character of UTF-8 at `at`: its code point, and in *length its
// bytes. A byte that begins no valid character is one character of its
// own, U+FFFD, as a terminal shows it.
uint32_t decode(std::string_view text, size_t at, size_t* length)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t n = lead < 0x80         ? 1
               : (lead >> 5) == 6  ? 2
               : (lead >> 4) == 14 ? 3
               : (lead >> 3) == 30 ? 4
                                   : 0;
    *length = 1;
    if (n == 0 || at + n > text.size())
        return n == 1 ? lead : 0xFFFD;
    uint32_t cp = n == 1 ? lead : lead & (0x7F >> n);
    for (size_t i = 1; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(text[at + i]);
        if ((c & 0xC0) != 0x80)
            return 0xFFFD;
        cp = cp << 6 | (c & 0x3F);
    }
    static const uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFD;
    *length = n;
    return cp;
}

// The columns a terminal gives a character: none to a combining mark or
// a joiner, two to the wide characters of East Asian scripts and to the
// emoji, one to the rest.
size_t width_of(uint32_t cp)
{
    if ((cp >= 0x300 && cp <= 0x36F) || (cp >= 0x200B && cp <= 0x200F) ||
        (cp >= 0xFE00 && cp <= 0xFE0F))
        return 0;
    if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0x303E) ||
        (cp >= 0x3041 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
        (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
        (cp >= 0xFF00 && cp <= 0xFF60) || (cp >= 0xFFE0 && cp <= 0xFFE6) ||
        (cp >= 0x1F300 && cp <= 0x1F64F) || (cp >= 0x1F900 && cp <= 0x1F9FF) ||
        (cp >= 0x20000 && cp <= 0x3FFFD))
        return 2;
    return 1;
}

// The byte offset just past the characters of text that fill at most
// `columns` from its start.
size_t bytes_of_first(std::string_view text, size_t columns)
{
    size_t at = 0;
    size_t used = 0;
    while (at < text.size()) {
        size_t length;
        size_t w = width_of(decode(text, at, &length));
        if (used + w > columns)
            break;
        used += w;
        at += length;
    }
    return at;
}

// The byte offset where the characters of text that fill at most
// `columns` at its end begin.
size_t start_of_last(std::string_view text, size_t columns)
{
    size_t at = text.size();
    size_t used = 0;
    while (at > 0) {
        size_t start = at - 1;
        while (start > 0 && at - start < 4 &&
               (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            start--;
        size_t length;
        uint32_t cp = decode(text, start, &length);
        if (start + length != at) {  // no character ends here: the byte alone
            start = at - 1;
            cp = 0xFFFD;
        }
        size_t w = width_of(cp);
        if (used + w > columns)
            break;
        used += w;
        at = start;
    }
    return at;
}

}  // namespace

size_t columns_of(std::string_view text)
{
    size_t n = 0;
    for (size_t at = 0; at < text.size();) {
        size_t length;
        n += width_of(decode(text, at, &length));
        at += length;
    }
    return n;
}

bool plain_text(std::string_view text)
{
    for (size_t at = 0; at < text.size();) {
        size_t length;
        uint32_t cp = decode(text, at, &length);
        if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || (cp == 0xFFFD && length == 1))
            return false;
        at += length;
    }
    return true;
}

std::string cut_end(std::string_view text, size_t width)
{
    if (columns_of(text) <= width)
        return std::string(text);
    if (width == 0)
        return {};
    return std::string(text.substr(0, bytes_of_first(text, width - 1))) + kEllipsis;
}

std::string fitted(std::string_view head, std::string_view path, std::string_view tail,
                   size_t width)
{
    size_t fixed = columns_of(head) + columns_of(tail);
    size_t path_columns = columns_of(path);
    // A path keeps a few of its characters on each side of the mark, or
    // the line is cut at its end instead.
    if (fixed + path_columns > width && fixed + 7 <= width) {
        size_t room = width - fixed - 1;
        size_t tail_columns = room / 2 + room % 2;
        std::string_view front = path.substr(0, bytes_of_first(path, room - tail_columns));
        std::string_view back = path.substr(start_of_last(path, tail_columns));
        // Whole names on each side where a separator allows.
        size_t last_cut = front.find_last_of("/\\");
        if (last_cut != std::string_view::npos)
            front = front.substr(0, last_cut + 1);
        size_t first_cut = back.find_first_of("/\\");
        if (first_cut != std::string_view::npos)
            back = back.substr(first_cut);
        return std::string(head) + std::string(front) + kEllipsis + std::string(back) +
               std::string(tail);
    }
    return cut_end(std::string(head) + std::string(path) + std::string(tail), width);
}

std::string size_text(uint64_t bytes)
{
    static const char* const kUnits[] = {"B", "kB", "MB", "GB", "TB", "PB", "EB"};
    char buf[32];
    if (bytes < 1000) {
        snprintf(buf, sizeof buf, "%u B", static_cast<unsigned>(bytes));
        return buf;
    }
    // One decimal below 10 of the unit, none from there; what rounds to
    // 1000 of a unit is 1.0 of the next.
    double value = static_cast<double>(bytes);
    size_t unit = 0;
    while (unit + 1 < sizeof kUnits / sizeof kUnits[0] && value >= 999.5) {
        value /= 1000;
        unit++;
    }
    snprintf(buf, sizeof buf, value < 9.95 ? "%.1f %s" : "%.0f %s", value, kUnits[unit]);
    return buf;
}

}  // namespace frontend

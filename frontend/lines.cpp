// Lines within a width, and sizes as people say them.
#include "frontend/lines.h"

#include <stdio.h>

namespace frontend {
namespace {

const char kEllipsis[] = "\xe2\x80\xa6";  // "…"

bool continues(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte offset just past the first `columns` characters of text.
size_t bytes_of_first(std::string_view text, size_t columns)
{
    size_t at = 0;
    for (size_t n = 0; at < text.size() && n < columns; n++)
        for (at++; at < text.size() && continues(text[at]); at++) {
        }
    return at;
}

// The byte offset where the last `columns` characters of text begin.
size_t start_of_last(std::string_view text, size_t columns)
{
    size_t at = text.size();
    for (size_t n = 0; at > 0 && n < columns; n++)
        for (at--; at > 0 && continues(text[at]); at--) {
        }
    return at;
}

}  // namespace

size_t columns_of(std::string_view text)
{
    size_t n = 0;
    for (char c : text)
        n += continues(c) ? 0 : 1;
    return n;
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

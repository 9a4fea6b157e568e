// Lines for a person to read at a glance, for --summary: each within the
// terminal's width, a long path shortened in its middle, sizes as people
// say them. Text is UTF-8; a character takes the columns a terminal gives
// it (two for the wide characters of East Asian scripts, none for a
// combining mark).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>

namespace frontend {

// The columns that `text` takes.
size_t columns_of(std::string_view text);

// Whether `text` is UTF-8 with no control character, so that a terminal
// shows it as it stands.
bool plain_text(std::string_view text);

// `text` cut to `width` columns at its end, a cut marked by "…".
std::string cut_end(std::string_view text, size_t width);

// head + path + tail within `width` columns: the path shortened in its
// middle, at separators where it has them ("Documents/…/Letter.txt"), and
// what is still too long cut at its end.
std::string fitted(std::string_view head, std::string_view path, std::string_view tail,
                   size_t width);

// A size in decimal units: "512 B", "1.3 kB", "27 MB", "1.3 GB".
std::string size_text(uint64_t bytes);

}  // namespace frontend

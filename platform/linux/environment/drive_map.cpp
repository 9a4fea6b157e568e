// Parsing of the drive map.

#include "platform/linux/environment/drive_map.h"

#include <string_view>

#include "platform/linux/report/quote.h"

namespace dos::host {

// On false, `out` may still hold the entries that came before the bad one.
bool parse_drive_map(const char* text, std::vector<MapEntry>* out, std::string* error)
{
    out->clear();
    std::string_view map = text && *text ? text : "C=/";
    bool seen[26] = {};
    while (!map.empty()) {
        size_t end = map.find(';');
        std::string_view entry = map.substr(0, end);
        // Without a ';' the rest is one entry and `map` must become empty here: npos + 1 wraps to
        // 0, which would take the same text again forever.
        map = end == std::string_view::npos ? "" : map.substr(end + 1);
        if (entry.empty()) {
            continue;  // "C=/;" and ";;" are harmless
        }
        // The map may hold anything, escape sequences included: the
        // entry is quoted as ls quotes names.
        std::string quoted = quote_name(entry);
        size_t eq = entry.find('=');
        char c = entry[0];
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        // The first '=' must stand right after one letter: "CD=/" gives 2 and "C" gives npos. A
        // later '=' belongs to the path.
        if (eq != 1 || !letter) {
            *error = "entry " + quoted + " does not begin with a drive letter and '='";
            return false;
        }
        // Setting bit 20h lower-cases the letter, so 'C' and 'c' both give 2; the letter check
        // above keeps the index within `seen`.
        int drive = (c | 0x20) - 'a';
        std::string_view path = entry.substr(2);
        if (path.empty()) {
            *error = "entry " + quoted + " has an empty path";
            return false;
        }
        if (path[0] != '/') {
            *error = "entry " + quoted + " has a relative path; give an absolute one";
            return false;
        }
        if (seen[drive]) {
            *error = std::string("drive ") + static_cast<char>('A' + drive) + " is mapped twice";
            return false;
        }
        seen[drive] = true;
        out->push_back({drive, std::string(path)});
    }
    // Reached when the text holds separators alone, such as ";;".
    if (out->empty()) {
        *error = "maps no drive";
        return false;
    }
    return true;
}

}  // namespace dos::host

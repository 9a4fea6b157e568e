// Parsing of typed names and DOS's wildcard match.

#include "platform/common/dos_names.h"

#include <string.h>

namespace dos {

// Which bytes a short name may hold: letters, digits, the marks below, and
// every byte from 0x80 (the code page's own letters).
static constexpr struct ShortNameChars {
    // Indexed by byte value and filled at compile time. Bytes not set below stay false, among them
    // the blank, '.', '*' and '?', so callers must handle those before they consult the table.
    bool ok[256] = {};
    constexpr ShortNameChars()
    {
        for (int c = 0x80; c < 256; c++) {
            ok[c] = true;
        }
        for (int c = 'A'; c <= 'Z'; c++) {
            // Both cases are set because fill_field tests a byte before it folds it to upper case.
            ok[c] = ok[c - 'A' + 'a'] = true;
        }
        for (int c = '0'; c <= '9'; c++) {
            ok[c] = true;
        }
        for (const char* p = "$%'`-@{}~!#()&_^"; *p; p++) {
            ok[static_cast<unsigned char>(*p)] = true;
        }
    }
} kShortNameChars;

bool is_short_name_char(unsigned char c)
{
    return kShortNameChars.ok[c];
}

// An 8.3 name of allowed characters, bytes from 0x80 among them when
// `high_bytes`.
static bool is_short_form(std::string_view name, bool high_bytes)
{
    size_t dot = name.find('.');
    std::string_view base = name.substr(0, dot);
    std::string_view ext;
    if (dot != std::string_view::npos) {
        // Only the first dot splits, so a second one lands in the extension and fails the
        // character test: "A.B.C" gives "B.C", short enough but holding a dot.
        ext = name.substr(dot + 1);
        if (ext.empty() || ext.size() > 3) {
            return false;
        }
    }
    if (base.empty() || base.size() > 8) {
        return false;
    }
    for (std::string_view part : {base, ext}) {
        for (unsigned char c : part) {
            if ((c >= 0x80 && !high_bytes) || !is_short_name_char(c)) {
                return false;
            }
        }
    }
    return true;
}

bool is_short_name(std::string_view name)
{
    return is_short_form(name, false);
}

bool is_cp437_short_name(std::string_view name)
{
    return is_short_form(name, true);
}

// Fills one field (8 or 3 bytes) from `part`; false for a byte DOS refuses.
static bool fill_field(std::string_view part, bool wild, char* field, size_t width)
{
    size_t n = 0;
    for (char ch : part) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (wild && c == '*') {
            // Filling to the width leaves n == width, so later bytes are never stored, though each
            // must still pass the check below.
            while (n < width) {
                field[n++] = '?';
            }
            continue;  // what follows a '*' in its field is ignored
        }
        if (!(wild && c == '?') && !is_short_name_char(c)) {
            return false;
        }
        // Bytes past the width are checked, then dropped.
        if (n < width) {
            field[n++] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : ch;
        }
    }
    return true;
}

bool parse_name11(std::string_view component, bool wild, char out[11])
{
    // Blanks go in first because fill_field writes only the bytes it has and leaves the padding to
    // this.
    memset(out, ' ', 11);
    // Must come before the split, which would see an empty base in both names and refuse them.
    if (component == "." || component == "..") {
        memcpy(out, component.data(), component.size());
        return true;
    }
    size_t dot = component.find('.');
    std::string_view base = component.substr(0, dot);
    std::string_view ext = dot == std::string_view::npos ? "" : component.substr(dot + 1);
    if (base.empty() || ext.find('.') != std::string_view::npos) {
        return false;
    }
    return fill_field(base, wild, out, 8) && fill_field(ext, wild, out + 8, 3);
}

bool name11_matches(const char pattern[11], const char name[11])
{
    for (int i = 0; i < 11; i++) {
        if (pattern[i] != '?' && pattern[i] != name[i]) {
            return false;
        }
    }
    return true;
}

bool name11_is_storable(const char name[11])
{
    if (memcmp(name, ".          ", 11) == 0 || memcmp(name, "..         ", 11) == 0) {
        return true;
    }
    if (name[0] == ' ') {
        return false;
    }
    for (int i = 0; i < 11; i++) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c != ' ' && !is_short_name_char(c)) {
            return false;
        }
    }
    return true;
}

void short_from_name11(const char name[11], char out[13])
{
    int n = 0;
    // The longest result is 8 + 1 + 3 characters and the NUL, exactly the 13 bytes of `out`.
    for (int i = 0; i < 8 && name[i] != ' '; i++) {
        out[n++] = name[i];
    }
    if (name[8] != ' ') {
        out[n++] = '.';
        for (int i = 8; i < 11 && name[i] != ' '; i++) {
            out[n++] = name[i];
        }
    }
    out[n] = '\0';
}

bool search_attr_matches(uint8_t search, uint8_t found)
{
    if (found & FA_LABEL) {
        return (search & FA_LABEL) != 0;
    }
    if (search == FA_LABEL) {
        return false;
    }
    // Leaves the bits the entry has and the search lacks: search 10h against found 12h leaves 02h,
    // so a hidden directory stays out, while found 31h leaves 0 and matches.
    return (~search & found & (FA_HIDDEN | FA_SYSTEM | FA_DIREC)) == 0;
}

void fill_found(ffblk* rec, uint8_t attrib, uint16_t time_word, uint16_t date_word, uint32_t size,
                const char name[13])
{
    rec->ff_attrib = attrib;
    rec->ff_ftime = time_word;
    rec->ff_fdate = date_word;
    rec->ff_fsize = size;
    // Copies all 13 bytes wherever the NUL falls, so `name` must point to a full 13-byte buffer.
    memcpy(rec->ff_name, name, sizeof rec->ff_name);
}

}  // namespace dos

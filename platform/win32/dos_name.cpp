// The rules of DOS names.
#include "platform/win32/dos_name.h"

#include <string.h>

namespace dos::win32 {
namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool is_dot_name(const char* s, size_t len)
{
    return (len == 1 && s[0] == '.') || (len == 2 && s[0] == '.' && s[1] == '.');
}

// Fills one field (8 or 3 bytes) from part; false for a byte DOS refuses.
bool fill_field(const char* part, size_t len, bool wild, char* field, size_t width)
{
    size_t n = 0;
    for (size_t i = 0; i < len; i++) {
        uint8_t c = static_cast<uint8_t>(part[i]);
        if (wild && c == '*') {
            while (n < width)
                field[n++] = '?';
            continue;  // what follows a '*' in its field is ignored
        }
        if (!(wild && c == '?') && !is_short_name_char(c))
            return false;
        if (n < width)
            field[n++] = upper(part[i]);
    }
    return true;
}

}  // namespace

bool is_short_name_char(uint8_t c)
{
    if (c >= 0x80)
        return true;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    return c != 0 && strchr("$%'`-@{}~!#()&_^", c) != nullptr;
}

bool parse_name11(const char* component, size_t len, bool wild, char out[11])
{
    memset(out, ' ', 11);
    if (is_dot_name(component, len)) {
        memcpy(out, component, len);
        return true;
    }
    const char* dot = static_cast<const char*>(memchr(component, '.', len));
    size_t base_len = dot ? static_cast<size_t>(dot - component) : len;
    const char* ext = dot ? dot + 1 : component + len;
    size_t ext_len = component + len - ext;
    if (base_len == 0 || memchr(ext, '.', ext_len) != nullptr)
        return false;
    return fill_field(component, base_len, wild, out, 8) &&
           fill_field(ext, ext_len, wild, out + 8, 3);
}

bool name11_matches(const char pattern[11], const char name[11])
{
    for (int i = 0; i < 11; i++) {
        if (pattern[i] != '?' && pattern[i] != name[i])
            return false;
    }
    return true;
}

void name11_to_text(const char name[11], char out[13])
{
    int n = 0;
    for (int i = 0; i < 8 && name[i] != ' '; i++)
        out[n++] = name[i];
    if (name[8] != ' ') {
        out[n++] = '.';
        for (int i = 8; i < 11 && name[i] != ' '; i++)
            out[n++] = name[i];
    }
    out[n] = '\0';
}

bool dos_name_of_stored(const char* name, char out[13])
{
    size_t len = strlen(name);
    if (is_dot_name(name, len)) {
        memcpy(out, name, len + 1);
        return true;
    }
    const char* dot = strchr(name, '.');
    size_t base_len = dot ? static_cast<size_t>(dot - name) : len;
    size_t ext_len = dot ? len - base_len - 1 : 0;
    if (base_len < 1 || base_len > 8 || (dot && (ext_len < 1 || ext_len > 3)))
        return false;
    for (size_t i = 0; i < len; i++) {
        if (name + i != dot && !is_short_name_char(static_cast<uint8_t>(name[i])))
            return false;
        out[i] = upper(name[i]);
    }
    out[len] = '\0';
    return true;
}

}  // namespace dos::win32

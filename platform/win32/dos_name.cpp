// Stored names shown as they stand when they are DOS names already.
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

}  // namespace

bool dos_name_of_stored(const char* name, char out[13])
{
    size_t len = strlen(name);
    // Tested first because a leading dot leaves an empty base, which the length check below
    // refuses.
    if (is_dot_name(name, len)) {
        memcpy(out, name, len + 1);
        return true;
    }
    const char* dot = strchr(name, '.');
    size_t base_len = dot ? static_cast<size_t>(dot - name) : len;
    size_t ext_len = dot ? len - base_len - 1 : 0;
    // The longest name that passes is 8 + 1 + 3 = 12 characters, which with its NUL fills out
    // exactly; "A." fails on its empty extension.
    if (base_len < 1 || base_len > 8 || (dot && (ext_len < 1 || ext_len > 3)))
        return false;
    for (size_t i = 0; i < len; i++) {
        // Only the first dot skips the character test. After a refusal here, out may hold a
        // partial name with no NUL added.
        if (name + i != dot && !is_short_name_char(static_cast<uint8_t>(name[i])))
            return false;
        out[i] = upper(name[i]);
    }
    out[len] = '\0';
    return true;
}

}  // namespace dos::win32

// DOS names: the 8.3 form a name must have to be shown, the 11-byte form
// DOS compares (name and extension space-padded to 8 and 3), and DOS's
// wildcard match on that form. Names are bytes of code page 437.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace dos::win32 {

// Letters, digits, $ % ' ` - @ { } ~ ! # ( ) & _ ^ and the bytes from 0x80
// on; never a blank, a control byte or " * + , . / : ; < = > ? [ \ ] |.
bool is_short_name_char(uint8_t c);

// Turns one typed path component ("readme.txt", "A*.T?T", "..") into its
// 11-byte form: upper case, padded, '*' filling the rest of its field with
// '?'. As DOS does, a name longer than 8 or an extension longer than 3 is
// cut. `wild` allows '*' and '?'. False for what DOS refuses: an empty
// name, a second dot, a byte that has no place in a short name.
bool parse_name11(const char* component, size_t len, bool wild, char out[11]);

// DOS's match: '?' in the pattern takes any byte, pad blanks included;
// every other byte must be equal.
bool name11_matches(const char pattern[11], const char name[11]);

// The 11-byte form back as "NAME.EXT" (no dot without an extension).
void name11_to_text(const char name[11], char out[13]);

// A stored name taken as it stands when it is already a DOS name: one to
// eight name characters, then optionally a dot and one to three more,
// lower-case letters shown in upper case; "." and ".." are themselves.
// False for any other name (too long, a blank, a second dot, ...).
bool dos_name_of_stored(const char* name, char out[13]);

}  // namespace dos::win32

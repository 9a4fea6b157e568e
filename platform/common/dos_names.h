// DOS's name and search rules, the same for the host's drives and the
// Windows services: names as the user types them turned into the 11-byte
// form DOS compares, DOS's wildcard match on that form, the attribute rule
// of a search, and the record a search fills.
#pragma once

#include <stdint.h>

#include <string_view>

#include "platform/dos.h"

namespace dos {

// True for a byte DOS allows in an 8.3 name part (case aside): letters,
// digits, $ % ' ` - @ { } ~ ! # ( ) & _ ^ and bytes 0x80 and above.
bool is_short_name_char(unsigned char c);

// True when `name` is an 8.3 name of plain ASCII: 1 to 8 characters, and
// a dot and 1 to 3 more if any, all of them allowed in a short name. Such
// a name, upper-cased, is its own DOS form; a host name of another form
// gets a short name of its own, and a typed one may stand for a host name.
bool is_short_name(std::string_view name);

// The same for a name in code page 437 bytes, where a byte from 0x80 is a
// character of the code page like any letter ("\x8eRGER.LOG", ÄRGER.LOG).
bool is_cp437_short_name(std::string_view name);

// Turns one path component ("readme.txt", "A*.T?T", "..") into its 11-byte
// form: upper case, name and extension space-padded to 8 and 3, '*' filling
// the rest of its field with '?'. As DOS does, a name part longer than 8 or
// an extension longer than 3 is cut. `wild` allows '*' and '?'. False for
// what DOS refuses: an empty name, a second dot, a byte that has no place
// in a short name.
bool parse_name11(std::string_view component, bool wild, char out[11]);

// DOS's match: '?' in the template takes any byte, pad blanks included;
// every other byte must be equal.
bool name11_matches(const char pattern[11], const char name[11]);

// Whether DOS could have stored this 11-byte form as the name of a file or
// directory: "." and "..", or short-name bytes (any case) and blanks, the
// first byte no blank. A damaged directory can hold any
// bytes, "A:", "\" or control bytes among them, which a program would take
// for a path or could not type.
bool name11_is_storable(const char name[11]);

// The 11-byte form back as "NAME.EXT" (no dot without an extension).
void short_from_name11(const char name[11], char out[13]);

// Whether a search with attribute `search` returns an entry with attribute
// `found`. Read-only and archive never keep an entry out; hidden, system
// and directory entries come only when the search asks for their bits. The
// volume label comes only when the search asks for it (08h), and a search
// for exactly 08h returns nothing but the label, as DOS 3 and later do.
bool search_attr_matches(uint8_t search, uint8_t found);

// Fills the found entry's fields of a search record (all but ff_reserved,
// which belongs to the search): attribute, packed time and date, size and
// the "NAME.EXT" name.
void fill_found(ffblk* rec, uint8_t attrib, uint16_t time_word, uint16_t date_word, uint32_t size,
                const char name[13]);

}  // namespace dos

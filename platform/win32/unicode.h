// Names between the program's bytes (code page 437) and the system's
// UTF-16, and an entry's DOS name.
#pragma once

#include <string>

#include "platform/win32/system.h"

namespace dos::win32 {

std::wstring to_system(const std::string& bytes);

// False when a character has no byte in code page 437.
bool from_system(const wchar_t* text, std::string* bytes);

// System text as UTF-8, and back; a malformed text gives "".
std::string to_utf8(const std::wstring& text);
std::wstring from_utf8(const std::string& text);

// The name DOS shows for a directory entry: its short name, or the name
// itself when that is already an 8.3 name; false when it has neither (a
// long name on a volume that keeps no short names, a character code page
// 437 lacks), and then the entry is never shown.
bool dos_name_of_entry(const WIN32_FIND_DATAW& entry, char out[13]);

// A path and a name below it.
std::wstring join(const std::wstring& dir, const std::wstring& name);

}  // namespace dos::win32

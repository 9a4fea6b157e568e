// The system's directory searches as the DOS services' searches, and what
// they make of an entry that the system finds, shared with the options'
// walk of a whole drive (outside_walk.cpp).
#pragma once

#include <stdint.h>

#include <string>

#include "platform/dos.h"
#include "platform/win32/system.h"

namespace dos::win32 {

// DOS's attribute byte of an entry of the system's attributes.
uint8_t dos_attrib(DWORD attributes);

// A search of the system directory `dir` of `drive` for the template and
// attribute in rec's header (ff_reserved 1 to 12): the first entry that
// matches in `rec`, the search kept in the layer's table and named in
// rec's own bytes. False when none matches or the directory cannot be
// searched (a refused one is noted). Throws DeviceError.
bool find_first_entry(int16_t drive, const std::wstring& dir, ffblk* rec);

// The next entry of the search that `rec` names; false when it has ended,
// or gave way to a later one. Throws DeviceError.
bool find_next_entry(ffblk* rec);

// Closes every search of the table (the end of a run).
void close_all_searches();

}  // namespace dos::win32

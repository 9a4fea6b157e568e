// What the DOS services' searches make of an entry that the system finds,
// shared with the options' walk of a whole drive (outside_walk.cpp).
#pragma once

#include <stdint.h>

#include "platform/win32/system.h"

namespace dos::win32 {

// DOS's attribute byte of an entry of the system's attributes.
uint8_t dos_attrib(DWORD attributes);

}  // namespace dos::win32

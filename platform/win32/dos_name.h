// DOS names of the entries Windows stores: the 8.3 form a name must have to
// be shown as it stands. DOS's other name rules (the 11-byte form, the
// wildcard match, the characters of a short name) are the common ones of
// platform/common/dos_names.h. Names are bytes of code page 437.
#pragma once

#include "platform/common/dos_names.h"

namespace dos::win32 {

// A stored name taken as it stands when it is already a DOS name: one to
// eight name characters, then optionally a dot and one to three more,
// lower-case letters shown in upper case; "." and ".." are themselves.
// False for any other name (too long, a blank, a second dot, ...).
bool dos_name_of_stored(const char* name, char out[13]);

}  // namespace dos::win32

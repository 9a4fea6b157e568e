// What the hosted services' tables of open files share: the handles of
// DOS's table (platform/common/dos_limits.h), fopen's streams over them,
// and the one kind of opening they take, reading.
#pragma once

#include <stdint.h>

#include "platform/dos.h"

namespace dos::shared {

// Whether open's access, or fopen's mode ("r", "rb", never "+"), asks for
// reading alone: reading is all this program ever does.
bool reads_only(int16_t access);
bool reads_only(const char* mode);

// The index of `handle` in a table of kMaxFiles open files, -1 when it
// is no file handle.
int file_index(int16_t handle);

// The handle of the index'th open file.
int16_t file_handle(int index);

// The stream that reads through `handle`, a handle that open gave.
Stream* stream_of(int16_t handle);

}  // namespace dos::shared

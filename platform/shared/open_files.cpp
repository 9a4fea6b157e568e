// fopen's streams, one for each handle of the table of open files.
#include "platform/shared/open_files.h"

#include <string.h>

#include "platform/common/dos_limits.h"

namespace dos {

struct Stream {
    int16_t handle;  // the handle the stream reads through
};

}  // namespace dos

namespace dos::shared {
namespace {

Stream streams[kMaxFiles];

}  // namespace

bool reads_only(int16_t access)
{
    return (access & 0x07) == O_READ_ONLY;
}

bool reads_only(const char* mode)
{
    return mode && mode[0] == 'r' && !strchr(mode, '+');
}

int file_index(int16_t handle)
{
    int i = handle - kFirstHandle;
    return i >= 0 && i < kMaxFiles ? i : -1;
}

int16_t file_handle(int index)
{
    return static_cast<int16_t>(kFirstHandle + index);
}

Stream* stream_of(int16_t handle)
{
    Stream& s = streams[file_index(handle)];
    s.handle = handle;
    return &s;
}

}  // namespace dos::shared

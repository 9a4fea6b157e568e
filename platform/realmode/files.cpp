// Opening files for reading, and a file's last-write date, through INT 21h.
// The program only ever opens files to look at their dates; they stay open
// until the run ends, when DOS closes them.
#include <string.h>

#include "platform/dos.h"
#include "platform/realmode/realmode.h"

namespace dos {

// A stream is no more than the handle it wraps.
struct Stream {
    int16_t handle;  // DOS file handle, 0 when the slot is free
};

namespace {

constexpr int kMaxStreams = 8;

Stream streams[kMaxStreams];  // the streams opened so far

// Function 3Dh, access code 0: read only.
int16_t open_for_reading(const char* path)
{
    real::Regs r{};
    r.ax = 0x3d00;
    r.dx = reinterpret_cast<uintptr_t>(path);
    if (real::int21(r))
        return -1;
    return static_cast<int16_t>(r.ax);
}

}  // namespace

int16_t open(const char* path, int16_t access)
{
    if (access != O_READ_ONLY)
        return -1;
    return open_for_reading(path);
}

// Only reading is offered; any other mode fails without a DOS call.
Stream* fopen(const char* path, const char* mode)
{
    if (strcmp(mode, "r") != 0 && strcmp(mode, "rb") != 0 && strcmp(mode, "rt") != 0)
        return nullptr;
    Stream* slot = nullptr;
    for (Stream& s : streams) {
        if (s.handle == 0) {
            slot = &s;
            break;
        }
    }
    if (!slot)
        return nullptr;
    int16_t handle = open_for_reading(path);
    if (handle < 0)
        return nullptr;
    slot->handle = handle;
    return slot;
}

// Function 57h, AL = 0: the time word in CX, the date word in DX, which
// ftime holds in that order.
int16_t getftime(int16_t handle, ftime* ftimep)
{
    real::Regs r{};
    r.ax = 0x5700;
    r.bx = handle;
    if (real::int21(r))
        return -1;
    uint16_t words[2] = {r.cx, r.dx};
    memcpy(ftimep, words, sizeof words);
    return 0;
}

}  // namespace dos

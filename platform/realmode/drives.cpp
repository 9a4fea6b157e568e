// Drives and current directories through INT 21h. DOS keeps the current
// drive and, for each drive, its current directory.
#include <string.h>

#include "platform/dos.h"
#include "platform/realmode/realmode.h"

namespace dos {

namespace {

constexpr int kCurdirSize = 64;  // what function 47h writes at most, NUL included

}  // namespace

int16_t getdisk()
{
    real::Regs r{};
    r.ax = 0x1900;
    real::int21(r);
    return r.ax & 0xff;
}

// Function 0Eh takes the drive as a byte, so a number outside 0 to 255
// would wrap onto a real drive; such a number selects the current drive
// again, which changes nothing and still yields the count.
int16_t setdisk(int16_t drive)
{
    real::Regs r{};
    r.ax = 0x0e00;
    r.dx = drive >= 0 && drive <= 0xff ? drive : getdisk();
    real::int21(r);
    return r.ax & 0xff;
}

int16_t getcurdir(int16_t drive, char* directory)
{
    real::Regs r{};
    r.ax = 0x4700;
    r.dx = drive & 0xff;
    r.si = reinterpret_cast<uintptr_t>(directory);
    return real::int21(r) ? -1 : 0;
}

// The current drive's letter, a colon and a backslash before the current
// directory; nothing is written when the buffer is too small.
char* getcwd(char* buf, int16_t buflen)
{
    char path[3 + kCurdirSize];
    path[0] = static_cast<char>('A' + getdisk());
    path[1] = ':';
    path[2] = '\\';
    if (getcurdir(0, path + 3) != 0)
        return nullptr;
    if (buflen < 0 || strlen(path) + 1 > static_cast<size_t>(buflen))
        return nullptr;
    return strcpy(buf, path);
}

int16_t chdir(const char* path)
{
    real::Regs r{};
    r.ax = 0x3b00;
    r.dx = reinterpret_cast<uintptr_t>(path);
    return real::int21(r) ? -1 : 0;
}

}  // namespace dos

// The current drive and each drive's current directory, kept by the layer
// as DOS keeps them; the process's own current directory never changes.
#include <string.h>

#include "platform/dos.h"
#include "platform/win32/harderr.h"
#include "platform/win32/paths.h"
#include "platform/win32/run.h"
#include "platform/win32/system.h"

namespace dos {

int16_t getdisk()
{
    return win32::run().current;
}

// A number that names no drive of the system changes nothing; the count
// of drive letters comes back either way, as DOS's select-disk call gives
// it.
int16_t setdisk(int16_t drive)
{
    win32::Run& r = win32::run();
    if (win32::drive_exists(drive))
        r.current = drive;
    return win32::kDriveLetters;
}

int16_t getcurdir(int16_t drive, char* directory)
{
    win32::Run& r = win32::run();
    int16_t d = drive == 0 ? r.current : static_cast<int16_t>(drive - 1);
    // The current drive is one the system has (setdisk saw to it); only a
    // drive named by number is looked up.
    if (!directory || (drive != 0 && !win32::drive_exists(d)))
        return -1;
    const win32::Dir& dir = win32::current_dir(d);
    if (!dir.dos_form)
        return -1;  // a starting directory that has no DOS name
    memcpy(directory, dir.dos.c_str(), dir.dos.size() + 1);
    return 0;
}

char* getcwd(char* buf, int16_t buflen)
{
    win32::Run& r = win32::run();
    if (!buf)
        return nullptr;
    const win32::Dir& dir = win32::current_dir(r.current);
    if (!dir.dos_form || buflen < 0 || dir.dos.size() + 4 > static_cast<size_t>(buflen))
        return nullptr;
    buf[0] = static_cast<char>('A' + r.current);
    buf[1] = ':';
    buf[2] = '\\';
    memcpy(buf + 3, dir.dos.c_str(), dir.dos.size() + 1);
    return buf;
}

// Changes the current directory of the path's drive (the current drive
// stays). The result must fit DOS's 63 characters below the root. "D:"
// alone names D's current directory and so changes nothing; "" is no path.
int16_t chdir(const char* path)
{
    win32::DosPath p;
    if (!path || !*path || !win32::split_dos_path(path, &p))
        return -1;
    return win32::with_device_errors<int16_t>(p.drive, win32::kAreaDirectory, -1, [&]() -> int16_t {
        win32::Dir dir;
        if (!win32::resolve_dir(p, p.parts.size(), &dir) ||
            (dir.dos_form && dir.dos.size() > win32::kMaxCurDir))
            return -1;
        // The directory is read as DOS reads it, the root and ".." too: a
        // drive that is not ready fails here.
        if (GetFileAttributesW(dir.win.c_str()) == INVALID_FILE_ATTRIBUTES) {
            win32::throw_device_error(GetLastError(), p.drive);
            return -1;
        }
        win32::set_current_dir(p.drive, dir);
        return 0;
    });
}

}  // namespace dos

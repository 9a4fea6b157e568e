// The current drive and each drive's current directory, kept by the layer
// as DOS keeps them; the process's own current directory never changes.
#include <algorithm>
#include <string>

#include "platform/dos.h"
#include "platform/shared/current_dir.h"
#include "platform/win32/paths.h"
#include "platform/win32/run.h"
#include "platform/win32/system.h"
#include "platform/win32/system_errors.h"

namespace dos::win32 {
namespace {

// The walk's step from `from` (shared::watch_walk_step): a directory it
// leaves unsearched is noted, with the depth that the walk searches.
int16_t watch_walk_step(int16_t entered, const DosPath& p, const Dir& from)
{
    bool left_unsearched;
    int16_t now = shared::watch_walk_step(entered, p, &left_unsearched);
    if (left_unsearched && from.dos_form) {
        size_t levels = static_cast<size_t>(std::count(from.dos.begin(), from.dos.end(), '\\'));
        note_unsearched(from.win, "not searched: a walk searches " + std::to_string(levels) +
                                      " levels below the root and no deeper");
    }
    return now;
}

// Why `dir` cannot be made current: its path is longer than DOS's.
void note_too_long(int16_t drive, const Dir& dir)
{
    std::string root = std::string(1, static_cast<char>('A' + drive)) + ":\\";
    note_unsearched(dir.win, "cannot be entered: its DOS path " + root + dir.dos +
                                 " is longer than DOS allows (" + std::to_string(kMaxCurDir) +
                                 " characters after " + root + ")");
}

}  // namespace
}  // namespace dos::win32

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
    return shared::put_curdir(dir.dos, directory);
}

char* getcwd(char* buf, int16_t buflen)
{
    win32::Run& r = win32::run();
    if (!buf)
        return nullptr;
    const win32::Dir& dir = win32::current_dir(r.current);
    return dir.dos_form ? shared::put_cwd(r.current, dir.dos, buf, buflen) : nullptr;
}

// Changes the current directory of the path's drive (the current drive
// stays). The result must fit DOS's 63 characters below the root. "D:"
// alone names D's current directory and so changes nothing; "" is no path.
int16_t chdir(const char* path)
{
    win32::DosPath p;
    win32::Run& r = win32::run();
    int16_t entered = r.entered_unsearched;
    r.entered_unsearched = -1;
    if (!path || !*path || !win32::split_dos_path(path, &p))
        return -1;
    return win32::with_device_errors<int16_t>(p.drive, win32::kAreaDirectory, -1, [&]() -> int16_t {
        win32::Dir dir;
        if (!win32::resolve_dir(p, p.parts.size(), &dir))
            return -1;
        if (dir.dos_form && dir.dos.size() > kMaxCurDir) {
            win32::note_too_long(p.drive, dir);
            return -1;
        }
        // The directory is read as DOS reads it, the root and ".." too: a
        // drive that is not ready fails here.
        if (GetFileAttributesW(dir.win.c_str()) == INVALID_FILE_ATTRIBUTES) {
            win32::throw_device_error(GetLastError(), p.drive);
            return -1;
        }
        r.entered_unsearched = win32::watch_walk_step(entered, p, win32::current_dir(p.drive));
        win32::set_current_dir(p.drive, dir);
        return 0;
    });
}

}  // namespace dos

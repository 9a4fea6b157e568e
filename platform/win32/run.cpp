// The run's drives and current directories.
#include "platform/win32/run.h"

#include "platform/win32/dos_name.h"
#include "platform/win32/paths.h"
#include "platform/win32/system.h"
#include "platform/win32/unicode.h"

namespace dos::win32 {
namespace {

// The drive of an absolute system path "X:\...", -1 for any other path.
int16_t drive_of_path(const wchar_t* path)
{
    wchar_t c = path[0];
    if (c >= L'a' && c <= L'z')
        c = static_cast<wchar_t>(c - L'a' + L'A');
    if (c < L'A' || c > L'Z' || path[1] != L':')
        return -1;
    return static_cast<int16_t>(c - L'A');
}

// The process's current directory, "" when the system does not give one
// that fits.
std::wstring system_cwd()
{
    wchar_t buf[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, buf);
    return n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
}

Run& start()
{
    static Run r;
    // A drive without a disk, or any other device error, comes back to the
    // program as a failed call, never as a box on the screen.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    int16_t drive = drive_of_path(system_cwd().c_str());
    if (drive < 0) {
        // A network path has no drive letter: the system's drive stands in.
        wchar_t windows[MAX_PATH];
        UINT n = GetSystemWindowsDirectoryW(windows, MAX_PATH);
        drive = n > 0 && n < MAX_PATH ? drive_of_path(windows) : -1;
    }
    r.current = drive >= 0 ? drive : 2;
    return r;
}

}  // namespace

Run& run()
{
    static Run& r = start();
    return r;
}

// Each directory and reason once: the walk's two searches of a directory
// meet the same failure.
void note_unsearched(const std::wstring& dir, const std::string& why)
{
    Unsearched noted{long_path(dir), why};
    if (noted.where.empty())
        noted.where = dir;
    for (const Unsearched& u : run().unsearched) {
        if (u.where == noted.where && u.why == noted.why)
            return;
    }
    run().unsearched.push_back(noted);
}

bool drive_exists(int16_t drive)
{
    return drive >= 0 && drive < kDriveLetters && (GetLogicalDrives() >> drive & 1) != 0;
}

Dir root_of(int16_t drive)
{
    Dir root;
    root.win = std::wstring(1, static_cast<wchar_t>(L'A' + drive)) + L":\\";
    return root;
}

// A drive's directory is read the first time it is used: the process's
// own for its drive, the one the command shell keeps for each drive (the
// "=X:" variables) for the others, the root when there is neither.
const Dir& current_dir(int16_t drive)
{
    Run& r = run();
    if (!r.known[drive]) {
        std::wstring path = system_cwd();
        if (drive_of_path(path.c_str()) != drive) {
            wchar_t name[4] = {L'=', static_cast<wchar_t>(L'A' + drive), L':', 0};
            wchar_t buf[MAX_PATH];
            DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
            path = n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
        }
        r.dirs[drive] =
            drive_of_path(path.c_str()) == drive ? dir_from_system(drive, path) : root_of(drive);
        r.known[drive] = true;
    }
    return r.dirs[drive];
}

void set_current_dir(int16_t drive, const Dir& dir)
{
    Run& r = run();
    r.dirs[drive] = dir;
    r.known[drive] = true;
}

Dir dir_from_system(int16_t drive, const std::wstring& path)
{
    Dir dir = root_of(drive);
    wchar_t short_path[MAX_PATH];
    DWORD n = GetShortPathNameW(path.c_str(), short_path, MAX_PATH);
    std::wstring shortened = n > 0 && n < MAX_PATH ? std::wstring(short_path, n) : path;
    // Each name after "X:\", as DOS would show it.
    size_t at = 3;
    while (at < shortened.size()) {
        size_t end = shortened.find(L'\\', at);
        if (end == std::wstring::npos)
            end = shortened.size();
        std::string bytes;
        char name[13];
        if (end > at) {
            if (!from_system(shortened.substr(at, end - at).c_str(), &bytes) ||
                !dos_name_of_stored(bytes.c_str(), name)) {
                dir.dos_form = false;
                break;
            }
            dir.dos += dir.dos.empty() ? "" : "\\";
            dir.dos += name;
        }
        at = end + 1;
    }
    if (!dir.dos_form || dir.dos.size() > kMaxCurDir) {
        dir.dos_form = false;
        dir.dos.clear();
        dir.win = path;
        return dir;
    }
    dir.win = join(dir.win, to_system(dir.dos));  // "X:\" + "" is the root
    return dir;
}

}  // namespace dos::win32

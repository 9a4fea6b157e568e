// The run's drives and current directories, and what the shared services
// ask of the Windows run.
#include "platform/win32/run.h"

#include <algorithm>

#include "platform/common/dos_limits.h"
#include "platform/shared/platform_calls.h"
#include "platform/win32/dos_name.h"
#include "platform/win32/paths.h"
#include "platform/win32/system.h"
#include "platform/win32/system_drive.h"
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

// The names of a system path below "X:\".
std::vector<std::wstring> levels_of(const std::wstring& path)
{
    std::vector<std::wstring> names;
    size_t at = 3;
    while (at < path.size()) {
        size_t end = path.find(L'\\', at);
        if (end == std::wstring::npos)
            end = path.size();
        if (end > at)
            names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

// A directory of the system (an absolute path on the drive) in DOS's view:
// each name as its short name, when every one has one and the whole fits
// DOS's limit; else each level by its name on the system alone, with no
// DOS name.
shared::DirPath dir_from_system(const std::wstring& path)
{
    wchar_t short_path[MAX_PATH];
    DWORD n = GetShortPathNameW(path.c_str(), short_path, MAX_PATH);
    std::wstring shortened = n > 0 && n < MAX_PATH ? std::wstring(short_path, n) : path;
    shared::DirPath dir;
    for (const std::wstring& level : levels_of(shortened)) {
        std::string bytes;
        char name[13];
        if (!from_system(level.c_str(), &bytes) || !dos_name_of_stored(bytes.c_str(), name)) {
            dir.clear();
            break;
        }
        dir.push_back(shared::DirLevel{name, "", 0});
    }
    if (!dir.empty() && shared::dir_text(dir).size() <= kMaxCurDir)
        return dir;
    if (levels_of(shortened).empty())
        return {};  // the root
    dir.clear();
    for (const std::wstring& level : levels_of(path))
        dir.push_back(shared::DirLevel{"", to_utf8(level), 0});
    return dir;
}

// A drive's directory is read the first time it is used: the process's
// own for its drive, the one the command shell keeps for each drive (the
// "=X:" variables) for the others, the root when there is neither.
shared::DirPath starting_dir(int16_t drive)
{
    std::wstring path = system_cwd();
    if (drive_of_path(path.c_str()) != drive) {
        wchar_t name[4] = {L'=', static_cast<wchar_t>(L'A' + drive), L':', 0};
        wchar_t buf[MAX_PATH];
        DWORD n = GetEnvironmentVariableW(name, buf, MAX_PATH);
        path = n > 0 && n < MAX_PATH ? std::wstring(buf, n) : std::wstring();
    }
    return drive_of_path(path.c_str()) == drive ? dir_from_system(path) : shared::DirPath{};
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
    r.letters = kDriveLetters;
    r.host_names = true;     // every program of the system finds a file by its long name
    r.typed_utf8 = false;    // the command line comes in code page 437 (args.cpp)
    r.service_areas = true;  // the system's errors name no disk area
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

std::wstring root_of(int16_t drive)
{
    return std::wstring(1, static_cast<wchar_t>(L'A' + drive)) + L":\\";
}

std::wstring system_path(int16_t drive, const shared::DirPath& dir)
{
    std::wstring path = root_of(drive);
    for (const shared::DirLevel& level : dir)
        path = join(path, level.name.empty() ? from_utf8(level.host_name) : to_system(level.name));
    return path;
}

}  // namespace dos::win32

namespace dos::shared {

ServiceState& services()
{
    return win32::run();
}

// A drive of the system, or the current one (which the program keeps
// whether or not the system still has it), made when first asked for,
// in the directory the system keeps for it.
DriveSlot* drive_slot(int16_t drive)
{
    win32::Run& r = win32::run();
    if (drive < 0 || drive >= win32::kDriveLetters ||
        (drive != r.current && !win32::drive_exists(drive)))
        return nullptr;
    DriveSlot& slot = r.drives[drive];
    if (!slot.drive) {
        slot.drive = win32::make_system_drive(drive);
        slot.set_cwd(win32::starting_dir(drive));
    }
    return &slot;
}

// Windows has neither Ctrl-\ nor repositories for catalogs.
void at_search() {}

bool find_catalog(const char* path, ffblk* rec, int16_t* found)
{
    (void)path, (void)rec, (void)found;
    return false;
}

std::unique_ptr<File> open_catalog(const char* path)
{
    (void)path;
    return nullptr;
}

void note_too_long(int16_t drive, const DirPath& dir)
{
    std::string root = std::string(1, static_cast<char>('A' + drive)) + ":\\";
    win32::note_unsearched(win32::system_path(drive, dir),
                           "cannot be entered: its DOS path " + root + dir_text(dir) +
                               " is longer than DOS allows (" + std::to_string(kMaxCurDir) +
                               " characters after " + root + ")");
}

void note_left_unsearched(int16_t drive, const DirPath& dir)
{
    if (!dos_named(dir))
        return;
    std::string text = dir_text(dir);
    size_t levels = static_cast<size_t>(std::count(text.begin(), text.end(), '\\'));
    win32::note_unsearched(win32::system_path(drive, dir),
                           "not searched: a walk searches " + std::to_string(levels) +
                               " levels below the root and no deeper");
}

// The Windows services mark none of their calls as the walk's: a device
// error that the hook gave up is the failure of its call alone
// (device_hook.cpp).
WalkRead::WalkRead(bool is_walk, const DirPath* dir, const char* step)
    : outer_(is_walk), outer_dir_(dir), outer_step_(step), passed_over_before_(0)
{
}

WalkRead::~WalkRead() = default;

}  // namespace dos::shared

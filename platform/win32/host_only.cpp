// The options' view of Windows: entries by their long paths, UTF-8 for
// pipes and files, the console's own code page for the console, and names
// quoted as the command prompt takes them.
#include "platform/host_only.h"

#include <stdio.h>
#include <string.h>

#include "platform/shared/platform_calls.h"
#include "platform/win32/paths.h"
#include "platform/win32/run.h"
#include "platform/win32/system.h"
#include "platform/win32/unicode.h"

namespace host_only {
namespace {

// The long form of the last directory asked for: a walk names every file
// of a directory in turn.
std::wstring cached_dir;
std::wstring cached_long;

std::wstring long_dir(const std::wstring& dir)
{
    if (dir != cached_dir) {
        cached_dir = dir;
        cached_long = dos::win32::long_path(dir);
    }
    return cached_long;
}

bool is_console(DWORD std_handle)
{
    DWORD mode;
    return GetConsoleMode(GetStdHandle(std_handle), &mode) != 0;
}

// UTF-8 text as a standard handle takes it: unchanged for a pipe or a
// file, in the console's code page for the console (a character it lacks
// as '?').
std::string for_handle(DWORD std_handle, const std::string& utf8)
{
    if (!is_console(std_handle))
        return utf8;
    std::wstring wide = dos::win32::from_utf8(utf8);
    if (wide.empty())
        return utf8;
    UINT page = GetConsoleOutputCP();
    int size = static_cast<int>(wide.size());
    int n = WideCharToMultiByte(page, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
    if (n <= 0 ||
        WideCharToMultiByte(page, 0, wide.data(), size, out.data(), n, nullptr, nullptr) != n)
        return utf8;
    return out;
}

// In double quotes where the command prompt would take the name apart or
// give a character a meaning of its own ("C:\My Documents\a.txt"). A
// Windows name holds no double quote; a name that Wine makes from a Unix
// name may hold a control character, which shows as "?" (a wildcard that
// finds the name again), so that none reaches the console as a command.
std::string quoted(std::string_view name)
{
    std::string text(name);
    bool needs_quotes =
        name.empty() || name.find_first_of(" &()[]{}^=;!'+,`~%") != std::string_view::npos;
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '?';
            needs_quotes = true;
        }
    }
    return needs_quotes ? "\"" + text + "\"" : text;
}

}  // namespace

// The entry's own name, looked up by its DOS name in the directory that
// was searched (the system finds an entry by its short name too), below
// the long form of that directory.
std::string outside_path(const dos::ffblk* found)
{
    if (!found)
        return {};
    dos::win32::Run& r = dos::win32::run();
    dos::shared::DriveSlot* slot = dos::shared::drive_slot(r.current);
    if (!slot)
        return {};
    std::wstring dir = dos::win32::system_path(r.current, slot->cwd);
    std::wstring long_form = long_dir(dir);
    if (long_form.empty())
        return {};
    WIN32_FIND_DATAW entry;
    std::wstring where = dos::win32::join(dir, dos::win32::to_system(found->ff_name));
    HANDLE h = FindFirstFileW(where.c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    FindClose(h);
    char shown[13];
    if (!dos::win32::dos_name_of_entry(entry, shown) || strcmp(shown, found->ff_name) != 0)
        return {};
    return dos::win32::to_utf8(dos::win32::join(long_form, entry.cFileName));
}

std::string quote_name(std::string_view name)
{
    return for_handle(STD_OUTPUT_HANDLE, quoted(name));
}

// Words of the command line are in code page 437 (args.cpp).
std::string shown_argument(const char* arg)
{
    return quote_name(dos::win32::to_utf8(dos::win32::to_system(arg)));
}

bool output_is_terminal()
{
    return is_console(STD_OUTPUT_HANDLE);
}

// The run draws on an 80 x 25 console buffer of its own (session.cpp),
// whatever the size of the user's window.
bool terminal_unfit(std::string*)
{
    return false;
}

std::string why_no_drive(char letter)
{
    return std::string("the system has no drive ") + letter;
}

bool tell_unsearched()
{
    const auto& noted = dos::win32::run().unsearched;
    for (const dos::win32::Unsearched& u : noted) {
        std::string where = for_handle(STD_ERROR_HANDLE, quoted(dos::win32::to_utf8(u.where)));
        fprintf(stderr, "QOR: %s: %s\n", where.c_str(), u.why.c_str());
    }
    return !noted.empty();
}

// Windows reads no backup program's repository: every catalog name is a
// path, and QOR_SINCE does not apply.
bool names_repository(const char* catalog)
{
    (void)catalog;
    return false;
}

RepositoryBackup repository_backup(const char* catalog, int16_t drive)
{
    (void)catalog, (void)drive;
    return {};
}

void name_catalog_drive(char letter)
{
    (void)letter;
}

std::string since_unknown(int16_t drive)
{
    (void)drive;
    return {};
}

WalkReport take_walk_report()
{
    WalkReport report;
    report.unsearched = dos::win32::run().unsearched.size();
    dos::win32::run().unsearched.clear();
    return report;
}

// Long paths begin with the drive's letter and the root's backslash.
std::string outside_root(int16_t drive)
{
    return std::string(1, static_cast<char>('A' + drive)) + ":\\";
}

// Past 4 GB a search's size says only that it is as large: the file's own
// attributes say how large.
uint64_t full_size(const std::string& path, uint32_t dos_size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (dos_size != 0xFFFFFFFFu ||
        !GetFileAttributesExW(dos::win32::from_utf8(path).c_str(), GetFileExInfoStandard, &data))
        return dos_size;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int terminal_columns()
{
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info))
        return 0;
    return info.srWindow.Right - info.srWindow.Left + 1;
}

bool terminal_colours()
{
    return is_console(STD_OUTPUT_HANDLE);
}

// The console's attributes: bright red and yellow, green, on the
// console's own background; then its attributes as they were.
void put_coloured(const std::string& utf8, Colour colour)
{
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    CONSOLE_SCREEN_BUFFER_INFO info;
    fflush(stdout);
    bool known = GetConsoleScreenBufferInfo(out, &info) != 0;
    WORD background = known ? info.wAttributes & 0xF0 : 0;
    WORD foreground = colour == Colour::kRed ? FOREGROUND_RED | FOREGROUND_INTENSITY
                      : colour == Colour::kYellow
                          ? FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY
                          : FOREGROUND_GREEN;
    if (known)
        SetConsoleTextAttribute(out, static_cast<WORD>(background | foreground));
    std::string text = for_handle(STD_OUTPUT_HANDLE, utf8);
    fwrite(text.data(), 1, text.size(), stdout);
    fflush(stdout);
    if (known)
        SetConsoleTextAttribute(out, info.wAttributes);
}

std::string for_output(const std::string& utf8)
{
    return for_handle(STD_OUTPUT_HANDLE, utf8);
}

}  // namespace host_only

// Splitting DOS paths and following them on the system.
#include "platform/win32/paths.h"

#include <string.h>

#include "platform/win32/dos_name.h"
#include "platform/win32/system.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/unicode.h"

namespace dos::win32 {
namespace {

// The parent of a directory; false at the root.
bool go_up(int16_t drive, Dir* dir)
{
    if (dir->win == root_of(drive).win)
        return false;
    if (dir->dos_form) {
        size_t cut = dir->dos.rfind('\\');
        dir->dos.erase(cut == std::string::npos ? 0 : cut);
    }
    size_t cut = dir->win.rfind(L'\\');
    dir->win.erase(cut <= 2 ? 3 : cut);  // "X:\" stays
    return true;
}

}  // namespace

// The current drive is one the system has (setdisk saw to it); another
// one is looked up.
bool split_dos_path(const char* path, DosPath* out)
{
    return shared::split_dos_path(path, run().current, drive_exists, out);
}

bool typed_name11(int16_t drive, const Dir& dir, const std::string& part, bool wild, char out[11])
{
    if (part == "." || part == ".." || is_short_name(part) ||
        part.find_first_of("*?") != std::string::npos)
        return parse_name11(part, wild, out);
    std::wstring name = to_system(part);
    WIN32_FIND_DATAW entry;
    HANDLE h = FindFirstFileW(join(dir.win, name).c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) {
        throw_device_error(GetLastError(), drive);
        return parse_name11(part, wild, out);
    }
    FindClose(h);
    // The system drops trailing dots and blanks from a name it looks up:
    // the entry found must bear the name as typed, case aside. Its short
    // name is then the name DOS knows it by, and the screens show.
    char shown[13];
    if (CompareStringOrdinal(entry.cFileName, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL &&
        dos_name_of_entry(entry, shown))
        return parse_name11(shown, false, out);
    return parse_name11(part, wild, out);
}

bool resolve_dir(const DosPath& path, size_t count, Dir* out)
{
    Dir dir = path.absolute ? root_of(path.drive) : current_dir(path.drive);
    for (size_t i = 0; i < count; i++) {
        const std::string& part = path.parts[i];
        if (part == ".")
            continue;
        if (part == "..") {
            if (!go_up(path.drive, &dir))
                return false;
            continue;
        }
        char name11[11];
        char name[13];
        if (!typed_name11(path.drive, dir, part, false, name11))
            return false;
        short_from_name11(name11, name);
        std::wstring candidate = join(dir.win, to_system(name));
        WIN32_FIND_DATAW entry;
        HANDLE h = FindFirstFileW(candidate.c_str(), &entry);
        if (h == INVALID_HANDLE_VALUE) {
            throw_device_error(GetLastError(), path.drive);
            return false;
        }
        FindClose(h);
        // The system also finds a long name by its short one: the entry
        // must be a directory that DOS shows by the name given.
        char shown[13];
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !dos_name_of_entry(entry, shown) || strcmp(shown, name) != 0)
            return false;
        dir.win = candidate;
        if (dir.dos_form) {
            if (!dir.dos.empty())
                dir.dos += '\\';
            dir.dos += name;
        }
    }
    *out = dir;
    return true;
}

std::wstring long_path(const std::wstring& path)
{
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\')
        return {};
    std::wstring out = path.substr(0, 3);
    size_t start = 3;
    while (start < path.size()) {
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos)
            end = path.size();
        WIN32_FIND_DATAW entry;
        HANDLE h = FindFirstFileW(join(out, path.substr(start, end - start)).c_str(), &entry);
        if (h == INVALID_HANDLE_VALUE)
            return {};
        FindClose(h);
        out = join(out, entry.cFileName);
        start = end + 1;
    }
    return out;
}

void throw_device_error(uint32_t win32_error, int16_t drive)
{
    int16_t code = device_error_code(win32_error);
    if (code >= 0)
        throw DeviceError{code};
    if (!is_not_found(win32_error))
        return;
    DWORD root = GetFileAttributesW(root_of(drive).win.c_str());
    if (root == INVALID_FILE_ATTRIBUTES) {
        DWORD why = GetLastError();
        if (is_not_found(why) || device_error_code(why) >= 0)
            throw DeviceError{kNotReady};
    }
}

}  // namespace dos::win32

// Long paths, and device errors told from ordinary failures.
#include "platform/win32/paths.h"

#include "platform/win32/run.h"
#include "platform/win32/system.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/unicode.h"

namespace dos::win32 {

std::wstring long_path(const std::wstring& path)
{
    // A relative or network path gives the empty string, as a missing level does; note_unsearched
    // then keeps the path it was given.
    if (path.size() < 3 || path[1] != L':' || path[2] != L'\\')
        return {};
    std::wstring out = path.substr(0, 3);
    size_t start = 3;
    // For "C:\DOCUME~1\A" the first pass looks up "C:\DOCUME~1", the second "A" below the long
    // name just found; "C:\" alone skips the loop and returns unchanged.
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
    // A missing name and an unreachable drive can fail alike, so the root is probed to tell them
    // apart.
    DWORD root = GetFileAttributesW(root_of(drive).c_str());
    if (root == INVALID_FILE_ATTRIBUTES) {
        DWORD why = GetLastError();
        // A root failing any other way leaves the error an ordinary one.
        if (is_not_found(why) || device_error_code(why) >= 0)
            throw DeviceError{kNotReady};
    }
}

}  // namespace dos::win32

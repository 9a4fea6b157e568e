// Files opened for reading: a bounded table of handles, as DOS keeps one.
// They stay open until the run ends; nothing is ever read through them,
// and nothing is ever opened for writing. Every other program may go on
// reading, writing, renaming or deleting a file the run holds open.
#include "platform/common/dos_time.h"
#include "platform/dos.h"
#include "platform/shared/open_files.h"
#include "platform/win32/dos_name.h"
#include "platform/win32/file_time.h"
#include "platform/win32/paths.h"
#include "platform/win32/process.h"
#include "platform/win32/system.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/unicode.h"

namespace dos::win32 {
namespace {

struct OpenFile {
    HANDLE handle = INVALID_HANDLE_VALUE;  // invalid: the slot is free
    int16_t drive = 0;
};

OpenFile files[kMaxFiles];

// Opens a file by its DOS path (long names allowed) into a free handle; -1 when the path names
// no file (a directory included), or every handle is taken.
int16_t open_handle(const char* path)
{
    DosPath p;
    if (!path || !split_dos_path(path, &p) || p.parts.empty() || p.trailing_separator ||
        p.parts.back() == "." || p.parts.back() == "..")
        return -1;
    int slot = -1;
    for (int i = 0; i < kMaxFiles && slot < 0; i++)
        slot = files[i].handle == INVALID_HANDLE_VALUE ? i : -1;
    if (slot < 0)
        return -1;
    return with_device_errors<int16_t>(p.drive, kAreaData, -1, [&]() -> int16_t {
        Dir dir;
        char name11[11];
        if (!resolve_dir(p, p.parts.size() - 1, &dir) ||
            !typed_name11(p.drive, dir, p.parts.back(), false, name11))
            return -1;
        char name[13];
        short_from_name11(name11, name);
        HANDLE h = CreateFileW(join(dir.win, to_system(name)).c_str(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            throw_device_error(GetLastError(), p.drive);
            return -1;
        }
        files[slot] = OpenFile{h, p.drive};
        return shared::file_handle(slot);
    });
}

}  // namespace

void close_all_files()
{
    for (OpenFile& f : files) {
        if (f.handle != INVALID_HANDLE_VALUE)
            CloseHandle(f.handle);
        f = OpenFile{};
    }
}

}  // namespace dos::win32

namespace dos {

int16_t open(const char* path, int16_t access)
{
    win32::run();
    return shared::reads_only(access) ? win32::open_handle(path) : -1;
}

Stream* fopen(const char* path, const char* mode)
{
    win32::run();
    if (!shared::reads_only(mode))
        return nullptr;
    int16_t handle = win32::open_handle(path);
    return handle < 0 ? nullptr : shared::stream_of(handle);
}

int16_t getftime(int16_t handle, ftime* ftimep)
{
    int i = shared::file_index(handle);
    if (i < 0 || win32::files[i].handle == INVALID_HANDLE_VALUE || !ftimep)
        return -1;
    win32::OpenFile& f = win32::files[i];
    return win32::with_device_errors<int16_t>(f.drive, win32::kAreaData, -1, [&]() -> int16_t {
        FILETIME written;
        if (!GetFileTime(f.handle, nullptr, nullptr, &written)) {
            win32::throw_device_error(GetLastError(), f.drive);
            return -1;
        }
        uint16_t time_word, date_word;
        win32::dos_time_of(written, &time_word, &date_word);
        unpack_ftime(time_word, date_word, ftimep);
        return 0;
    });
}

}  // namespace dos

// Files opened for reading: a bounded table of handles, as DOS keeps one
// (platform/common/dos_limits.h), and fopen's streams over them. They stay
// open until the run ends; nothing is ever read through them, and nothing
// is ever opened for writing.

#include <string.h>

#include "platform/common/dos_limits.h"
#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/shared/device_error.h"
#include "platform/shared/dos_path.h"
#include "platform/shared/platform_calls.h"

namespace dos {

struct Stream {
    int16_t handle;  // the handle the stream reads through
};

}  // namespace dos

namespace dos::shared {
namespace {

struct OpenFile {
    int16_t drive = -1;
    std::unique_ptr<File> file;  // null: the handle is free
};

OpenFile files[kMaxFiles];
Stream streams[kMaxFiles];

// The first free handle's index in files, or -1 when every one is taken.
int free_handle()
{
    int free_index = -1;
    for (int i = 0; i < kMaxFiles && free_index < 0; i++) {
        free_index = files[i].file ? -1 : i;
    }
    return free_index;
}

// The index of `handle` in files, -1 when it is no file handle.
int file_index(int16_t handle)
{
    int i = handle - kFirstHandle;
    return i >= 0 && i < kMaxFiles ? i : -1;
}

// Opens a file by its DOS path into a free handle; -1 when no entry of
// that name is a regular file, or every handle is taken. A catalog's name
// that stands for no file (find_catalog) opens as the catalog it stands
// for.
int16_t open_handle(const char* path)
{
    DosPath p;
    char name[11];
    if (std::unique_ptr<File> catalog = open_catalog(path)) {
        int free_index = free_handle();
        if (free_index < 0) {
            return -1;
        }
        files[free_index] = OpenFile{services().current, std::move(catalog)};
        return static_cast<int16_t>(kFirstHandle + free_index);
    }
    if (!path || !split_dos_path(path, &p) || p.parts.empty() || p.trailing_separator ||
        p.parts.back() == "." || p.parts.back() == ".." ||
        (!parse_name11(p.parts.back(), false, name) && !may_be_host_name(p.parts.back(), false))) {
        return -1;
    }
    int free_index = free_handle();
    if (free_index < 0) {
        return -1;
    }
    DriveSlot* slot = drive_slot(p.drive);
    return with_device_errors<int16_t>(p.drive, services().area(kAreaData), -1, [&]() -> int16_t {
        slot->drive->check_medium();
        DirPath dir;
        if (!resolve_dir(*slot, p, p.parts.size() - 1, &dir) ||
            !typed_name11(*slot->drive, dir, p.parts.back(), false, name)) {
            return -1;
        }
        std::unique_ptr<File> file = slot->drive->open(dir, name);
        if (!file) {
            return -1;
        }
        files[free_index] = OpenFile{p.drive, std::move(file)};
        return static_cast<int16_t>(kFirstHandle + free_index);
    });
}

}  // namespace

void close_all_files()
{
    for (OpenFile& f : files) {
        f = OpenFile{};
    }
}

}  // namespace dos::shared

namespace dos {

// Reading is all this program ever does.
int16_t open(const char* path, int16_t access)
{
    shared::services();
    return (access & 0x07) == O_READ_ONLY ? shared::open_handle(path) : -1;
}

Stream* fopen(const char* path, const char* mode)
{
    shared::services();
    if (!mode || mode[0] != 'r' || strchr(mode, '+')) {
        return nullptr;
    }
    int16_t handle = shared::open_handle(path);
    if (handle < 0) {
        return nullptr;
    }
    Stream& s = shared::streams[handle - kFirstHandle];
    s.handle = handle;
    return &s;
}

int16_t getftime(int16_t handle, ftime* ftimep)
{
    shared::services();
    int i = shared::file_index(handle);
    if (i < 0 || !shared::files[i].file || !ftimep) {
        return -1;
    }
    shared::OpenFile& f = shared::files[i];
    return shared::with_device_errors<int16_t>(
        f.drive, shared::services().area(shared::kAreaData), -1,
        [&]() -> int16_t { return f.file->last_write(ftimep) ? 0 : -1; });
}

}  // namespace dos

// Files opened for reading: a bounded table of handles, as DOS keeps one.
// They stay open until the run ends; nothing is ever read through them,
// and nothing is ever opened for writing.

#include "platform/common/dos_names.h"
#include "platform/dos.h"
#include "platform/linux/dos_services/backup_repository.h"
#include "platform/linux/dos_services/dos_path.h"
#include "platform/linux/dos_services/run.h"
#include "platform/shared/device_error.h"
#include "platform/shared/open_files.h"

namespace dos::host {

using shared::with_device_errors;

struct OpenFile {
    int16_t drive = -1;
    std::unique_ptr<File> file;  // null: the handle is free
};

static OpenFile files[kMaxFiles];

void close_all_files()
{
    for (int i = 0; i < kMaxFiles; i++) {
        files[i] = OpenFile{};
    }
}

// The first free handle's index in files, or -1 when every one is taken.
static int free_handle()
{
    int free_index = -1;
    for (int i = 0; i < kMaxFiles && free_index < 0; i++) {
        free_index = files[i].file ? -1 : i;
    }
    return free_index;
}

// Opens a file by its DOS path into a free handle; -1 when no entry of
// that name is a regular file, or every handle is taken. A repository's
// name in place of the catalog opens as the catalog it stands for.
static int16_t open_handle(const char* path)
{
    DosPath p;
    char name[11];
    if (std::unique_ptr<File> catalog = open_repository_catalog(path)) {
        int free_index = free_handle();
        if (free_index < 0) {
            return -1;
        }
        files[free_index] = OpenFile{run().current, std::move(catalog)};
        return shared::file_handle(free_index);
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
    return with_device_errors<int16_t>(p.drive, -1, [&]() -> int16_t {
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
        return shared::file_handle(free_index);
    });
}

}  // namespace dos::host

namespace dos {

int16_t open(const char* path, int16_t access)
{
    host::run();
    return shared::reads_only(access) ? host::open_handle(path) : -1;
}

Stream* fopen(const char* path, const char* mode)
{
    host::run();
    if (!shared::reads_only(mode)) {
        return nullptr;
    }
    int16_t handle = host::open_handle(path);
    return handle < 0 ? nullptr : shared::stream_of(handle);
}

int16_t getftime(int16_t handle, ftime* ftimep)
{
    host::run();
    int i = shared::file_index(handle);
    if (i < 0 || !host::files[i].file || !ftimep) {
        return -1;
    }
    host::OpenFile& f = host::files[i];
    return shared::with_device_errors<int16_t>(
        f.drive, -1, [&]() -> int16_t { return f.file->last_write(ftimep) ? 0 : -1; });
}

}  // namespace dos

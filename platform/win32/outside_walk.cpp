// The system's view of a whole drive, for --list: the drive's directories
// searched by their long paths from the root, with none of DOS's limits
// on depth and path length, in the order DirTree walks. Each directory is
// searched twice: for its subdirectories, whose names are kept while the
// walk is below it, and for its files once the walk is back from them.
// Paths go to the system with the "\\?\" prefix, so a path past MAX_PATH
// is no limit either, and the walk keeps its levels in a list of its own,
// not on the call stack. Junctions and directory links carry bit 6 in
// their attribute byte (find.cpp), so the walk's rule never enters one.
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/host_only.h"
#include "platform/win32/find.h"
#include "platform/win32/paths.h"
#include "platform/win32/run.h"
#include "platform/win32/system.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/unicode.h"

namespace dos::win32 {
namespace {

// A directory of the walk: its long path, and the names of the
// subdirectories to enter, in the order the system gives them.
struct Level {
    std::wstring path;  // "D:\", "D:\My Documents"
    std::vector<std::wstring> subdirs;
    size_t next = 0;  // the subdirectory to enter next
};

// The record a DOS search would give the entry, for the walk's rules:
// its attribute byte and its DOS name. An entry without a DOS name (one
// the system made from a Unix name that DOS could not hold, or a long name
// on a volume that keeps no short names) stands as "_", or "." when its
// name begins with one, so that the rules see the one thing they look at
// in a name.
void fill_record(const WIN32_FIND_DATAW& entry, ffblk* rec)
{
    memset(rec, 0, sizeof *rec);
    rec->ff_attrib = dos_attrib(entry.dwFileAttributes);
    rec->ff_fsize = entry.nFileSizeHigh ? 0xFFFFFFFFu : entry.nFileSizeLow;
    if (!dos_name_of_entry(entry, rec->ff_name))
        strcpy(rec->ff_name, entry.cFileName[0] == L'.' ? "." : "_");
}

bool is_dot_entry(const wchar_t* name)
{
    return wcscmp(name, L".") == 0 || wcscmp(name, L"..") == 0;
}

// Runs `each(entry)` for every entry of the directory at `path` but "."
// and "..". A directory that may not be searched is noted; one gone
// meanwhile has nothing to give. Throws DeviceError.
template <typename Each>
void each_entry(int16_t drive, const std::wstring& path, Each&& each)
{
    WIN32_FIND_DATAW entry;
    HANDLE h = FindFirstFileW((L"\\\\?\\" + join(path, L"*")).c_str(), &entry);
    if (h == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        throw_device_error(error, drive);
        if (error == ERROR_ACCESS_DENIED)
            note_unsearched(path, "cannot be searched: access denied");
        // Wine shows a Unix name with a control character as it stands,
        // and refuses it in a path.
        if (error == ERROR_INVALID_NAME)
            note_unsearched(path, "cannot be searched: the system refuses its name in a path");
        return;
    }
    for (;;) {
        if (!is_dot_entry(entry.cFileName))
            each(entry);
        if (!FindNextFileW(h, &entry))
            break;
    }
    DWORD error = GetLastError();
    FindClose(h);
    if (error != ERROR_NO_MORE_FILES)
        throw_device_error(error, drive);
}

// Keeps the names of the subdirectories of `level` that the walk enters.
void read_subdirs(int16_t drive, Level* level, bool (*enters)(const ffblk*))
{
    with_device_errors<bool>(drive, kAreaDirectory, false, [&] {
        level->subdirs.clear();
        each_entry(drive, level->path, [&](const WIN32_FIND_DATAW& entry) {
            ffblk rec;
            fill_record(entry, &rec);
            if ((rec.ff_attrib & FA_DIREC) && enters(&rec))
                level->subdirs.emplace_back(entry.cFileName);
        });
        return true;
    });
}

// Hands the directory's normal files that `wanted` takes to `found`,
// once the whole directory has been read: a search that a device error
// ends, and the hook has repeated, tells no file twice. A name that is no
// Unicode text (a lone surrogate) cannot be written as UTF-8: it is told.
void list_files(int16_t drive, const std::wstring& path, bool (*wanted)(const ffblk*),
                void (*found)(const std::string&, uint32_t))
{
    std::vector<std::pair<std::string, uint32_t>> files;  // with their sizes
    with_device_errors<bool>(drive, kAreaDirectory, false, [&] {
        files.clear();
        each_entry(drive, path, [&](const WIN32_FIND_DATAW& entry) {
            ffblk rec;
            fill_record(entry, &rec);
            if ((rec.ff_attrib & (FA_HIDDEN | FA_SYSTEM | FA_DIREC)) || !wanted(&rec))
                return;
            std::string utf8 = to_utf8(join(path, entry.cFileName));
            if (utf8.empty())
                note_unsearched(path, "holds a changed file whose name is no Unicode text");
            else
                files.emplace_back(std::move(utf8), static_cast<uint32_t>(rec.ff_fsize));
        });
        return true;
    });
    for (const auto& [file, size] : files)
        found(file, size);
}

}  // namespace
}  // namespace dos::win32

namespace host_only {

bool walk_outside(int16_t drive, bool (*enters)(const dos::ffblk*),
                  bool (*wanted)(const dos::ffblk*),
                  void (*found)(const std::string& path, uint32_t size))
{
    using dos::win32::Level;
    std::vector<Level> levels(1);
    levels[0].path = dos::win32::root_of(drive);
    dos::win32::read_subdirs(drive, &levels[0], enters);
    while (!levels.empty()) {
        Level& top = levels.back();
        if (top.next < top.subdirs.size()) {
            Level below;
            below.path = dos::win32::join(top.path, top.subdirs[top.next++]);
            dos::win32::read_subdirs(drive, &below, enters);
            levels.push_back(std::move(below));
            continue;
        }
        dos::win32::list_files(drive, top.path, wanted, found);
        levels.pop_back();
    }
    return true;
}

}  // namespace host_only

// A drive letter of the system as a drive of the shared DOS services. Its
// directories are reached by their DOS names (the system finds an entry by
// its short name too), a typed long name by the entry that bears it, and
// every failure the system reports goes through throw_device_error, which
// tells device errors from ordinary failures.
#include "platform/win32/system_drive.h"

#include <string.h>

#include "platform/common/dos_names.h"
#include "platform/common/dos_time.h"
#include "platform/win32/file_time.h"
#include "platform/win32/find.h"
#include "platform/win32/paths.h"
#include "platform/win32/run.h"
#include "platform/win32/system.h"
#include "platform/win32/system_errors.h"
#include "platform/win32/unicode.h"

namespace dos::win32 {
namespace {

// A file opened for reading, for its last-write time. Every other program
// may go on reading, writing, renaming or deleting it meanwhile.
class SystemFile : public shared::File {
  public:
    SystemFile(HANDLE handle, int16_t drive) : handle_(handle), drive_(drive) {}
    ~SystemFile() override { CloseHandle(handle_); }
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;

    bool last_write(ftime* out) override
    {
        FILETIME written;
        if (!GetFileTime(handle_, nullptr, nullptr, &written)) {
            throw_device_error(GetLastError(), drive_);
            return false;
        }
        uint16_t time_word, date_word;
        dos_time_of(written, &time_word, &date_word);
        unpack_ftime(time_word, date_word, out);
        return true;
    }

  private:
    HANDLE handle_;
    int16_t drive_;
};

class SystemDrive : public shared::Drive {
  public:
    explicit SystemDrive(int16_t drive) : drive_(drive) {}

    // The drive's root is read as DOS reads it: a drive that is not ready
    // fails here.
    void check_medium() override
    {
        if (GetFileAttributesW(root_of(drive_).c_str()) == INVALID_FILE_ATTRIBUTES)
            throw_device_error(GetLastError(), drive_);
    }

    // The system also finds a long name by its short one: the entry must be
    // a directory that DOS shows by the name given.
    bool find_subdir(const shared::DirPath& dir, const char name11[11],
                     shared::DirLevel* out) override
    {
        char name[13];
        short_from_name11(name11, name);
        WIN32_FIND_DATAW entry;
        HANDLE h = FindFirstFileW(join(system_path(drive_, dir), to_system(name)).c_str(), &entry);
        if (h == INVALID_HANDLE_VALUE) {
            throw_device_error(GetLastError(), drive_);
            return false;
        }
        FindClose(h);
        char shown[13];
        if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
            !dos_name_of_entry(entry, shown) || strcmp(shown, name) != 0)
            return false;
        *out = shared::DirLevel{name, "", 0};
        return true;
    }

    // The system drops trailing dots and blanks from a name it looks up:
    // the entry found must bear the name as typed, case aside. Its short
    // name is then the name DOS knows it by, and the screens show. A
    // wildcard is never a name.
    bool find_host_name(const shared::DirPath& dir, std::string_view host_name,
                        char name11[11]) override
    {
        if (host_name.find_first_of("*?") != std::string_view::npos)
            return false;
        std::wstring name = to_system(std::string(host_name));
        WIN32_FIND_DATAW entry;
        HANDLE h = FindFirstFileW(join(system_path(drive_, dir), name).c_str(), &entry);
        if (h == INVALID_HANDLE_VALUE) {
            throw_device_error(GetLastError(), drive_);
            return false;
        }
        FindClose(h);
        char shown[13];
        return CompareStringOrdinal(entry.cFileName, -1, name.c_str(), -1, TRUE) == CSTR_EQUAL &&
               dos_name_of_entry(entry, shown) && parse_name11(shown, false, name11);
    }

    bool find_first(const shared::DirPath& dir, ffblk* rec) override
    {
        return find_first_entry(drive_, system_path(drive_, dir), rec);
    }

    bool find_next(ffblk* rec) override { return find_next_entry(rec); }

    std::unique_ptr<shared::File> open(const shared::DirPath& dir, const char name11[11]) override
    {
        char name[13];
        short_from_name11(name11, name);
        HANDLE h = CreateFileW(join(system_path(drive_, dir), to_system(name)).c_str(),
                               GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            throw_device_error(GetLastError(), drive_);
            return nullptr;
        }
        return std::make_unique<SystemFile>(h, drive_);
    }

  private:
    int16_t drive_;
};

}  // namespace

std::unique_ptr<shared::Drive> make_system_drive(int16_t drive)
{
    return std::make_unique<SystemDrive>(drive);
}

}  // namespace dos::win32

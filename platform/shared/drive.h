// The drive abstraction behind the DOS services of Linux and Windows:
// every drive letter is a Drive, and the services above it
// (platform/shared/) are the same for every kind of drive. Every method may throw DeviceError, the
// only way errors cross the interface; ordinary failures (no such entry, no permission) return
// false or null. Names are the 11-byte, space-padded, upper-case form
// ("README  TXT"). ARCHITECTURE.md, "The drive interface", has the whole
// contract.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/common/dos_limits.h"
#include "platform/dos.h"
#include "platform/shared/device_error.h"

namespace dos::shared {

// One directory of a path below a drive's root.
struct DirLevel {
    std::string name;       // short name as DOS shows it, "WORK" or "MYDOCU~1"
    std::string host_name;  // host-directory drives: the name on the host
    uint32_t cluster = 0;   // FAT drives: the directory's first cluster
};

// A directory as the list of its levels below the root; empty is the root.
using DirPath = std::vector<DirLevel>;

// A file opened read only; all that is ever asked of it is its date.
class File {
  public:
    virtual ~File() = default;
    // Fills the last-write date and time; false when it cannot be read.
    virtual bool last_write(ftime* out) = 0;
};

// What a drive over a host directory answers beside DOS's searches: its
// root, a subdirectory by its host name, and a whole directory in one call.
class HostNames {
  public:
    // The host directory the drive shows, so that a run can start where
    // the process's working directory is.
    virtual std::string host_root() const = 0;
    // The subdirectory of `dir` whose host name is `host_name`; false when
    // the drive does not show it.
    virtual bool find_host_subdir(const DirPath& dir, const std::string& host_name,
                                  DirLevel* out) = 0;
    // A whole directory in one call, for the host's view of a tree: every
    // entry that a search of `dir` with the template "????????.???" and
    // attribute `attrib` finds, handed to `sink` with the entry's name on
    // the host: the directories first, then the other entries, each in the
    // search's order. The record of an entry handed with its host name has
    // no short name (ff_name empty; "." and ".." keep theirs), since the
    // host's view names entries by host names alone. Nothing is handed
    // before the directory has been read whole, so a DeviceError thrown
    // here leaves nothing half told. False when the directory cannot be
    // searched (as find_first's false).
    class EntrySink {
      public:
        virtual void entry(const ffblk& rec, std::string_view host_name) = 0;

      protected:
        ~EntrySink() = default;
    };
    virtual bool search_whole(const DirPath& dir, uint8_t attrib, EntrySink& sink) = 0;

  protected:
    ~HostNames() = default;
};

class Drive {
  public:
    virtual ~Drive() = default;
    // Throws DeviceError when the medium cannot be read (a missing root
    // directory or image: code 2, not ready). Every service that touches
    // the drive calls it first, and again on each retry; findnext and
    // getftime do not, so their methods check what they need themselves.
    virtual void check_medium() = 0;
    // The same for a change of directory that starts from the current one:
    // a drive may go by its last check while that check found the medium,
    // since such a step reads nothing that the search before it did not.
    virtual void check_medium_kept() { check_medium(); }
    // The same for a search of the current directory whose template needs
    // no lookup: a drive may leave the check to the search's own first
    // look, provided that look fails as check_medium() would.
    virtual void check_medium_by_search() { check_medium(); }
    // One step of a path: the subdirectory of `dir` by its 11-byte name.
    // The services handle "." and ".." themselves.
    virtual bool find_subdir(const DirPath& dir, const char name[11], DirLevel* out) = 0;
    // A search. The caller has filled ff_reserved's shared header (below:
    // drive, template, which may hold '?', and attribute); the drive's own
    // 8 bytes follow it, so a search lives wholly in its ffblk.
    virtual bool find_first(const DirPath& dir, ffblk* rec) = 0;
    virtual bool find_next(ffblk* rec) = 0;
    // A regular file of `dir`, read only, for its last-write time.
    virtual std::unique_ptr<File> open(const DirPath& dir, const char name[11]) = 0;

    // The 11-byte short name of the entry of `dir` (file or directory) that
    // the system knows as `host_name`, an exact match first, else one that
    // differs only in case; false when none does, or the drive has no such
    // names. A typed name that is no 8.3 name reaches its entry this way,
    // as the long and the short name both do on Windows.
    virtual bool find_host_name(const DirPath& dir, std::string_view host_name, char name11[11])
    {
        (void)dir, (void)host_name, (void)name11;
        return false;
    }

    // The host names of a drive over a host directory; null for other kinds.
    virtual HostNames* host_names() { return nullptr; }

    // Where an entry is outside the DOS view, for the host's list of
    // changed files and for its messages: `found` is the record of a search
    // of `dir` that has just found the entry, or null for `dir` itself. A
    // host-directory drive gives the host path; an image gives the path
    // below its root with the long names that the image stores
    // ("Letters\To Anna.txt"), 8.3 names where it stores none. Empty when
    // the entry cannot be named (gone since it was found).
    virtual std::string outside_path(const DirPath& dir, const ffblk* found)
    {
        (void)dir, (void)found;
        return {};
    }
};

// The host directory that `drive` shows; empty for a drive of another kind.
inline std::string host_root(Drive& drive)
{
    HostNames* names = drive.host_names();
    return names ? names->host_root() : std::string();
}

// Offsets in ff_reserved that every drive shares.
constexpr int kSearchDrive = 0;     // drive number + 1; 0: no search
constexpr int kSearchTemplate = 1;  // 11-byte name template
constexpr int kSearchAttrib = 12;   // search attribute
constexpr int kSearchPrivate = 13;  // 8 bytes of the drive's own

}  // namespace dos::shared

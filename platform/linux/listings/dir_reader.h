// Reading one host directory into a listing: the reader that any thread
// runs, the walk's and the read-ahead's helpers alike. It touches no state
// of the run: everything it needs comes in ReadHow, and every entry is
// named relative to the directory's own descriptor.
//
// A read has three phases: the names (getdents64), the status and the
// attribute of each entry (the costly part: two system calls an entry),
// and the DOS view (the entries shown, sorted by host name, with their
// short names, unless ReadHow leaves them out). The middle phase of a big directory is cut into
// chunks that other threads may take a share of (WorkSharing); the last phase puts every entry
// where its name sorts, so the listing is the same however the chunks were shared out.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/types.h>
#include <time.h>

#include <memory>
#include <string>

#include "platform/linux/entry_rules/dos_attr.h"
#include "platform/linux/listings/listing.h"
#include "platform/linux/work_sharing/shared_work.h"

namespace dos::host {

// How to read one directory, on whichever thread reads it.
struct ReadHow {
    bool subdirectory;    // below the root: it begins with "." and ".."
    dev_t root_dev;       // the drive's file system; entries elsewhere are not shown
    uint64_t root_mnt;    // the mount of its root (0: unknown); entries on others are not shown
    AttribSource source;  // where attribute bytes come from
    bool detailed;        // attributes, dates and sizes; else names and the directory bit
    ChangeRule rule;      // the archive and hidden bits where nothing is stored
    // Short names and DOS dates, which DOS searches show; without them a
    // detailed listing has host names, attributes and sizes alone, all that
    // a walk of the whole tree by host names asks.
    bool dos_view = true;
    // The parent's modification time, for the date of "..", where the
    // reader of the parent has it; else it is looked up.
    bool parent_known = false;
    time_t parent_mtime = 0;
    // The directory's status is its parent's record of it, taken before
    // it was opened: the read checks by the inode number of its "." entry
    // that the directory opened is that one, and where it is not, reads
    // it again by its own status.
    bool status_from_parent = false;
};

// Directories with more entries than this have the status of their entries
// read in chunks of kChunkEntries, shared where there are helpers.
constexpr size_t kShareAbove = 2048;
constexpr size_t kChunkEntries = 512;

// Reads the directory open as `fd` (host path `path`, status `dir_st`)
// into a listing, sharing a big one's work through `sharing` (may be
// null). Null when the directory cannot be read (`*read_errno`, where
// given, says why; nothing is told, so that any thread may read), or has
// more than `limit` entries. Throws DeviceError where the kernel reports
// one.
std::shared_ptr<Listing> read_listing(int fd, const std::string& path, const struct stat& dir_st,
                                      const ReadHow& how, WorkSharing* sharing,
                                      size_t limit = SIZE_MAX, int* read_errno = nullptr);

// False once a file system has given "." another inode number than the
// directory's own status: then no read takes its parent's record of it.
bool parent_status_usable();

}  // namespace dos::host

// The state of a run of the DOS services: the drives, the current drive,
// each drive's current directory, the device-error hook. It starts on the
// first call of any DOS service (the program's first call is harderr), so
// a malformed drive map ends the run before anything else happens.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/dos.h"
#include "platform/linux/drive/drive.h"
#include "platform/linux/environment/backup_program.h"
#include "platform/linux/listings/listing_pool.h"

namespace dos::host {

struct DriveSlot {
    std::unique_ptr<Drive> drive;  // null: this letter has no drive
    std::string mapped;            // its path as the drive map gives it
    DirPath cwd;                   // the drive's current directory
    std::string cwd_text;          // the same as getcurdir gives it, dir_text(cwd)

    void set_cwd(DirPath dir);
    // One level down into `level`, or up one (not from the root), in
    // place: the walk's steps, which neither copy the path nor build its
    // text again.
    void enter(DirLevel level);
    void leave();
};

struct Run {
    bool started = false;
    // The listings of the host-directory drives' searches, shared by all
    // of them; emptied when the run starts afresh, and declared before the
    // drives so that it outlives them.
    ListingPool listings;
    DriveSlot drives[26];
    int16_t letters = 5;  // number of drive letters, A to E at least
    int16_t current = 2;
    HardErrorHandler hook = nullptr;
    bool host_names = false;  // QOR_SINCE is set: typed long names may be host names
    BackupProgram backup = BackupProgram::kRestic;  // QOR_BACKUP
    // A directory was made current by its bare name and nothing has been
    // searched since (see dirs.cpp): this drive, else -1.
    int16_t entered_unsearched = -1;
};

// The run, started on first use from QOR_DRIVES, QOR_SINCE, QOR_BACKUP,
// QOR_EXCLUDE and the working directory, with the reasons it notes printed at its end.
Run& run();

// Starts the run afresh from QOR_DRIVES's and QOR_SINCE's values, in the
// host directory host_cwd (null: the process's working directory); a
// malformed map or a bad QOR_SINCE ends it (status 2). It leaves the
// hooks of extras.h as they are.
void start_run(const char* drive_map, const char* since, const char* host_cwd);

// The drive `drive` (0 = A) when it has one, else null.
DriveSlot* drive_slot(int16_t drive);

// A current directory as getcurdir gives it: "WORK\SUB", "" at the root.
std::string dir_text(const DirPath& dir);

// A directory of a drive in the host's terms, for messages: the host path
// of a host directory, or the image and the path inside it with its long
// names ("/srv/disk.img:\Letters\Old") (outside.cpp).
std::string describe_dir(int16_t drive, const DirPath& dir);

// The host's name of the entry of `dir` on `drive` that a search has just
// found (outside.cpp; extras.h has the forms). Empty when it has none.
std::string outside_path(int16_t drive, const DirPath& dir, const ffblk* found);

// Pieces of the run kept by other files, restarted with it.
void close_all_files();

}  // namespace dos::host

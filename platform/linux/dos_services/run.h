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
#include "platform/shared/drives.h"
#include "platform/shared/platform_calls.h"

namespace dos::host {

using shared::dir_text;
using shared::drive_slot;
using shared::DriveSlot;

// The run: the shared services' state (current drive, letters, the walk's
// step) and the Linux layer's own.
struct Run : shared::ServiceState {
    bool started = false;
    // The listings of the host-directory drives' searches, shared by all
    // of them; emptied when the run starts afresh, and declared before the
    // drives so that it outlives them.
    ListingPool listings;
    DriveSlot drives[26];
    HardErrorHandler hook = nullptr;
    BackupProgram backup = BackupProgram::kRestic;  // QOR_BACKUP
};

// The run, started on first use from QOR_DRIVES, QOR_SINCE, QOR_BACKUP,
// QOR_EXCLUDE and the working directory, with the reasons it notes printed at its end.
Run& run();

// Starts the run afresh from QOR_DRIVES's and QOR_SINCE's values, in the
// host directory host_cwd (null: the process's working directory); a
// malformed map or a bad QOR_SINCE ends it (status 2). It leaves the
// hooks of extras.h as they are.
void start_run(const char* drive_map, const char* since, const char* host_cwd);

// A directory of a drive in the host's terms, for messages: the host path
// of a host directory, or the image and the path inside it with its long
// names ("/srv/disk.img:\Letters\Old") (outside.cpp).
std::string describe_dir(int16_t drive, const DirPath& dir);

// The host's name of the entry of `dir` on `drive` that a search has just
// found (outside.cpp; extras.h has the forms). Empty when it has none.
std::string outside_path(int16_t drive, const DirPath& dir, const ffblk* found);

}  // namespace dos::host

// The drives of a run of the hosted DOS services, as the services keep
// them: each letter's drive and current directory, the current drive, and
// what the services carry from one call to the next. The platform keeps
// the run (services(), drive_slot() in platform_calls.h).
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/shared/drive.h"

namespace dos::shared {

struct DriveSlot {
    std::unique_ptr<Drive> drive;  // null: this letter has no drive
    std::string mapped;            // its path as the drive map gives it (Linux)
    DirPath cwd;                   // the drive's current directory
    std::string cwd_text;          // the same as getcurdir gives it, dir_text(cwd)
    bool cwd_named = true;         // every level of cwd has a DOS name

    void set_cwd(DirPath dir);
    // One level down into `level`, or up one (not from the root), in
    // place: the walk's steps, which neither copy the path nor build its
    // text again.
    void enter(DirLevel level);
    void leave();
};

// A current directory as getcurdir gives it: "WORK\SUB", "" at the root.
std::string dir_text(const DirPath& dir);

// Whether every level of `dir` has a DOS name: a directory that the
// system started in may have none (Windows), and then no DOS form.
bool dos_named(const DirPath& dir);

// What the services keep of a run between their calls, and the rules that
// differ between the platforms.
struct ServiceState {
    int16_t letters = 5;  // number of drive letters, A to E at least
    int16_t current = 2;
    // Typed names that are no 8.3 names may be host names (Linux: QOR_SINCE
    // is set; Windows: always, as its programs find long names).
    bool host_names = false;
    // Typed names come as a terminal gives them, in UTF-8 (Linux), rather
    // than in code page 437 (Windows' command line, args.cpp).
    bool typed_utf8 = true;
    // A device error that names no disk area takes the service's (Windows,
    // whose system names none); else it keeps its own.
    bool service_areas = false;
    // A directory was made current by its bare name and nothing has been
    // searched since (see dirs.cpp): this drive, else -1.
    int16_t entered_unsearched = -1;

    // The disk area for a device error of a service that reads `area`
    // (device_error.h), under the rule above: 0 leaves each error its own.
    uint8_t area(uint8_t service_area) const { return service_areas ? service_area : 0; }
};

// Closes every file the run holds open (its end, or its start afresh).
void close_all_files();

}  // namespace dos::shared

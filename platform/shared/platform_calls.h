// The calls of this shared layer into the platform above it: the whole
// interface that each hosted platform (the Linux one in platform/linux, the
// Windows one in platform/win32) implements for it: the device-error
// protocol's, the DOS services', and the console's. The shared layer calls
// nothing else of a platform, and includes no platform's header: the
// platform links these in, as the object libraries of this folder let it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>

#include "platform/dos.h"
#include "platform/shared/drives.h"
#include "platform/shared/screen_model.h"

namespace dos::shared {

// Where the run keeps the program's device-error hook (harderr's).
HardErrorHandler& device_error_hook();

// Ends the run as the hook's abort answer does: no exit steps, only the
// console given back; status kAbortStatus (device_error.h).
[[noreturn]] void abort_run();

// Writes "PROGRAM: message" and a line end on standard error.
void report_error(const char* message);

// Learns that a call on `drive` failed on device error `code` (the hook did
// not have it retried).
void device_error_given_up(int16_t drive, int16_t code);

// Today's date in local time.
void local_date(date* today);

// The run of the services: their state (drives.h), the run started on
// first use.
ServiceState& services();

// The drive `drive` (0 = A) when the run has one, else null.
DriveSlot* drive_slot(int16_t drive);

// Looked for at each search, as often as DOS looks for Ctrl-Break: Linux
// ends the run on Ctrl-\ typed meanwhile.
void at_search();

// A catalog's name that stands for no file of a drive (Linux: a backup
// program's repository, for the catalog of its last backup): true when
// `path` is one, findfirst's answer in *found and `rec`; the same for
// open, a file of the catalog (null when `path` is none).
bool find_catalog(const char* path, ffblk* rec, int16_t* found);
std::unique_ptr<File> open_catalog(const char* path);

// The directory `dir` of `drive` cannot be made current: its DOS path is
// longer than DOS allows (kMaxCurDir).
void note_too_long(int16_t drive, const DirPath& dir);

// The walk left `dir` of `drive` unsearched (current_dir.h's
// watch_walk_step): it lies past the depth the walk searches.
void note_left_unsearched(int16_t drive, const DirPath& dir);

// Marks, while it lives, a call of the services as one of the walk's
// reads of a directory (when `is_walk`): a search of the current
// directory, a search going on, a step by one name. A device error that
// the hook gives up in one (device_error_given_up) is the walk's: the
// platform may note the drive's current directory, or `dir` for a walk
// that makes no directory current, with `step`, the name of the
// subdirectory a step enters. The platform defines its constructor and
// destructor.
class WalkRead {
  public:
    explicit WalkRead(bool is_walk, const DirPath* dir = nullptr, const char* step = nullptr);
    ~WalkRead();
    WalkRead(const WalkRead&) = delete;
    WalkRead& operator=(const WalkRead&) = delete;

  private:
    bool outer_;                // the read this one is within is the walk's
    const DirPath* outer_dir_;  // its directory, its step
    const char* outer_step_;
    size_t passed_over_before_;  // what the platform counted when the call began
};

}  // namespace dos::shared

namespace console::shared {

// The screen model; the first use of the console starts the session.
Screen& screen();

// To be called after each console operation: what shows the screen may
// catch up, a long transcript goes out in pieces.
void output_done();

// The next key code, 0 to 255. Shows the screen before it waits. At the
// end of input the run ends (status 1, a message on standard error).
uint8_t next_key();

// The next key of an echoed read (getche): the answer to a failed drive
// check. With keys from no terminal or console, the third in a row ends
// the run (status 4, prompts.h).
uint8_t next_echoed_key();

}  // namespace console::shared

// The state of a run of the DOS services: the current drive, each drive's
// current directory, the device-error hook. The system's own current
// directory never changes: the layer keeps DOS's view itself, each drive's
// directory read from the system the first time the drive is used.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/common/dos_limits.h"
#include "platform/dos.h"

namespace dos::win32 {

constexpr int16_t kDriveLetters = 26;  // A to Z, every letter the system may use

// A directory of a drive, as DOS shows it and as the system reaches it.
struct Dir {
    bool dos_form = true;  // dos holds it; false for a starting directory DOS cannot name
    std::string dos;       // "WORK\SUB", "" at the root: short names, code page 437
    std::wstring win;      // the system's path: "C:\WORK\SUB", "C:\"
};

// A directory that could not be searched or entered, and why.
struct Unsearched {
    std::wstring where;  // its system path, long names
    std::string why;
};

struct Run {
    int16_t current = 2;             // the current drive, 0 = A
    bool known[kDriveLetters] = {};  // the drive's directory has been read
    Dir dirs[kDriveLetters];
    HardErrorHandler hook = nullptr;
    // The drive on which the last chdir entered a directory by its bare
    // name, with no search since; -1 for none (drives.cpp).
    int16_t entered_unsearched = -1;
    std::vector<Unsearched> unsearched;  // in the order noted
};

// The run; its first use turns the system's critical-error boxes off and
// takes the current drive from the system.
Run& run();

// Whether the system has the drive (0 = A) now.
bool drive_exists(int16_t drive);

// The root of a drive, and its current directory.
Dir root_of(int16_t drive);
const Dir& current_dir(int16_t drive);
void set_current_dir(int16_t drive, const Dir& dir);

// Notes a directory whose files, and those below it, are missing from
// every list: `dir` is the system's path of it.
void note_unsearched(const std::wstring& dir, const std::string& why);

// A directory of the system (an absolute path on the drive) in DOS's view:
// each name as its short name, when every one has one and the whole fits
// DOS's limit.
Dir dir_from_system(int16_t drive, const std::wstring& path);

}  // namespace dos::win32

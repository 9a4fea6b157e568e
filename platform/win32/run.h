// The state of a run of the DOS services on Windows: the shared services'
// state, each drive letter's drive and current directory, the device-error
// hook, and the directories the walk could not search. The system's own
// current directory never changes: each drive's directory is read from
// the system the first time the drive is used.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/shared/drives.h"

namespace dos::win32 {

constexpr int16_t kDriveLetters = 26;  // A to Z, every letter the system may use

// A directory that could not be searched or entered, and why.
struct Unsearched {
    std::wstring where;  // its system path, long names
    std::string why;
};

struct Run : shared::ServiceState {
    shared::DriveSlot drives[kDriveLetters];  // a letter's drive, made when first used
    HardErrorHandler hook = nullptr;
    std::vector<Unsearched> unsearched;  // in the order noted
};

// The run; its first use turns the system's critical-error boxes off and
// takes the current drive from the system.
Run& run();

// Whether the system has the drive (0 = A) now.
bool drive_exists(int16_t drive);

// The root of a drive, "X:\".
std::wstring root_of(int16_t drive);

// The system's path of a directory of a drive: "X:\" and each level by its
// DOS name, or by its system name (UTF-8 in host_name) where it has none.
std::wstring system_path(int16_t drive, const shared::DirPath& dir);

// Notes a directory whose files, and those below it, are missing from
// every list: `dir` is the system's path of it.
void note_unsearched(const std::wstring& dir, const std::string& why);

}  // namespace dos::win32

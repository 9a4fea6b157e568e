// The changed files of a whole drive, as --list and --summary take them:
// the program's drive check, then the system's own view of the drive
// where it has one (no DOS limits on depth or path length), else the
// program's walk, each file filtered by the lister's test.
#pragma once

#include <stdint.h>

#include <string>

namespace frontend {

enum class DriveState {
    kReady,       // selected, at its root
    kNotValid,    // the drive check refuses it
    kUnreadable,  // its root cannot be entered (a device error, in error_num)
};

// Installs the device-error hook, selects `drive` and enters its root.
DriveState enter_drive_root(int16_t drive);

// Runs `found` for every changed file of the drive entered, with its
// outside path and its size as a search gives it. A device error met on
// the way is left in error_num, and the walk goes on past it.
void walk_changed(int16_t drive, void (*found)(const std::string& path, uint32_t size));

}  // namespace frontend

// Device errors that the walk meets and the screens do not show. The
// walk goes on past a directory it cannot read, as DOS's does, and the
// screens list what it found; the run names each such directory on
// standard error after the last screen, and a normal end ends with
// kWalkDeviceErrorStatus instead of 0, so that a partial list is never
// taken for the whole drive. Device errors that the screens do tell (a
// drive that is not valid, met by the check of its medium) are not the
// walk's and change nothing.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/linux/drive/drive.h"
#include "platform/shared/platform_calls.h"

namespace dos::host {

// Exit status of a normal end after the walk met a device error that the
// hook gave up: 3, as an abort's and as --list's.
constexpr int kWalkDeviceErrorStatus = 3;

// Exit status of a normal end after the walk passed over part of a
// damaged image (note_passed_over): 1, as --list's for a directory it
// could not search.
constexpr int kWalkPassedOverStatus = 1;

// The walk's reads (platform/shared/platform_calls.h): a device error that
// the hook gives up in one notes the drive's current directory as a
// reason, or the walk's directory, with the subdirectory a step enters,
// and changes the run's normal end; so does a part of a damaged image
// that the drive passes over in one.
using shared::WalkRead;

// The status that dos::exit(status) ends the run with.
int status_at_exit(int status);

// Forgets the device errors noted (at the start of a run).
void clear_walk_errors();

}  // namespace dos::host

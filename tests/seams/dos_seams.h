// Test seam of the host DOS services: restart the drive layer with a given
// drive map and working directory, fix the date, and catch the end of a
// run. Only tests link it.
#pragma once

#include <stdint.h>

namespace dos::testing {

// Thrown by dos::exit, by an abort answered by the device-error hook and
// by a malformed drive map or QOR_SINCE, once reset() has been called, so
// a test can run the program's code in-process and see how the run ended.
struct Exited {
    int status;
};

// Restarts the drive layer as a new run would start it: the drive map as
// QOR_DRIVES gives it (nullptr or "" for the default), the starting drive
// and directory taken from host_cwd (nullptr for the process's own working
// directory), QOR_SINCE as `since` gives it (nullptr: unset), no hook
// installed, no files open, the real date. A malformed map or a bad
// `since` throws Exited{2} here.
void reset(const char* drive_map, const char* host_cwd = nullptr, const char* since = nullptr);

// Fixes the date that getdate and intdos 2Ah report (weekday derived),
// until the next reset().
void set_today(int16_t year, int8_t month, int8_t day);

// Runs the installed device-error hook as a platform call meeting a device
// error with this code and information word would: returns the hook's
// answer, or -1 where the hook gave up the call through hardretn.
int16_t raise_device_error(int16_t errval, int16_t ax);

}  // namespace dos::testing

// The calls of this shared layer into the platform above it: the whole
// interface that each hosted platform (the Linux one in platform/linux, the
// Windows one in platform/win32) implements for it. The shared layer calls
// nothing else of a platform, and includes no platform's header: the
// platform links these in, as the object libraries of this folder let it.
#pragma once

#include <stdint.h>

#include "platform/dos.h"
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

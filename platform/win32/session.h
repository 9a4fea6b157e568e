// The console of this run, shared by the console operations and the end of
// the run: the screen model, what shows it (a console buffer of its own, or
// a transcript when standard output is no console), and where keys come
// from (console input, or the bytes of standard input).
#pragma once

#include <stdint.h>

#include "platform/win32/screen.h"

namespace console::win32 {

// The screen model; the first use of the console starts the session.
Screen& screen();

// To be called after each console operation: the console buffer shows the
// change at once, a transcript goes out in large pieces.
void output_done();

// The next key code, 0 to 255. Shows the screen before it waits. At the
// end of input the run ends (status 1, a message on standard error).
uint8_t next_key();

// The next key of an echoed read (getche): the answer to a failed drive
// check. With keys from no console, the third in a row ends the run
// (status 4): a pipe or a file that names no usable drive would otherwise
// keep the run asking for ever.
uint8_t next_echoed_key();

// Ends the console's part of the run: the user's console buffer and input
// mode come back, with the last page written into the buffer below what it
// showed; or the transcript gets its last page. Calls after the first do
// nothing. Every end of a run passes here.
void shutdown();

}  // namespace console::win32

// The console session that each hosted platform runs beneath the console
// operations (console.cpp): the Linux terminal's (platform/host/console)
// and the Windows console's (platform/win32) each define these.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/hosted/screen_model.h"

namespace console::hosted {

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
// the run (status 4).
uint8_t next_echoed_key();

// Every failed drive check asks for a letter with an echoed key read, and
// nothing else in the program reads a key with echo; a run makes one drive
// selection, which ends at the first drive that passes. So the echoed
// reads of a run are its failed drive checks, all in a row. Keys that a
// person types may go on for ever; keys from a pipe or a file give up at
// the third failure, which this counts (true then) in *prompts.
constexpr int kMaxPipedPrompts = 3;
constexpr int kNoValidDriveStatus = 4;  // the run that gives up after them
bool piped_prompts_exhausted(int* prompts);

// The message of that end, without a line end: it names the drive that
// failed, which is the key the previous read took (`last_echoed`), and
// where keys come from none of ("terminal", "console").
std::string giving_up_message(const char* program, int last_echoed, const char* keys_from_no);

}  // namespace console::hosted

// The console of this run, shared by the console operations: the screen
// model, what mirrors it, and where keys come from.
#pragma once

#include <stdint.h>

#include "platform/host/console/screen.h"

namespace console::host {

// The screen model; the first use of the console starts it on the real
// standard input and output.
Screen& screen();

// To be called after output: lets a long transcript go out in pieces.
void output_done();

// The next key code, 0 to 255. Brings the terminal or transcript up to
// date before it waits. At the end of input the run ends (status 1); on a
// terminal, Ctrl-\ ends it (status 130).
uint8_t next_key();

// The next key of an echoed read (getche): the answer to a failed drive
// check. With keys from no terminal, the third in a row ends the run
// (status 4).
uint8_t next_echoed_key();

// Where the keys of a detached console come from: each call gives the
// next key code, 0 to 255, or -1 when no key will come (the run then ends
// as at the end of input).
using KeySource = int (*)();

// Starts the console afresh, detached: a model of cols x rows, blank in
// the normal attribute, that no terminal or transcript shows, with keys
// from `keys`. A live console is ended first.
void start_detached(int16_t cols, int16_t rows, KeySource keys);

}  // namespace console::host

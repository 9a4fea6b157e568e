// The Linux console session: the screen model of platform/shared, shown on
// the terminal or as a transcript, with keys from the terminal or the
// bytes of standard input (the session calls of platform/shared/platform_calls.h);
// and, for the test seams, a console that shows nowhere.
#pragma once

#include <stdint.h>

#include "platform/shared/platform_calls.h"

namespace console::host {

// Where the keys of a detached console come from: each call gives the
// next key code, 0 to 255, or -1 when no key will come (the run then ends
// as at the end of input).
using KeySource = int (*)();

// Starts the console afresh, detached: a model of cols x rows, blank in
// the normal attribute, that no terminal or transcript shows, with keys
// from `keys`. A live console is ended first.
void start_detached(int16_t cols, int16_t rows, KeySource keys);

}  // namespace console::host

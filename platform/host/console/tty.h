// The terminal that standard input and output may be: its size, raw mode,
// and getting it back at every end of a run, fatal signals included.
#pragma once

#include <stdint.h>

#include <string>

namespace console::host {

// The size of the terminal on standard output; false when there is none.
bool tty_size(int16_t* cols, int16_t* rows);

// Puts the terminal on standard input in raw mode: no echo, no line
// editing, no signal keys, no flow control, bytes unchanged (Enter is 13).
// False when standard input is no terminal.
bool tty_raw_begin();

// Gives the terminal its settings back; safe to call more than once.
void tty_raw_end();

// What to write to standard output when a signal ends the run, so that
// the terminal gets its modes back ("" for nothing).
void tty_set_farewell(const std::string& bytes);

// Restores the terminal when SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGABRT or
// SIGPIPE ends the run; the process then dies by that signal.
void tty_catch_signals();

// Writes all of bytes to fd, as far as the fd takes them.
void write_all(int fd, const std::string& bytes);

}  // namespace console::host

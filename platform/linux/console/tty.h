// The terminal that standard input and output may be: its size, raw mode,
// and getting it back at every end of a run, fatal signals included, and
// whenever the run is stopped (SIGTSTP), to take it again on SIGCONT; and
// its changes of size (SIGWINCH).
#pragma once

#include <stdint.h>

#include <string>

namespace console::host {

// The size of the terminal on standard output; false when there is none.
bool tty_size(int16_t* cols, int16_t* rows);

// Puts the terminal on standard input in raw mode: no echo, no line
// editing, no signal keys, no flow control, bytes unchanged (Enter is 13).
// Whatever was typed before is discarded, so that no key typed ahead
// answers a question the user has not seen. False when standard input is
// no terminal.
bool tty_raw_begin();

// Gives the terminal its settings back; safe to call more than once.
void tty_raw_end();

// What to write to standard output when a signal ends or stops the run,
// so that the terminal gets its modes back ("" for nothing).
void tty_set_farewell(const std::string& bytes);

// Restores the terminal when a signal whose default action ends the
// process ends the run (the process then dies by that signal), and when
// SIGTSTP stops it; on SIGCONT takes raw mode back and notes that the
// screen must be drawn again (tty_take_resumed); on SIGWINCH notes that the
// terminal has a new size (tty_take_resized). A signal that the run
// was started with ignored (nohup), or that has a handler already, is
// left alone.
void tty_catch_signals();

// True once after each SIGCONT: the terminal may show anything now.
bool tty_take_resumed();

// True once after each SIGWINCH: the terminal's size may differ now.
bool tty_take_resized();

// Writes all of bytes to fd; false, with errno set, when the fd takes no
// more (a full disk, a terminal or reader that has gone).
bool write_all(int fd, const std::string& bytes);

}  // namespace console::host

// What the options take from the system they run on: the names of entries
// as the system's other programs know them, names made safe for a person's
// terminal, and why a drive is not there. Each build's platform layer
// gives these (platform/host/dos for Linux, platform/win32 for Windows);
// everything else of the options is the same on both.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos.h"

namespace frontend::host {

// The system's path of the entry that a search of the current directory of
// the current drive has just found (`found` is that search's record): the
// host path or an image's long DOS path on Linux, the long path on Windows
// ("C:\Users\Me\My Documents\Letter to Anna.txt"). Empty when the entry
// cannot be named any more.
std::string outside_path(const dos::ffblk* found);

// A path of outside_path, or a word of the command line, as a terminal
// shows it safely and a user can paste it back: quoted where the system's
// shell needs quotes.
std::string quote_name(std::string_view name);

// A word of the command line as a message shows it.
std::string shown_argument(const char* arg);

// Whether standard output goes to a terminal (a console) rather than to a
// file or a pipe.
bool output_is_terminal();

// Why the drive of `letter` is not valid, for --list's message.
std::string why_no_drive(char letter);

// Whether some directory of the walk could not be searched or entered. The
// reasons are told on standard error, now or at the end of the run.
bool tell_unsearched();

}  // namespace frontend::host

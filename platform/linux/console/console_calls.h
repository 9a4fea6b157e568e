// The host console's end-of-run entry, for the rest of the host platform
// layer. The program itself never calls it.
#pragma once

#include <string>

namespace console::host {

// Ends the console's part of the run: the terminal shows the last screen
// with the cursor after its text and gets its settings back, or the
// transcript gets its last page. Every end of a run passes here (the
// DOS layer's exit and abort call it, and it is registered with atexit);
// calls after the first do nothing.
void shutdown();

// Looks, at most every few tens of milliseconds, for Ctrl-\ typed on the
// terminal while the run is busy (the services call it at each directory
// search, the console after output), and ends the run when it finds one;
// takes the screen back after the run was stopped and continued. Nothing
// happens when the console has not started or keys come from no terminal.
void poll_quit();

// Whether standard output is a terminal that cannot show the screens whole
// (smaller than 80 x 24, whose lines would be cut and whose rows would be
// lost off the top, or TERM=dumb); then *why says which. Output that is no
// terminal is fit: it gets the transcript.
bool terminal_unfit(std::string* why);

}  // namespace console::host

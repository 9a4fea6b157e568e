// The ends of a run: a normal exit, an abort answered by the device-error
// hook, a malformed drive map or QOR_SINCE.
#pragma once

namespace dos::host {

// Ends the run at once, with no exit steps: files are left to the system,
// only the console is given back. Status kAbortStatus.
[[noreturn]] void abort_run();

// Ends a run that could not start (status 2 for a bad drive map or QOR_SINCE).
[[noreturn]] void end_run_early(int status);

// Has every end of the run through exit() give the console back and print
// the reasons noted (once for the process).
void print_reasons_at_exit();

}  // namespace dos::host

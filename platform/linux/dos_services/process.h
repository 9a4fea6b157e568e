// The ends of a run: a normal exit, a malformed drive map or QOR_SINCE (and
// an abort answered by the device-error hook: shared::abort_run).
#pragma once

namespace dos::host {

// Ends a run that could not start (status 2 for a bad drive map or QOR_SINCE).
[[noreturn]] void end_run_early(int status);

// Has every end of the run through exit() give the console back and print
// the reasons noted (once for the process).
void print_reasons_at_exit();

}  // namespace dos::host

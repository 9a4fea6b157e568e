// The end-of-run state report, for tests that run the program or a probe
// as a child process and need to see where its run ended. Only test
// programs link it: the program itself has no way to write a report.
//
// Once installed, when the environment variable QOR_TEST_STATE names a
// file descriptor number ("3") or a file path, the end of a run (dos::exit,
// or an abort answered by the device-error hook) writes there, one line
// each, the current directory of the current drive as getcwd gives it
// ("C:\WORK"), then that of every mapped drive in letter order. Nothing
// the user sees changes; a run that could not start writes nothing.
#pragma once

namespace qortest {

// Installs the report as the DOS services' run-end handler.
void report_state_at_end();

}  // namespace qortest

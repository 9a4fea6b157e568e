// Host-only extras of the DOS services, for the program's host start-up
// and its end-to-end tests. The program's own code never calls these.
//
// Test hook QOR_TEST_STATE: when the environment variable names a file
// descriptor number ("3") or a file path, the end of a run (dos::exit, or
// an abort answered by the device-error hook) writes there, one line each,
// the current directory of the current drive as getcwd gives it
// ("C:\WORK"), then that of every mapped drive in letter order. Nothing
// the user sees changes.
#pragma once

#include <string>

#include "platform/dos.h"

namespace dos::host {

// Exit status of a run ended by the device-error hook's abort answer.
constexpr int kAbortStatus = 3;

// Exit status of a run whose QOR_DRIVES is malformed.
constexpr int kDriveMapStatus = 2;

// Exit status of a run whose QOR_SINCE is relative, a directory or unreadable.
constexpr int kSinceStatus = 2;

// Installs the function that flushes the console and gives the terminal
// back, called at every end of a run: dos::exit, an abort, a malformed
// drive map. Null for none.
void set_shutdown_hook(void (*hook)());

// The host's name for an entry that a search of the current directory of
// the current drive has just found (`found` is that search's record): on a
// host-directory drive its host path ("/home/me/My Documents/a.txt"), on
// an image its DOS path with the long names the image stores ("A:\My
// Documents\a.txt"). Empty when the entry cannot be named (gone since).
std::string outside_path(const ffblk* found);

// Whether some directory could not be searched or entered (a reason was
// noted for it): a list of the run's files may miss some.
bool some_directory_unsearched();

// Prints each reason noted since the run started once on standard error,
// "qor: WHERE: WHY", and forgets them. Every end of a run through exit()
// outside the test seam calls it after the console is given back; an
// abort, which takes no exit steps, does not.
void print_reasons();

}  // namespace dos::host

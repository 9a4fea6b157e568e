// Host-only extras of the DOS services, for the program's host start-up:
// the exit statuses of a run's own ends, the hooks that a run's
// surroundings may replace (each with the program's behaviour as its
// default), and the host's names and reasons. The program's own code
// never calls these.
#pragma once

#include <string>

#include "platform/dos.h"
#include "platform/shared/device_error.h"

namespace dos::host {

// Exit status of a run ended by the device-error hook's abort answer.
using shared::kAbortStatus;

// Exit status of a run whose QOR_DRIVES is malformed.
constexpr int kDriveMapStatus = 2;

// Exit status of a run whose QOR_SINCE is relative, a directory or unreadable.
constexpr int kSinceStatus = 2;

// Installs the function that flushes the console and gives the terminal
// back, called at every end of a run: dos::exit, an abort, a malformed
// drive map. Null for none.
void set_shutdown_hook(void (*hook)());

// The ends of a run that the services make themselves.
enum class RunEnd {
    kExit,   // dos::exit: files closed, the console given back; ends by ::exit
    kEarly,  // a malformed QOR_DRIVES or QOR_SINCE; ends by ::exit
    kAbort,  // the device-error hook's abort answer; ends by _exit, no exit steps
};

// Installs a function that each of those ends calls with its status once
// the services have done their part, just before the process ends as the
// list says; a function that returns leaves the end to that. Null: none
// (the default).
void set_run_end_handler(void (*handler)(RunEnd how, int status));

// Installs where today's date comes from (getdate, intdos 2Ah; the weekday
// is derived from it). Null: the system clock in local time (the default).
void set_today_source(void (*source)(date* today));

// The host's name for an entry that a search of the current directory of
// the current drive has just found (`found` is that search's record): on a
// host-directory drive its host path ("/home/me/My Documents/a.txt"), on
// an image its DOS path with the long names the image stores ("A:\My
// Documents\a.txt"). Empty when the entry cannot be named (gone since).
std::string outside_path(const ffblk* found);

// Prints each reason noted since the run started once on standard error,
// "qor: WHERE: WHY", and forgets them. Every end through exit() of a run
// started on first use (run.h) calls it after the console is given back;
// an abort, which takes no exit steps, does not.
void print_reasons();

}  // namespace dos::host

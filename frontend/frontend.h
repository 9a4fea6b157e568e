// The host programs' front end: the options of the Linux program and of
// QOR.EXE, each of which runs on the program's own rules and the DOS
// services of its build, and the exit statuses they share. What differs
// between the systems comes from platform/host_only.h and each build's
// help text (help_linux.cpp, help_windows.cpp).
#pragma once

#include <stdint.h>

#include <string>

#include "platform/dos.h"

namespace frontend {

constexpr int kUsageStatus = 2;         // a malformed command line
constexpr int kDeviceErrorStatus = 3;   // a device error met
constexpr int kNoDriveStatus = 4;       // a drive that is not valid
constexpr int kOutputFailedStatus = 5;  // standard output takes no more
constexpr int kUnsearchedStatus = 1;    // --list: some directory could not be searched
constexpr int kUnreadableStatus = 13;   // the backup repository cannot be read

// The program's name in messages ("qor", "QOR") and the --help text: each
// build's own.
extern const char kProgram[];
// The --help text is the platform's two parts around the lines of the
// report options (--check, --summary), which both programs share.
extern const char kHelpBeforeReports[];
extern const char kHelpAfterReports[];

// Runs the option that argv[1] names, if it names one (it never returns
// then); returns for any other command line, which is the program's.
void run_option(int argc, char* argv[]);

// qor --help, qor --version: text on standard output.
[[noreturn]] void show_help(int argc, char* argv[]);
[[noreturn]] void show_version(int argc, char* argv[]);

// qor --check <catalog name> <day> <#>: the status check without a screen.
[[noreturn]] void check(int argc, char* argv[]);

// qor --summary <catalog name> <day> <#> <drive>: the check's outcome and
// where the changed files are, in a few lines for a person at login.
[[noreturn]] void summary(int argc, char* argv[]);

// qor --list [-0] <drive letter>: the changed files, one host path a line.
[[noreturn]] void list(int argc, char* argv[]);

// What the last backup's date is known by.
enum class LastBackup {
    kFound,       // its date is known
    kNone,        // no catalog, or a repository without a backup of the drive
    kUnreadable,  // the backup program's repository cannot be read
};

// The date of the last backup for the status check of `drive` (0 = A):
// the last-write date of the catalog that `catalog` (at most 79
// characters) finds, as the full check finds it, or the start of the last
// backup in the repository that it names ("restic:", "borg:"; Linux). Not
// kFound: what is missing or why, in one line, in *what.
LastBackup last_backup_date(const char* catalog, int16_t drive, dos::ftime* date,
                            std::string* what);

// "C", "c" or "C:".
bool is_drive_letter(const char* arg);

// A command line that an option cannot take: the message and a pointer
// to --help on standard error, exit status 2.
[[noreturn]] void usage_error(const char* message);

// Flushes standard output; a write that failed ends the run (status 5).
void finish_output();

// Standard output was closed when the run began (main has opened it on
// /dev/null since): what an option writes there would be lost unseen.
extern bool output_was_closed;

// Standard output takes nothing: the message for errno `err` on standard
// error, exit status 5.
[[noreturn]] void output_failed(int err);

}  // namespace frontend

// --help and --version, and what every option shares: the usage error
// and the check that standard output took everything.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "frontend/frontend.h"
#include "reminder/screen.h"

namespace frontend {

// Callers go on without a return after this, since frontend.h declares it [[noreturn]]; it must
// keep ending the run. For a stray word after --version the line reads "QOR: --version takes no
// arguments (see QOR --help)".
void usage_error(const char* message)
{
    fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, message, kProgram);
    exit(kUsageStatus);
}

// Writes to /dev/null succeed, so finish_output cannot notice this case; hence a flag of its own.
bool output_was_closed = false;

void output_failed(int err)
{
    fprintf(stderr, "%s: cannot write to standard output: %s\n", kProgram, strerror(err));
    exit(kOutputFailedStatus);
}

void finish_output()
{
    // Output is buffered, so a full disk may show only at the flush. ferror adds a write that
    // failed earlier, which a later successful flush would hide.
    if (fflush(stdout) == 0 && !ferror(stdout))
        return;
    output_failed(errno);
}

// The lines of the options that report the check, the same in both programs.
static const char kHelpReports[] =
    "  --check      the status check alone: one line on standard output with the\n"
    "               outcome and the two dates, the outcome as the exit status\n"
    "  --summary    at most 15 lines, no key: the check's outcome, the number and\n"
    "               size of the files that --list names, the folders that hold\n"
    "               most of them (* a cache that the backup saves), and the\n"
    "               --list command; the exit status as --check's. The screen\n"
    "               form shows the check on 80 x 25 screens and every file by\n"
    "               its DOS path, a page at a time, as on DOS\n";

void show_help(int argc, char* argv[])
{
    // argv[1] is echoed because -h and --help both name this option.
    if (argc != 2)
        usage_error((std::string(argv[1]) + " takes no arguments").c_str());
    fputs(kHelpBeforeReports, stdout);
    fputs(kHelpReports, stdout);
    fputs(kHelpAfterReports, stdout);
    // Must come before exit, which would flush too but still report 0 after a failed write.
    finish_output();
    exit(0);
}

void show_version(int argc, char* argv[])
{
    (void)argv;
    if (argc != 2)
        usage_error("--version takes no arguments");
    printf("%s %s\n", kProgram, version);
    finish_output();
    exit(0);
}

}  // namespace frontend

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

void usage_error(const char* message)
{
    fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, message, kProgram);
    exit(kUsageStatus);
}

bool output_was_closed = false;

void output_failed(int err)
{
    fprintf(stderr, "%s: cannot write to standard output: %s\n", kProgram, strerror(err));
    exit(kOutputFailedStatus);
}

void finish_output()
{
    if (fflush(stdout) == 0 && !ferror(stdout))
        return;
    output_failed(errno);
}

void show_help(int argc, char* argv[])
{
    if (argc != 2)
        usage_error((std::string(argv[1]) + " takes no arguments").c_str());
    fputs(kHelp, stdout);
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

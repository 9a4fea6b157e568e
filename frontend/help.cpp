// --help and --version, and what every option shares: the choice of the
// option, the usage error and the check that standard output took
// everything.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "frontend/frontend.h"
#include "reminder/screen.h"

namespace frontend {

void usage_error(const char* message)
{
    fprintf(stderr, "%s: %s (see %s --help)\n", kProgram, message, kProgram);
    exit(kUsageStatus);
}

void finish_output()
{
    if (fflush(stdout) == 0 && !ferror(stdout))
        return;
    int err = errno;
    fprintf(stderr, "%s: cannot write to standard output: %s\n", kProgram, strerror(err));
    exit(kOutputFailedStatus);
}

void run_option(int argc, char* argv[])
{
    if (argc < 2)
        return;
    const char* option = argv[1];
    if (strcmp(option, "--help") == 0)
        show_help(argc, argv);
    if (strcmp(option, "--version") == 0)
        show_version(argc, argv);
    if (strcmp(option, "--check") == 0)
        check(argc, argv);
    if (strcmp(option, "--list") == 0)
        list(argc, argv);
}

void show_help(int argc, char* argv[])
{
    (void)argv;
    if (argc != 2)
        usage_error("--help takes no arguments");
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

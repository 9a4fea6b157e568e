// --help and --version, and what every option shares: the usage error
// and the check that standard output took everything.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "frontend/frontend.h"
#include "reminder/screen.h"

namespace frontend {

static const char kHelp[] =
    "Usage: qor <catalog name> <day> <#> <drive>   the backup check, then the list\n"
    "       qor /<drive letter>                     the list of changed files alone\n"
    "       qor --check <catalog name> <day> <#>    the backup check alone, quietly\n"
    "       qor --list [-0] <drive letter>          the changed files as host paths\n"
    "       qor --help | --version\n"
    "\n"
    "QOR reminds you to back up. It takes the last-write date of <catalog name>,\n"
    "the file that your backup program rewrites at every backup (a DOS path such\n"
    "as 'C:\\backup\\catalog.log'; wildcards allowed, the first match counts),\n"
    "as the date of the last backup, and says whether a backup is overdue (more\n"
    "than <#> days ago), due today (<day> is the weekday of your backups; its\n"
    "first two letters count) or fine. Then it lists every file of <drive> whose\n"
    "archive attribute is set, every file changed since the last backup, one\n"
    "80 x 25 page at a time. The second form only lists. Any other command line\n"
    "shows the usage screen. QOR never writes a file or changes an attribute.\n"
    "\n"
    "Keys: any key goes on at a pause; Ctrl-C is a key like any other; Ctrl-\\\n"
    "ends the run at once, with the terminal restored (exit status 130). A drive\n"
    "that is not valid makes QOR ask for another letter. With its output\n"
    "redirected, QOR writes a plain-text transcript of its screens and reads its\n"
    "keys from standard input; from there, three failed drive checks in a row\n"
    "end the run (exit status 4).\n"
    "\n"
    "Options (first on the command line):\n"
    "  --check      the status check alone: one line on standard output with the\n"
    "               outcome and the two dates, the outcome as the exit status\n"
    "  --list       every changed file of the drive, as the list on the screen\n"
    "               finds them, one a line: its host path on a host directory,\n"
    "               its DOS path with long names on a FAT image\n"
    "  --list -0    the same, each path ended by a NUL (for xargs -0)\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "Environment:\n"
    "  QOR_DRIVES=LETTER=PATH;...: the drive letters. PATH is an absolute host\n"
    "      path: a directory, or a FAT disk image or block device (PATH@N for its\n"
    "      partition N). Unset or empty: C=/.\n"
    "  QOR_SINCE=HOSTPATH: an absolute host path of a file whose modification time\n"
    "      is the moment of the last backup; on host-directory drives, a file\n"
    "      without a stored DOS attribute counts as changed when its status-change\n"
    "      time is later; a missing file means every file; unset: stored\n"
    "      attributes or the archive default.\n"
    "\n"
    "Exit status:\n"
    "  0    a normal end (--check: the backup is fine; --list: all of the drive\n"
    "       was searched)\n"
    "  1    keyboard input ended while QOR waited for a key; --list: some\n"
    "       directory could not be searched\n"
    "  2    a malformed command line for an option, a malformed QOR_DRIVES, or a\n"
    "       terminal smaller than 80 x 24 (or TERM=dumb)\n"
    "  3    a device error ended the run; --list: a device error was met\n"
    "  4    --list: the drive is not valid; three failed drive checks with keys\n"
    "       from no terminal\n"
    "  5    standard output could not be written\n"
    "  10   --check: the backup is overdue\n"
    "  11   --check: today is the scheduled backup day\n"
    "  12   --check: no backup catalog\n"
    "  130  ended by Ctrl-\\\n"
    "Why a drive or a directory could not be used is told on standard error\n"
    "after the run.\n"
    "\n"
    "See qor(1). DOS users: QOR.DOC, beside QOR.COM.\n";

void usage_error(const char* message)
{
    fprintf(stderr, "qor: %s (see qor --help)\n", message);
    exit(kUsageStatus);
}

void finish_output()
{
    if (fflush(stdout) == 0 && !ferror(stdout))
        return;
    int err = errno;
    fprintf(stderr, "qor: cannot write to standard output: %s\n", strerror(err));
    exit(kOutputFailedStatus);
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
    printf("qor %s\n", version);
    finish_output();
    exit(0);
}

}  // namespace frontend

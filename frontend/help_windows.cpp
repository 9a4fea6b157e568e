// QOR.EXE's name in messages and its --help text: the Windows forms, the
// system's drives and archive bits, and the exit statuses on Windows.
#include "frontend/frontend.h"

namespace frontend {

// A const at namespace scope is local to its file by default. The extern declarations in
// frontend.h give this name and the two texts below external linkage, so without that include
// help.cpp would not link. Messages use the name as their prefix and again in the pointer to
// --help.
const char kProgram[] = "QOR";

// Written first by show_help, and it ends with the options heading, so that the shared --check and
// --summary lines follow directly beneath it. Option names there start at column 3 and their
// descriptions at column 16, which the lines on both sides have to keep. It goes out through
// fputs, so a percent sign would need no doubling, but a backslash in a DOS path does.
const char kHelpBeforeReports[] =
    "Usage: QOR <catalog name> <day> <#> <drive>   the backup check, then the list\n"
    "       QOR /<drive letter>                     the list of changed files alone\n"
    "       QOR --check <catalog name> <day> <#>    the backup check alone, quietly\n"
    "       QOR --summary <catalog name> <day> <#> <drive>\n"
    "                                               the check and where the changes\n"
    "                                               are, in a few lines (at login)\n"
    "       QOR --list [-0] <drive letter>          the changed files, long paths\n"
    "       QOR --help | --version\n"
    "\n"
    "QOR reminds you to back up. It takes the last-write date of <catalog name>,\n"
    "the file that your backup program rewrites at every backup (a DOS path such\n"
    "as C:\\Backup\\catalog.log, long names too; wildcards allowed, the first match\n"
    "counts), as the date of the last backup, and says whether a backup is\n"
    "overdue (more than <#> days ago), due today (<day> is the weekday of your\n"
    "backups; its first two letters count) or fine. Then it lists every file of\n"
    "<drive> whose archive attribute is set, every file changed since the last\n"
    "backup, one 80 x 25 page at a time. The second form only lists. Any other\n"
    "command line shows the usage screen. QOR never writes a file or changes an\n"
    "attribute.\n"
    "\n"
    "The drives are the system's drive letters, each with its current directory;\n"
    "the screens show names in their short (8.3) form. Windows sets a file's\n"
    "archive attribute whenever the file is written, and xcopy /m or robocopy /m\n"
    "clear it as they copy. QOR_DRIVES and QOR_SINCE do not apply on Windows: the\n"
    "archive bits are the system's own.\n"
    "\n"
    "Keys: any key goes on at a pause; Ctrl-C is a key like any other; Ctrl-Break\n"
    "ends the run at once. A drive that is not valid or not ready makes QOR ask\n"
    "for another letter. With its output redirected, QOR writes a plain-text\n"
    "transcript of its screens (UTF-8) and reads its keys from standard input;\n"
    "from there, three failed drive checks in a row end the run (exit status 4).\n"
    "\n"
    "Options (first on the command line):\n";

// Goes on with the option list where the shared report lines stop, so its first lines are options,
// not a new section. The statuses are typed in by hand: 1 to 5 repeat the constants of frontend.h,
// and a change there has to be made here too. Status 1 has two meanings, told apart by whether
// --list was given. kUnreadableStatus (13) has no line, as it belongs to the backup repositories,
// which frontend.h gives to Linux.
const char kHelpAfterReports[] =
    "  --list       every changed file of the drive, as the list on the screen\n"
    "               finds them, one a line, by its long Windows path (UTF-8 into\n"
    "               a file or a pipe; quoted where cmd needs it on the console)\n"
    "  --list -0    the same, each path ended by a NUL\n"
    "  -h, --help   this text\n"
    "  --version    the version\n"
    "\n"
    "Exit status:\n"
    "  0    a normal end (--check: the backup is fine; --list: all of the drive\n"
    "       was searched)\n"
    "  1    keyboard input ended while QOR waited for a key; --list: some\n"
    "       directory could not be searched (told on standard error)\n"
    "  2    an unknown option or a malformed command line for one (--check,\n"
    "       --summary: a day that names no weekday, days not 0 to 32767)\n"
    "  3    a device error ended the run; --list: a device error was met\n"
    "  4    --list: the drive is not valid; three failed drive checks with keys\n"
    "       from no console\n"
    "  5    standard output could not be written\n"
    "  10   --check, --summary: the backup is overdue\n"
    "  11   --check, --summary: today is the scheduled backup day\n"
    "  12   --check, --summary: no backup catalog\n"
    "\n"
    "See the README's section on Windows. DOS users: QOR.DOC, beside QOR.COM.\n";

}  // namespace frontend

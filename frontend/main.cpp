// The host program's main. A command line that starts with one of the
// host's options runs that option; every other command line goes to the
// program's entry unchanged, so the DOS forms (and the usage screen for
// anything else) behave as they do on DOS.
//
// The front end is its own folder beside the core's: the core's folders
// hold only what every build compiles, freestanding, and this is host
// code (the C++ library, stdio, the host's services) that no other build
// has.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "frontend/frontend.h"
#include "platform/host_only.h"
#include "reminder/entry.h"

namespace {

// A descriptor 0, 1 or 2 that the run was started without would be the
// first that the run opens: an image or a catalog would then be read as
// keys, or have the screens written over it. Each is opened on /dev/null,
// so that a closed input is the end of input and closed output is lost;
// a closed standard output is noted for --list, whose output is its whole
// point.
void open_closed_standard_fds()
{
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == 1)
            frontend::output_was_closed = true;
        int opened = open("/dev/null", (fd == 0 ? O_RDONLY : O_WRONLY) | O_NOCTTY);
        if (opened < 0)
            _exit(frontend::kUsageStatus);  // no /dev/null: nothing safe is left to do
        if (opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
    }
}

// The screens are 80 x 25 (the pause prompt on row 24): a smaller
// terminal would lose their lines. Refused before anything shows.
void refuse_unfit_terminal()
{
    std::string why;
    if (!host_only::terminal_unfit(&why))
        return;
    fprintf(stderr, "qor: %s (redirect the output for a plain-text transcript)\n", why.c_str());
    exit(frontend::kUsageStatus);
}

}  // namespace

int main(int argc, char* argv[])
{
    open_closed_standard_fds();
    frontend::run_option(argc, argv);
    refuse_unfit_terminal();
    // The full check's catalog may be a repository's name, which stands
    // for the last backup of the drive it lists.
    if (argc == 5)
        host_only::name_catalog_drive(argv[4][0]);
    qor_main(argc, argv);
}

// QOR, the backup reminder. The entry installs the device-error hook
// before anything else and chooses the form of the command line; every
// form ends the run itself.
#include "reminder/entry.h"

#include "platform/dos.h"
#include "reminder/checks.h"
#include "reminder/drivecheck.h"
#include "reminder/screen.h"

void qor_main(int argc, char* argv[])
{
    dos::harderr(handler);

    // Exactly four arguments are the full check, whatever they hold.
    if (argc == 5)
        fullcheck(argv);
    if (argc > 1 && argv[1][0] == '/')
        quickcheck(argv[1]);
    introduction();
}

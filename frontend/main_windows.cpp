// QOR.EXE's main. A command line that starts with one of the options runs
// that option; every other command line goes to the program's entry
// unchanged, so the DOS forms behave as they do on DOS.
#include "frontend/frontend.h"
#include "reminder/entry.h"

int main(int argc, char* argv[])
{
    frontend::run_option(argc, argv);
    qor_main(argc, argv);
}

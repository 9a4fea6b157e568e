// The DOS program's main: the command line goes to the entry as it stands.
// The host program has a main of its own (frontend/), which does the same
// for every command line that is not one of its options.
#include "reminder/entry.h"

int main(int argc, char* argv[])
{
    qor_main(argc, argv);
}

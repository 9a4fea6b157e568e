// The file search of one directory. Its search runs to the end before it
// returns and nothing starts another search in between (callbacks must
// not), so one record serves every directory of a walk.
#include "engine/engine.h"

static dos::ffblk procBlock;  // record of every file search; handed to the callback

// Calls procPtr once for each entry of the current directory that matches
// filename and attribute. The first non-zero result ends the search, be it
// the end of the directory or a failure: there is nothing to report.
void SearchEngine(const char* filename, uint8_t attribute, WalkCallback procPtr)
{
    int16_t done = dos::findfirst(filename, &procBlock, attribute);
    while (done == 0) {
        procPtr(&procBlock);
        done = dos::findnext(&procBlock);
    }
}

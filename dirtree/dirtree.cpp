// The tree walk. It keeps its position in the current directory, going
// down by a subdirectory's bare name and up by "..", and keeps one search
// record per depth so that a directory's subdirectory search stays
// suspended while the levels below it run theirs.
#include "dirtree/dirtree.h"

namespace {

constexpr int16_t kMaxDepth = 15;  // depths 0 to 14 are searched

const char* filename;             // file pattern of the walk, as the caller passed it
uint8_t attribute;                // search attribute of the walk's file searches
WalkCallback funcPtr;             // callback of the walk
int16_t curDepth = -1;            // depth of the directory the running step searches
int16_t done;                     // result of the latest subdirectory findfirst/findnext
dos::ffblk fileBlock[kMaxDepth];  // fileBlock[d]: subdirectory search at depth d

// Advances the search of the current depth to the next directory to enter.
void skip_to_qualifying()
{
    while (done == 0 && !walk_enters(&fileBlock[curDepth]))
        done = dos::findnext(&fileBlock[curDepth]);
}

// One step of the walk for the current directory: every qualifying
// subdirectory first, each with everything below it, then the directory's
// own matching entries. A subdirectory that cannot be entered (too deep for
// DOS's path limit, removed meanwhile, no permission) is skipped: the step
// stays where it is, at its own depth, and goes on with the next one.
void GetNextDir()
{
    ++curDepth;
    if (curDepth >= kMaxDepth)
        return;

    done = dos::findfirst("*.*", &fileBlock[curDepth], dos::FA_DIREC);
    skip_to_qualifying();
    while (done == 0) {
        if (dos::chdir(fileBlock[curDepth].ff_name) == 0) {
            GetNextDir();
            dos::chdir("..");
            --curDepth;
        }
        done = dos::findnext(&fileBlock[curDepth]);
        skip_to_qualifying();
    }
    SearchEngine(filename, attribute, funcPtr);
}

}  // namespace

void DirTree(const char* fname, uint8_t attr, WalkCallback proc)
{
    filename = fname;
    attribute = attr;
    funcPtr = proc;
    GetNextDir();
}

// The read-ahead's guess at the walk's rule.

#include "platform/linux/read_ahead/walk_guess.h"

#include "platform/dos.h"
#include "platform/linux/drive/drive.h"

namespace dos::host {

// Measures the entry's DOS path from its space-padded 8.3 name, without building the string.
bool walk_may_enter(const HostEntry& e, size_t dos_len, size_t* child_len)
{
    if (e.attrib != FA_DIREC || e.name11[0] == '.') {
        return false;
    }
    // Must come before the sum below, where SIZE_MAX would wrap round to a small length.
    if (dos_len == kWholeTree) {
        *child_len = kWholeTree;
        return true;
    }
    size_t name_len = 0;
    for (int i = 0; i < 8 && e.name11[i] != ' '; i++) {
        name_len++;
    }
    // SRC.OLD counts 3 + 1 + 3 = 7; under a 5-character path the separator makes it 13.
    if (e.name11[8] != ' ') {
        name_len++;  // the dot
        for (int i = 8; i < 11 && e.name11[i] != ' '; i++) {
            name_len++;
        }
    }
    *child_len = dos_len + (dos_len ? 1 : 0) + name_len;
    return *child_len <= kMaxCurDir;
}

}  // namespace dos::host

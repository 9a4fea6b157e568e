// DOS path syntax: an optional drive letter and colon, "\" (or "/") for
// the root and between names, "." and "..", names in any case.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace dos::shared {

struct DosPath {
    int16_t drive = 0;               // the path's drive, else the current one
    bool absolute = false;           // begins at the root
    std::vector<std::string> parts;  // the names, separators gone
    bool trailing_separator = false;
};

// Splits `path`, on drive `current` when it names none (a letter and a
// colon name one; any other character before a colon starts a name, which
// a Linux file's may hold). False for what DOS refuses: a drive for which
// `drive_valid` is false (drive 0 is A:), an empty name between two
// separators. The current drive is taken as it is.
bool split_dos_path(const char* path, int16_t current, bool (*drive_valid)(int16_t drive),
                    DosPath* out);

}  // namespace dos::shared

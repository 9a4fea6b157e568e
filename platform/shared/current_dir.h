// A drive's current directory in the forms the hosted services give it,
// and what the walk's changes of directory tell of the directories it
// passed by.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/shared/path_split.h"

namespace dos::shared {

// getcurdir's form of a current directory below the root, `text`
// ("WORK\SUB", "" at the root), copied into `directory`; -1 for no buffer.
int16_t put_curdir(const std::string& text, char* directory);

// getcwd's form of the current directory `text` of `drive` (0 = A),
// "C:\WORK\SUB", in `buf` of `buflen` bytes: buf, or null when it does
// not fit or there is no buffer.
char* put_cwd(int16_t drive, const std::string& text, char* buf, int16_t buflen);

// A walk goes down by a directory's bare name and searches the directory
// it has entered, unless that lies past its depth limit: then it goes back
// up at once. A directory entered by its bare name and left by ".." with
// no search in between is therefore one that the walk did not search,
// and it is counted, whatever the walk's limit is. `entered` is the drive
// on which the last change entered a directory by its bare name, with no
// search since (-1: none); the change by `path` on its drive sets
// *left_unsearched when it leaves such a directory, and the result is the
// same as `entered` for this change.
int16_t watch_walk_step(int16_t entered, const DosPath& path, bool* left_unsearched);

}  // namespace dos::shared

// QOR_EXCLUDE, the user's exclude file on host-directory drives: an
// absolute host path of the file of patterns that the backup program is
// given (entry_rules/exclude.h has restic's form, borg_patterns.h borg's). Only under QOR_SINCE: a
// drive without it shows every file that has no stored attribute as changed, and FAT images never
// use it.
#pragma once

#include <string>

#include "platform/linux/entry_rules/dos_attr.h"
#include "platform/linux/environment/backup_program.h"

namespace dos::host {

// Reads and compiles the exclude file that QOR_EXCLUDE's value names into
// `rule`, in the form that `program` reads. Null or "" leaves the rule as it is. False, with a
// message for the user in `error` (the path in it quoted as ls quotes names), for a relative path,
// a file that is missing, a directory or cannot be read, and a malformed pattern.
bool parse_exclude(const char* text, BackupProgram program, ChangeRule* rule, std::string* error);

}  // namespace dos::host

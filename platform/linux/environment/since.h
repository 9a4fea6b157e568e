// QOR_SINCE, the moment of the last backup on host-directory drives: an
// absolute host path whose modification time is that moment, normally the
// catalog itself or a stamp that the backup script touches last; or
// "restic:" or "borg:", the start of the last backup in that program's
// repository (backup_repository.h), which each drive learns when the run
// starts.
#pragma once

#include <string>

#include "platform/linux/entry_rules/dos_attr.h"

namespace dos::host {

// Reads QOR_SINCE's value into `rule`. Null or "" leaves the rule as it
// is. An absolute path turns on the rule by status-change time, since the
// file's modification time, or since the earliest time there is when the
// file does not exist (no backup was ever made, so every file counts as
// changed). A repository's name turns on the rule since that earliest
// time, for each drive to move to its last backup. False, with a message for the user in `error`
// (the path in it quoted as ls quotes names), for a relative path, a directory, or a file whose
// status cannot be read.
bool parse_since(const char* text, ChangeRule* rule, std::string* error);

}  // namespace dos::host

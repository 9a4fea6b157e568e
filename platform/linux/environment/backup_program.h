// QOR_BACKUP, the backup program whose rules QOR follows on host-directory
// drives: "restic" or "borg" (unset or empty: the program whose repository
// QOR_SINCE names, else restic). It says in
// which form QOR_EXCLUDE's file is read and whether a cache's tag file is
// saved, and names the program whose repository holds the last backup.
#pragma once

#include <string>

namespace dos::host {

enum class BackupProgram { kRestic, kBorg };

// Reads QOR_BACKUP's value into `program`; null or "" is `fallback`.
// False, with a message for the user in `error` (the value in it quoted as
// ls quotes names), for a value that names no program QOR follows.
bool parse_backup_program(const char* text, BackupProgram fallback, BackupProgram* program,
                          std::string* error);

}  // namespace dos::host

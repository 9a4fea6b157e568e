// Reading QOR_BACKUP.

#include "platform/linux/environment/backup_program.h"

#include <string.h>

#include "platform/linux/report/quote.h"

namespace dos::host {

// Exactly one of `*program` and `*error` is written: on false the caller's program stays as it
// was.
bool parse_backup_program(const char* text, BackupProgram fallback, BackupProgram* program,
                          std::string* error)
{
    if (!text || !*text) {
        *program = fallback;
        return true;
    }
    // The match is exact and case-sensitive, so "Restic" is refused like any unknown name.
    if (strcmp(text, "restic") == 0) {
        *program = BackupProgram::kRestic;
        return true;
    }
    if (strcmp(text, "borg") == 0) {
        *program = BackupProgram::kBorg;
        return true;
    }
    *error = quote_name(text) + " is no backup program QOR follows; give restic or borg";
    return false;
}

}  // namespace dos::host

// The last backup as the backup program's own repository tells it, for a
// catalog name or a QOR_SINCE of "restic:" or "borg:". QOR asks the
// program, never the repository's files: `restic snapshots --json
// --no-lock` or `borg list --json --last 1 --bypass-lock`, each reading
// without a lock, with the repository and its password from the user's
// own environment (RESTIC_REPOSITORY, RESTIC_PASSWORD_FILE, BORG_REPO,
// BORG_PASSCOMMAND and the rest), which QOR passes on untouched and never
// reads. The program runs at most once a run; of its answer only the
// backups' start times and paths are kept.
#pragma once

#include <time.h>

#include <string>

namespace dos::host::repository {

enum class Program { kNone, kRestic, kBorg };

// The program that a catalog name or QOR_SINCE's value names ("restic:",
// "borg:"); kNone for anything else, null included.
Program program_named(const char* name);

// The program's name, as it is run and as messages name it.
const char* program_word(Program program);

// How the program is asked.
struct Settings {
    int timeout_s = 30;                   // QOR_TIMEOUT: how long it may take to answer
    const char* borg_archives = nullptr;  // QOR_BORG_ARCHIVES: the archives' glob, or null
};

struct LastBackup {
    enum class Found {
        kBackup,      // `start` is when the last backup started
        kNone,        // the repository holds no backup of the root
        kUnreadable,  // the repository could not be read: `cause`
    };
    Found found = Found::kNone;
    struct timespec start {};
    std::string cause;  // as the program says it, or what went wrong in running it
};

// The newest backup in the program's repository that holds `root` (a
// host directory): for restic the newest snapshot one of whose paths is
// `root` or a directory above it; for borg the newest archive, of those
// whose names match the glob when one is set (borg's list names no
// paths). The first ask runs the program; later asks in the run take its
// answer.
LastBackup last_backup(Program program, const std::string& root, const Settings& settings);

// Forgets the answers kept (a run started afresh asks again).
void forget_answers();

}  // namespace dos::host::repository

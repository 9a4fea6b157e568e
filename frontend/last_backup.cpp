// The date of the last backup as every host form that tells the status
// takes it: the catalog's last-write date, found and opened as the full
// check finds and opens it, or, where the catalog name is a backup
// program's ("restic:", "borg:"), the start of the last backup in that
// program's repository, as the system reads it.
#include <string.h>

#include <string>

#include "frontend/frontend.h"
#include "platform/dos.h"
#include "platform/host_only.h"
#include "reminder/backup_status.h"

namespace frontend {

LastBackup last_backup_date(const char* catalog, int16_t drive, dos::ftime* date, std::string* what)
{
    host_only::RepositoryBackup repository = host_only::repository_backup(catalog, drive);
    switch (repository.found) {
    case host_only::RepositoryBackup::Found::kBackup:
        *date = repository.date;
        return LastBackup::kFound;
    case host_only::RepositoryBackup::Found::kNone:
        *what = repository.what;
        return LastBackup::kNone;
    case host_only::RepositoryBackup::Found::kUnreadable:
        *what = repository.what;
        return LastBackup::kUnreadable;
    case host_only::RepositoryBackup::Found::kNotRepository:
        break;
    }
    char fullpath[80];
    char filename[13];
    strcpy(fullpath, catalog);  // at most kTextMax characters: the caller checked
    bool found = find_catalog(fullpath, filename, false);
    int16_t handle = found ? dos::open(filename, dos::O_READ_ONLY) : -1;
    if (handle >= 0 && dos::getftime(handle, date) == 0)
        return LastBackup::kFound;
    *what = "nothing readable matches " + host_only::shown_argument(catalog);
    return LastBackup::kNone;
}

}  // namespace frontend

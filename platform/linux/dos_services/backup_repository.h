// The last backup taken from restic's or borg's repository where QOR is
// given "restic:" or "borg:": as QOR_SINCE, the moment each host-directory
// drive's files are judged by; in place of the catalog name, a catalog
// whose date is that moment, found and opened by the DOS services like a
// file (for the screens' form) and told to the front end (--check). A
// repository that cannot be read is no backup to judge by: QOR_SINCE then
// counts every file as changed, the catalog is not found, and the cause
// is a reason told on standard error at the end of the run.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "platform/dos.h"
#include "platform/host_only.h"
#include "platform/linux/drive/drive.h"
#include "platform/linux/entry_rules/dos_attr.h"
#include "platform/linux/repository/last_backup.h"

namespace dos::host {

// Reads QOR_TIMEOUT (seconds from 1 to 86400; null or "" for 30) and
// QOR_BORG_ARCHIVES for the run, and forgets the answers of a run before.
// False, with a message in `error`, for a QOR_TIMEOUT that is no such
// number.
bool start_repository_settings(const char* timeout, const char* borg_archives, std::string* error);

// QOR_SINCE's rule for the host-directory drive `drive` (0 = A) mapped to
// `root`, when QOR_SINCE names `program`: by status-change time since the
// start of the last backup that holds the root, or since the earliest
// time there is when there is none or the repository cannot be read.
ChangeRule since_last_backup(repository::Program program, int16_t drive, const std::string& root,
                             const ChangeRule& rule);

// Why QOR_SINCE's moment is not known for `drive` (its repository could
// not be read), or "" when it is known.
std::string since_unknown(int16_t drive);

// The drive whose root a repository catalog stands for: the screens' form
// looks its catalog up before it reads its drive, so the host's start-up
// names it (a letter; C until then).
void set_catalog_drive(char letter);

// The last backup that a catalog name stands for (host_only.h has its forms;
// `what` is printable, control bytes quoted).
using CatalogBackup = ::host_only::RepositoryBackup;

// The repository's last backup for `drive` (0 = A), when `catalog` is a
// repository's name.
CatalogBackup catalog_backup(const char* catalog, int16_t drive);

// findfirst of a repository's name: the catalog as an entry named by it,
// dated by the start of the last backup of the catalog drive's root; -1
// when there is none, or the repository cannot be read (a reason then).
// Any other name: false, and the search is a file's.
bool find_repository_catalog(const char* path, ffblk* rec, int16_t* result);

// open of a repository's name found before: a file whose date is the
// last backup's start. Null for any other name, or when there is none.
std::unique_ptr<File> open_repository_catalog(const char* path);

}  // namespace dos::host

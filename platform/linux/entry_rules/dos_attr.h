// The attribute byte of a host file, from the same sources Samba and Wine
// use: the user.DOSATTRIB extended attribute, the real byte on a vfat or
// msdos mount, or defaults from the file's type, mode, name and times.
// Attributes are only ever read here, never set. Without a stored byte, a
// directory is 0x10 (never read-only, so a directory nobody may write is
// still walked) and a regular file is read-only when nobody may write it;
// its archive bit and the hidden bit follow the drive's ChangeRule.
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <sys/stat.h>
#include <time.h>

#include <memory>
#include <string>

#include "platform/linux/entry_rules/exclude.h"

namespace dos::host {

// Reads the attribute from a user.DOSATTRIB value, in Samba's text form
// ("0x20") or its binary forms (versions 1 to 5). False when the value
// holds no valid attribute.
bool parse_dosattrib(const unsigned char* value, size_t size, uint32_t* attrib);

// Where a directory's attributes come from.
enum class AttribSource { kXattr, kFatIoctl };

// What the archive bit means, and what a drive leaves out. By default a
// stored attribute rules, every regular file without one is changed
// (archive) and a dot name is hidden. With `by_ctime` (QOR_SINCE), a
// regular file is changed exactly when its status-change time is later
// than `since`, the moment of the last backup, whatever attribute it
// stores (a stored byte keeps only its hidden, system and read-only
// bits, DOS's view for the screens), and nothing else is hidden, so
// dot files and directories are walked and listed like any other; a
// symbolic link is an entry of its own, changed by its own status-change
// time, since a backup saves the link and not its target; the contents of
// cache directories (cache_tag.h) are left out and what `exclude` matches
// is hidden, as the backup leaves them out.
struct ChangeRule {
    bool by_ctime = false;
    struct timespec since {};  // the earliest time there is when no backup was ever made
    std::shared_ptr<const ExcludeSet> exclude;  // QOR_EXCLUDE's patterns, or null
    bool cache_tag_kept = true;  // a cache shows its tag (restic's rule), else nothing (borg's)
};

// Where an entry is: by its directory, open, and its name in it, so that
// any thread reads its attribute with one step of path lookup and without
// touching the working directory.
struct EntryAt {
    int dir_fd;        // the directory, open for reading
    const char* name;  // the entry's host name
    bool follow;       // a symbolic link to a regular file: its target's
};

// The attribute byte of the entry at `at` whose status (the link target's
// for a symbolic link) is `st`, its status-change time included. The
// directory bit always follows the file's type. A stored attribute that
// may not be read (`*unread` is then its errno, else 0) is taken as the
// sound guess for a backup reminder: a file is changed and not hidden, a
// directory is a plain one, searched.
uint8_t host_attributes(const EntryAt& at, const struct stat& st, AttribSource source,
                        const ChangeRule& rule, int* unread);

// The attribute byte by `rule`'s stamp alone (`by_ctime`), with no stored
// byte read: the directory bit, the archive bit of a file whose status
// changed after the stamp, read-only when nobody may write it. All that a
// walk by host names asks, which lists hidden and system files too.
uint8_t stamp_attributes(const struct stat& st, const ChangeRule& rule);

}  // namespace dos::host

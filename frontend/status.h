// A backup's status as the host's quiet forms tell it (--check,
// --summary): their strict reading of <catalog name> <day> <#>, the last
// backup's date as last_backup_date finds it (a catalog, or a backup
// program's repository), and the full check's own day numbers and
// decision. The status is made from that date in one place
// (status_for_date).
#pragma once

#include <stdint.h>

#include <string>

#include "platform/dos.h"
#include "reminder/backup_status.h"

namespace frontend {

struct BackupStatus {
    Outcome outcome = Outcome::kNoCatalog;
    bool unreadable = false;  // the repository cannot be read: no outcome to tell
    std::string what;         // without a date: what is missing, or why, in one line
    dos::date today{};
    dos::ftime last{};   // the last backup's date, when outcome is not kNoCatalog
    int days_since = 0;  // days from it to today, as the screens count them
    int16_t permitted = 0;
};

// Checks argv[2..4] of `option` (the catalog name, the day, the number
// of days) as --check reads them: a malformed one ends the run with its
// message and status 2.
void check_status_arguments(const char* option, char* argv[]);

// The status for a last backup dated `last` (null: none known) on `today`,
// with `weekday` today's day of the week (0 Sunday), `dow` the scheduled
// one and `permitted` the days allowed.
BackupStatus status_for_date(const dos::date& today, int16_t weekday, const dos::ftime* last,
                             int16_t dow, int16_t permitted);

// The status of the last backup that `catalog` stands for on `drive`,
// with the day and the number of days as typed (checked already). A
// catalog's lookup moves to its drive and directory, as the full check's
// does.
BackupStatus backup_status(const char* catalog, const char* day, const char* permitted,
                           int16_t drive);

// The exit status of each outcome: 0 fine, 10 overdue, 11 the scheduled
// day, 12 no catalog.
int exit_status_of(Outcome outcome);

// "1993-08-24".
std::string iso_date(const dos::date& d);
std::string iso_date(const dos::ftime& d);

}  // namespace frontend

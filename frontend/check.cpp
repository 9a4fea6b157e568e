// qor --check <catalog name> <day> <#>: the full check's status, told in
// one line and in the exit status, for scripts and desktop notices. The
// arguments, the catalog lookup, the day numbers and the decision are the
// full check's own (status.h); only the telling differs. No screen, no
// key. In place of the catalog, "restic:" or "borg:" takes the last
// backup's start from that program's repository, for the drive that a
// fourth argument names (C without one); a repository that cannot be read
// is an outcome of its own.
#include <stdio.h>

#include <string>

#include "frontend/frontend.h"
#include "frontend/status.h"
#include "platform/dos.h"
#include "platform/host_only.h"
#include "reminder/text.h"

namespace frontend {
namespace {

const char* words_of(Outcome outcome)
{
    switch (outcome) {
    case Outcome::kOverdue:
        return "backup overdue";
    case Outcome::kScheduledDay:
        return "scheduled backup day";
    case Outcome::kNoCatalog:
        return "no backup catalog";
    case Outcome::kInformational:
        break;
    }
    return "backup up to date";
}

// The arguments of --check, each checked before the catalog is looked
// for: a malformed one ends the run with status 2.
void check_arguments(int argc, char* argv[])
{
    bool with_drive = argc == 6 && host_only::names_repository(argv[2]);
    if (argc != 5 && !with_drive)
        usage_error("--check takes <catalog name> <day> <#> (and a drive after restic: or borg:)");
    if (with_drive && !is_drive_letter(argv[5]))
        usage_error(
            ("--check: " + host_only::shown_argument(argv[5]) + " is no drive letter").c_str());
    check_status_arguments("--check", argv);
}

}  // namespace

void check(int argc, char* argv[])
{
    check_arguments(argc, argv);
    int16_t drive = drive_of(argc == 6 ? argv[5][0] : 'C');
    BackupStatus status = backup_status(argv[2], argv[3], argv[4], drive);
    // No outcome to tell: not knowing the last backup is not "no backup".
    if (status.unreadable) {
        printf("backup repository cannot be read: %s\n", status.what.c_str());
        finish_output();
        dos::exit(kUnreadableStatus);
    }
    std::string today_iso = iso_date(status.today);
    if (status.outcome == Outcome::kNoCatalog) {
        printf("%s: %s; today %s\n", words_of(status.outcome), status.what.c_str(),
               today_iso.c_str());
    } else {
        int count = status.days_since;
        printf("%s: last backup %s, today %s (%d %s, %d permitted)\n", words_of(status.outcome),
               iso_date(status.last).c_str(), today_iso.c_str(), count,
               count == 1 || count == -1 ? "day" : "days", status.permitted);
    }
    finish_output();
    dos::exit(static_cast<int16_t>(exit_status_of(status.outcome)));
}

}  // namespace frontend

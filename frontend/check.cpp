// qor --check <catalog name> <day> <#>: the full check's status, told in
// one line and in the exit status, for scripts and desktop notices. The
// arguments, the catalog lookup, the day numbers and the decision are the
// full check's own; only the telling differs. No screen, no key. In place
// of the catalog, "restic:" or "borg:" takes the last backup's start from
// that program's repository, for the drive that a fourth argument names
// (C without one); a repository that cannot be read is an outcome of its
// own.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "frontend/frontend.h"
#include "platform/dos.h"
#include "platform/hosted.h"
#include "reminder/backup_status.h"
#include "reminder/daynum.h"
#include "reminder/drivecheck.h"
#include "reminder/text.h"

namespace frontend {
namespace {

// The exit status of each outcome.
int status_of(Outcome outcome)
{
    switch (outcome) {
    case Outcome::kOverdue:
        return 10;
    case Outcome::kScheduledDay:
        return 11;
    case Outcome::kNoCatalog:
        return 12;
    case Outcome::kInformational:
        break;
    }
    return 0;
}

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

// Whether the first `length` letters of a and b are the same, case aside.
bool same_letters(const char* a, const char* b, size_t length)
{
    for (size_t i = 0; i < length; i++)
        if ((a[i] | 0x20) != (b[i] | 0x20) || !((a[i] | 0x20) >= 'a' && (a[i] | 0x20) <= 'z'))
            return false;
    return true;
}

// Whether `arg` names a weekday: two or more of the first letters of its
// English name, in any case ("sa", "Sat", "SATURDAY"). The screens' form
// takes any word by its first two letters; a check that runs unattended
// takes only what plainly names a day, so a typo is told, not guessed.
bool names_weekday(const char* arg)
{
    size_t length = strlen(arg);
    if (length < 2)
        return false;
    for (int16_t wkday = 0; wkday < 7; wkday++) {
        char name[10];
        hextoday(wkday, name);
        if (length <= strlen(name) && same_letters(arg, name, length))
            return true;
    }
    return false;
}

// Whether `arg` is a number of days the screens' form reads as it stands:
// decimal digits only, at most 32767 (DOS's 16 bits), leading zeros
// whatever their number ("0000007").
bool is_day_count(const char* arg)
{
    if (!*arg || strspn(arg, "0123456789") != strlen(arg))
        return false;
    arg += strspn(arg, "0");
    return strlen(arg) <= 5 && atol(arg) <= 32767;
}

// The arguments of --check, each checked before the catalog is looked
// for: a malformed one ends the run with status 2.
void check_arguments(int argc, char* argv[])
{
    bool with_drive = argc == 6 && hosted::names_repository(argv[2]);
    if (argc != 5 && !with_drive)
        usage_error("--check takes <catalog name> <day> <#> (and a drive after restic: or borg:)");
    if (with_drive && !is_drive_letter(argv[5]))
        usage_error(
            ("--check: " + hosted::shown_argument(argv[5]) + " is no drive letter").c_str());
    if (strlen(argv[2]) > kTextMax || strlen(argv[3]) > kTextMax)
        usage_error("the catalog path and the weekday name take at most 79 characters each");
    if (!names_weekday(argv[3]))
        usage_error(("--check: " + hosted::shown_argument(argv[3]) +
                     " names no weekday (Sunday to Saturday, two letters or more)")
                        .c_str());
    if (!is_day_count(argv[4]))
        usage_error(("--check: " + hosted::shown_argument(argv[4]) +
                     " is no number of days from 0 to 32767")
                        .c_str());
}

std::string iso_date(unsigned year, unsigned month, unsigned day)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%04u-%02u-%02u", year, month, day);
    return buf;
}

}  // namespace

void check(int argc, char* argv[])
{
    check_arguments(argc, argv);

    char day[80];
    dos::date today;
    dos::ftime fldate;
    dos::REGS inregs;
    dos::REGS outregs;

    // As the full check: a device error fails the call that met it, and
    // the catalog is then not there.
    dos::harderr(handler);
    strcpy(day, argv[3]);
    int16_t dow = daytohex(day);
    int16_t days = decimal16(argv[4]);
    int16_t drive = drive_of(argc == 6 ? argv[5][0] : 'C');

    std::string what;
    LastBackup last = last_backup_date(argv[2], drive, &fldate, &what);
    // No outcome to tell: not knowing the last backup is not "no backup".
    if (last == LastBackup::kUnreadable) {
        printf("backup repository cannot be read: %s\n", what.c_str());
        finish_output();
        dos::exit(kUnreadableStatus);
    }
    dos::getdate(&today);
    inregs.h.ah = 0x2A;
    dos::intdos(&inregs, &outregs);
    Outcome outcome = Outcome::kNoCatalog;
    float differ = 0;
    if (last == LastBackup::kFound) {
        differ = backup_age(today, fldate);
        outcome = decide(differ, days, outregs.h.al, dow);
    }

    std::string today_iso =
        iso_date(static_cast<unsigned>(today.da_year), static_cast<unsigned>(today.da_mon),
                 static_cast<unsigned>(today.da_day));
    if (outcome == Outcome::kNoCatalog) {
        printf("%s: %s; today %s\n", words_of(outcome), what.c_str(), today_iso.c_str());
    } else {
        // The count as the screens show it.
        int count = static_cast<int>(shown_days(differ));
        printf("%s: last backup %s, today %s (%d %s, %d permitted)\n", words_of(outcome),
               iso_date(fldate.ft_year + 1980u, fldate.ft_month, fldate.ft_day).c_str(),
               today_iso.c_str(), count, count == 1 || count == -1 ? "day" : "days", days);
    }
    finish_output();
    dos::exit(static_cast<int16_t>(status_of(outcome)));
}

}  // namespace frontend

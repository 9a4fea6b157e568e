// The status of the last backup for the quiet forms: the arguments read
// strictly, then the full check's own lookup, day numbers and decision.
#include "frontend/status.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "frontend/frontend.h"
#include "platform/host_only.h"
#include "reminder/daynum.h"
#include "reminder/drivecheck.h"

namespace frontend {
namespace {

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

std::string iso(unsigned year, unsigned month, unsigned day)
{
    char buf[32];
    snprintf(buf, sizeof buf, "%04u-%02u-%02u", year, month, day);
    return buf;
}

}  // namespace

void check_status_arguments(const char* option, char* argv[])
{
    if (strlen(argv[2]) > kTextMax || strlen(argv[3]) > kTextMax)
        usage_error("the catalog path and the weekday name take at most 79 characters each");
    if (!names_weekday(argv[3]))
        usage_error((std::string(option) + ": " + host_only::shown_argument(argv[3]) +
                     " names no weekday (Sunday to Saturday, two letters or more)")
                        .c_str());
    if (!is_day_count(argv[4]))
        usage_error((std::string(option) + ": " + host_only::shown_argument(argv[4]) +
                     " is no number of days from 0 to 32767")
                        .c_str());
}

BackupStatus status_for_date(const dos::date& today, int16_t weekday, const dos::ftime* last,
                             int16_t dow, int16_t permitted)
{
    BackupStatus status;
    status.today = today;
    status.permitted = permitted;
    if (!last)
        return status;
    float differ = backup_age(today, *last);
    status.last = *last;
    status.outcome = decide(differ, permitted, weekday, dow);
    // The count as the screens show it.
    status.days_since = static_cast<int>(shown_days(differ));
    return status;
}

BackupStatus backup_status(const char* catalog, const char* day_name, const char* permitted,
                           int16_t drive)
{
    char day[80];
    dos::date today;
    dos::ftime fldate;
    dos::REGS inregs;
    dos::REGS outregs;

    // As the full check: a device error fails the call that met it, and
    // the catalog is then not there.
    dos::harderr(handler);
    strcpy(day, day_name);
    int16_t dow = daytohex(day);
    int16_t days = decimal16(permitted);

    std::string what;
    LastBackup last = last_backup_date(catalog, drive, &fldate, &what);
    dos::getdate(&today);
    inregs.h.ah = 0x2A;
    dos::intdos(&inregs, &outregs);
    BackupStatus status = status_for_date(
        today, outregs.h.al, last == LastBackup::kFound ? &fldate : nullptr, dow, days);
    status.unreadable = last == LastBackup::kUnreadable;
    status.what = what;
    return status;
}

int exit_status_of(Outcome outcome)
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

std::string iso_date(const dos::date& d)
{
    return iso(static_cast<unsigned>(d.da_year), static_cast<unsigned>(d.da_mon),
               static_cast<unsigned>(d.da_day));
}

std::string iso_date(const dos::ftime& d)
{
    return iso(d.ft_year + 1980u, d.ft_month, d.ft_day);
}

}  // namespace frontend

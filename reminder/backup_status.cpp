// The status check's rules, the same for every form that shows a status:
// the catalog lookup, the age of the last backup and the decision.
#include "reminder/backup_status.h"

#include <string.h>

#include "platform/console.h"
#include "reminder/daynum.h"
#include "reminder/text.h"

// DOS's integers are 16 bits wide: a larger number keeps its low 16 bits.
int16_t decimal16(const char* s)
{
    while (*s == ' ' || (*s >= '\t' && *s <= '\r'))
        ++s;
    bool negative = false;
    if (*s == '+' || *s == '-')
        negative = *s++ == '-';
    uint16_t value = 0;
    while (*s >= '0' && *s <= '9')
        value = static_cast<uint16_t>(value * 10 + (*s++ - '0'));
    if (negative)
        value = static_cast<uint16_t>(-value);
    return static_cast<int16_t>(value);
}

bool enter_catalog_dir(const char* fullpath)
{
    char dirpath[80];
    char drive[dos::MAXDRIVE];
    char dir[dos::MAXDIR];
    char name[dos::MAXFILE];
    char ext[dos::MAXEXT];

    // Without a backslash nothing changes, even after a drive and colon.
    const char* last = strrchr(fullpath, '\\');
    if (last == nullptr)
        return true;
    size_t len = static_cast<size_t>(last - fullpath);
    // A backslash that stands for the root stays: "C:\CAT.LOG" and
    // "\CAT.LOG" name the root, where "C:" and "" would leave the run in
    // whatever directory is current and miss the catalog.
    if (len == 0 || (len == 2 && fullpath[1] == ':'))
        ++len;
    memcpy(dirpath, fullpath, len);
    dirpath[len] = '\0';

    dos::fnsplit(fullpath, drive, dir, name, ext);
    if (drive[0] != '\0')
        dos::setdisk(drive_of(drive[0]));
    return dos::chdir(dirpath) == 0;
}

// The screen is cleared right after, whatever comes next, so the message
// is seen only for a moment; the run goes on in the current directory.
void getpath(const char* fullpath)
{
    if (!enter_catalog_dir(fullpath))
        console::cprintf("\r\n unable to change directories");
}

bool find_catalog(const char* fullpath, char* filename, bool report)
{
    dos::ffblk ffblk;

    // The search runs before any change of drive or directory, so a
    // relative path is taken from where the run started.
    int16_t done = dos::findfirst(fullpath, &ffblk, 0);
    if (report)
        getpath(fullpath);
    else
        enter_catalog_dir(fullpath);
    if (done != 0)
        return false;
    strcpy(filename, ffblk.ff_name);
    // The stream is the test that the catalog can be opened; it stays open
    // until the run ends and is never read.
    return dos::fopen(filename, "r") != nullptr;
}

float backup_age(const dos::date& today, const dos::ftime& fldate)
{
    float now = caljul(today.da_mon, today.da_day, today.da_year);
    float then = caljul(static_cast<int16_t>(fldate.ft_month), static_cast<int16_t>(fldate.ft_day),
                        static_cast<int16_t>(fldate.ft_year + 1980u));
    return now - then;
}

int32_t shown_days(float differ)
{
    return static_cast<int32_t>(differ);
}

// A difference equal to the permitted days is not overdue; on the
// scheduled day, a backup made that same day leaves nothing to advise.
Outcome decide(float differ, int16_t days, int16_t weekday, int16_t dow)
{
    if (differ > days)
        return Outcome::kOverdue;
    if (weekday == dow && differ != 0)
        return Outcome::kScheduledDay;
    return Outcome::kInformational;
}

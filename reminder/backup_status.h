// The status check's own rules, shared by the full check's screens and by
// every other form that reports a backup's status: how the arguments are
// read, how the catalog is found, how old the last backup is, and which
// of the outcomes that age gives.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/dos.h"

// Text arguments are kept in 80-byte buffers: 79 characters and the
// terminator.
constexpr size_t kTextMax = 79;

// What the status check tells the user.
enum class Outcome { kNoCatalog, kOverdue, kScheduledDay, kInformational };

// The permitted days: C's decimal conversion, keeping only the low 16 bits
// of a larger number. No digits give 0.
int16_t decimal16(const char* s);

// Selects the drive that fullpath names and changes to the directory that
// holds the catalog; false when that directory cannot be entered.
bool enter_catalog_dir(const char* fullpath);

// enter_catalog_dir, and on the screen "unable to change directories" when
// the directory cannot be entered.
void getpath(const char* fullpath);

// The catalog lookup: searches for fullpath from the current drive and
// directory (plain files only: no directory, hidden or system file), moves
// to the catalog's directory whether or not the search matched, and opens
// the bare name found as a stream there, the test that the catalog exists.
// True when it does, with that name in filename (13 bytes). With report,
// a directory that cannot be entered is told on the screen (getpath).
bool find_catalog(const char* fullpath, char* filename, bool report);

// Days from the catalog's last-write date to today, by day numbers.
float backup_age(const dos::date& today, const dos::ftime& fldate);

// The days that backup_age gives, as every message shows them: the whole
// number itself. The dates a system reports lie at most 46,751 days apart,
// past the 16 bits of DOS's integers but well within 32.
int32_t shown_days(float differ);

// The outcome for a catalog that was found: overdue when more days than
// permitted have passed, else the scheduled day when today is the backup
// weekday and no backup was made today, else informational.
Outcome decide(float differ, int16_t days, int16_t weekday, int16_t dow);

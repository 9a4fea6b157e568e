// The full backup check, the quick check, and the follow-up that lists a
// drive's changed files after either.
#pragma once

#include <stdint.h>

// Where a run goes after the status check: one follow-up per outcome of
// the full check, and the quick check's own.
enum class Sequence { kNoCatalog, kOverdue, kScheduledDay, kInformational, kQuickCheck };

// qor <catalog name> <day> <#> <drive>; argv as main receives it.
[[noreturn]] void fullcheck(char* argv[]);

// qor /<drive letter>; arg is the first argument, "/" and all.
[[noreturn]] void quickcheck(const char* arg);

// Checks drive, lists its changed files, restores disk and curdir (the
// starting drive and its directory by absolute path) and ends the run.
[[noreturn]] void followup(Sequence sequence, int16_t drive, int16_t disk, const char* curdir);

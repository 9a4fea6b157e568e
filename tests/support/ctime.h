// Status-change times for tests of what changed since a backup stamp:
// read them, order them, make a stamp of an exact time, and let the file
// system's clock move past a moment without sleeping.
#pragma once

#include <time.h>

#include <string>

namespace qortest {

// The status-change time of `path` (followed if a link); zero when it
// cannot be read.
struct timespec ctime_of(const std::string& path);

// True when `a` is later than `b`, to the nanosecond.
bool later(const struct timespec& a, const struct timespec& b);

// Makes `path` (created when missing) a file whose modification time is
// exactly `t`; false when it cannot.
bool stamp_at(const std::string& path, const struct timespec& t);

// Returns once the file system's clock has passed `t`: touches `probe`
// (created when missing) until its status-change time is later. False
// when the clock does not move.
bool pass_clock(const std::string& probe, const struct timespec& t);

}  // namespace qortest

// The clock a child process sees, set to a local date and time and going
// on from there: libfaketime preloaded, with the offset from now in the
// child's environment. Nothing is left in /dev/shm: the faketime wrapper,
// and the library in a process that finds no shared state named, make a
// semaphore and a shared memory object after their process id that a run
// ended by a signal, a time-out or an exec leaves behind for a later
// process of that id to fail on. Here the test program makes the one pair
// its children share, under names of its own, and removes it at its end.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qortest {

// The variables that give a child this clock; `when` is
// "YYYY-MM-DD HH:MM:SS" in local time. File times stay real
// (NO_FAKE_STAT).
std::map<std::string, std::string> clock_at(const std::string& when);

// The same as the start of a command line: `env` with those variables,
// ready for the program and its arguments to follow.
std::vector<std::string> command_at(const std::string& when);

}  // namespace qortest

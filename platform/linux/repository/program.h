// A backup program run as a child for its answer: started directly by its
// argv (no shell), with the user's environment as it stands, standard
// input on /dev/null and in a session of its own, so that it has no
// terminal to ask for a password on and no key of the user's reaches it;
// no descriptor of QOR's but its standard output and error. It is given
// at most a timeout to answer, then ended with its whole process group.
#pragma once

#include <string>
#include <vector>

namespace dos::host::repository {

struct ProgramRun {
    enum class End {
        kExited,      // ran and ended by itself: `status`
        kSignalled,   // ended by a signal: `status` is its number
        kNotFound,    // no such program in PATH
        kNotStarted,  // could not be started: `status` is the errno
        kTimedOut,    // gave no answer in time, and was ended
        kTooLong,     // answered more than QOR keeps, and was ended
    };
    End end = End::kNotStarted;
    int status = 0;
    std::string out;  // standard output, whole
    std::string err;  // standard error, its first kMaxErr bytes
};

// The most of standard output and of standard error that a run keeps.
constexpr size_t kMaxOut = 64u << 20;
constexpr size_t kMaxErr = 16u << 10;

// Runs argv[0] (looked for in PATH) with argv and waits for its end, at
// most `timeout_s` seconds.
ProgramRun run_program(const std::vector<std::string>& argv, int timeout_s);

}  // namespace dos::host::repository

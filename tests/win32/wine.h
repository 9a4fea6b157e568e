// QOR.EXE under Wine, headless: one Wine prefix for the whole test program
// (made once: wineboot takes seconds), its drive letters mapped onto the
// tests' own directories, and runs of the program with keys on standard
// input, its transcript on standard output and a time limit.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace wine {

// Empty when Wine and QOR.EXE are both there; else why the tests skip.
std::string missing();

// Skips the running test when Wine or QOR.EXE is missing.
#define SKIP_WITHOUT_WINE()                 \
    do {                                    \
        std::string why_ = wine::missing(); \
        if (!why_.empty())                  \
            GTEST_SKIP() << why_;           \
    } while (0)

// Makes the prefix at its first use. Drive letters map onto host
// directories, or onto a path that does not exist, a drive whose medium
// has gone. D and E are letters of the system from the start; unmapped,
// they are drives that are not ready. Any other letter comes and goes
// with the map (Wine's server starts afresh for it).
void map_drive(char letter, const std::string& target);
void unmap_drive(char letter);

// The variables a Wine run needs, for runs started elsewhere (tmux).
std::map<std::string, std::string> environment();

// The command that starts QOR.EXE with args on Tuesday 24 August 1993 at
// 10:00 (file times stay real).
std::vector<std::string> qor_command(const std::vector<std::string>& args);

struct Result {
    int status = -1;  // exit status; -1 when the run did not end in time
    std::string out;  // standard output, CR LF as LF
    std::string err;
};

// Runs argv in host directory cwd with keys on standard input, under the
// environment of the prefix; the run is killed after timeout_s seconds.
Result run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& keys,
           int timeout_s = 60);

// Ends the prefix's server and removes the prefix; the test program's
// environment calls it at its end.
void tear_down();

}  // namespace wine

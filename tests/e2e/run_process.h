// The program as a plain process: keys from a pipe, the screen's
// transcript from standard output, and how it ended.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace qortest {

struct ProcessResult {
    int status;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Runs argv in cwd with env added, input on standard input.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& cwd,
                          const std::map<std::string, std::string>& env, const std::string& input);

}  // namespace qortest

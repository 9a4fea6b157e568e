// The program's entry, qor_main, with the arguments as a test gives them.
#pragma once

#include <string>
#include <vector>

#include "reminder/entry.h"

namespace qortest {

// Calls qor_main with the given arguments (program name included).
inline void run_qor(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    qor_main(static_cast<int>(args.size()), argv.data());
}

}  // namespace qortest

// The program's main, built into each core test as qor_main.
#pragma once

#include <string>
#include <vector>

int qor_main(int argc, char* argv[]);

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

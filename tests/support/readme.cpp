/*
 * Cuts example text out of documents by plain string matching: an indented block from a file, or
 * one command, with its continued lines joined, from a script already in memory.
 */
#include "support/readme.h"

#include <sstream>

#include "support/scratch.h"

namespace qortest {

std::string readme_block(const std::string& path, const std::string& first_line)
{
    std::string block;
    bool in = false;
    std::istringstream text(read_file(path));
    for (std::string line; std::getline(text, line);) {
        if (!in && line == "    " + first_line)
            in = true;
        if (in) {
            // An empty line has no indent either, so it ends the block.
            if (line.rfind("    ", 0) != 0)
                break;
            block += line.substr(4) + "\n";
        }
    }
    return block;
}

std::string command_at(const std::string& script, const std::string& start)
{
    size_t at = script.find(start);
    if (at == std::string::npos)
        return "";
    std::string command;
    for (size_t end; (end = script.find('\n', at)) != std::string::npos; at = end + 1) {
        std::string line = script.substr(at, end - at);
        bool more = !line.empty() && line.back() == '\\';
        // Only the backslash and line end go: "a \" followed by "  b" becomes "a   b", indent
        // kept.
        command += more ? line.substr(0, line.size() - 1) : line;
        if (!more)
            return command;
    }
    return command + script.substr(at);
}

}  // namespace qortest

/*
 * Pulls an indented example out of a Markdown file in one pass over its lines.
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
            // An empty line lacks the indent too, so it ends the block.
            if (line.rfind("    ", 0) != 0)
                break;
            block += line.substr(4) + "\n";
        }
    }
    return block;
}

}  // namespace qortest

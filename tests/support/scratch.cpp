/*
 * Gives tests a temporary directory that lives as long as its object, with helpers for whole
 * files, lines and shell words.
 */
#include "support/scratch.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace qortest {

TempDir::TempDir(const std::string& prefix)
{
    // mkdtemp writes the chosen name over the X's, so it needs this writable string, which then
    // holds the real path.
    std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = fs::canonical(tmpl).string();
}

TempDir::~TempDir()
{
    if (keep_)
        return;
    // Errors go into ec rather than being thrown, since an exception leaving a destructor would
    // end the process.
    std::error_code ec;
    // Directories a test made unreadable must be opened up to be removed;
    // links are left alone, and so is what they point to.
    chmod(path_.c_str(), 0755);
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // A directory is opened up here before the increment descends into it.
        if (!it->is_symlink())
            chmod(it->path().c_str(), 0755);
    }
    fs::remove_all(path_, ec);
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string sh_quote(const std::string& word)
{
    // Single quotes cannot hold a single quote, so each one closes the quoting, adds an escaped
    // quote and reopens it: it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : word) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

}  // namespace qortest

// Scratch space for tests: a fresh directory under $TMPDIR (or /tmp),
// removed with everything in it, and the small file and shell helpers the
// tests use around it.
#pragma once

#include <string>
#include <vector>

namespace qortest {

class TempDir {
  public:
    // The directory's name starts with prefix, so leftovers tell whose
    // they are. Its path is canonical (no symbolic links).
    explicit TempDir(const std::string& prefix = "qor-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    // Leaves the directory in place at the end, for a look after a failure.
    void keep() { keep_ = true; }

  private:
    std::string path_;
    bool keep_ = false;
};

// A file's whole content; "" when it cannot be read.
std::string read_file(const std::string& path);

// Makes or replaces a file with this content.
void write_file(const std::string& path, const std::string& content);

// Quotes a word for the shell.
std::string sh_quote(const std::string& word);

// The lines of a text, without their line ends.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace qortest

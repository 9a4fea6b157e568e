/*
 * Runs mtools and other shell commands on disk images, and reads or changes raw bytes of those
 * images. mdir_listing() and mattrib_letters() quote their arguments with sh_quote(), capture text
 * through run(), and parse it, so they depend on the layout of mtools' output. find_bytes() loads
 * the image through read_bytes() and gives an offset that patch() accepts. run() reports failure
 * in its return value, while the functions built on it turn a nonzero status into an exception.
 */
#include "image_fixture.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace fat_test {

TempDir::TempDir()
{
    const char* base = getenv("TMPDIR");
    // An empty TMPDIR counts as unset, so the directory does not land in the root.
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/qor-fat-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so it needs a writable, NUL-terminated copy.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = buf.data();
}

TempDir::~TempDir()
{
    // The error_code overload reports a failed removal without throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);  // best effort at teardown
}

std::string sh_quote(const std::string& word)
{
    std::string q = "'";
    for (char c : word) {
        // Nothing can be escaped inside single quotes, so the quote is closed, an escaped one
        // added, and quoting reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

int run(const std::string& command, std::string* out)
{
    // Exporting makes the settings hold for the whole command, including a pipeline or list; a
    // prefix assignment would reach only the first program.
    std::string full = "MTOOLS_SKIP_CHECK=1 TZ=UTC; export MTOOLS_SKIP_CHECK TZ; " + command;
    if (!out)
        full += " >/dev/null";
    FILE* p = popen(full.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t n;
    // The pipe is drained even without out, because the redirection above covers only the last
    // command of a list.
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        if (out)
            out->append(buf, n);
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void patch(const std::string& file, uint64_t offset, const std::vector<uint8_t>& bytes)
{
    // No O_CREAT or O_TRUNC: the file must exist, and bytes outside the patched range stay.
    int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file);
    ssize_t n = pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    ::close(fd);
    if (n != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot patch " + file);
}

std::vector<uint8_t> read_bytes(const std::string& file, uint64_t offset, size_t count)
{
    std::vector<uint8_t> bytes(count);
    int fd = ::open(file.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + file);
    ssize_t n = pread(fd, bytes.data(), count, static_cast<off_t>(offset));
    ::close(fd);
    // A range past the end gives fewer bytes than asked and a failed read gives none, so callers
    // must check the size.
    bytes.resize(n < 0 ? 0 : static_cast<size_t>(n));
    return bytes;
}

int64_t find_bytes(const std::string& file, const std::string& needle)
{
    std::vector<uint8_t> all = read_bytes(file, 0, std::filesystem::file_size(file));
    auto it = std::search(all.begin(), all.end(), needle.begin(), needle.end());
    return it == all.end() ? -1 : it - all.begin();
}

// Turns mdir's "NAME     EXT" columns into "NAME.EXT".
static std::string dos_name(const std::string& line)
{
    auto trim = [](std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    // Columns 0-7 hold the name, 8 a blank, 9-11 the extension. The line must have at least 9
    // characters or substr throws; mdir_listing() checks for 24 first.
    std::string base = trim(line.substr(0, 8));
    std::string ext = trim(line.substr(9, 3));
    return ext.empty() ? base : base + "." + ext;
}

std::vector<MdirEntry> mdir_listing(const std::string& image)
{
    std::string out;
    if (run("mdir -/ -a -i " + sh_quote(image) + " ::", &out) != 0)
        throw std::runtime_error("mdir failed on " + image);
    std::vector<MdirEntry> entries;
    std::string dir;
    size_t pos = 0;
    while (pos < out.size()) {
        size_t eol = out.find('\n', pos);
        if (eol == std::string::npos)
            eol = out.size();
        std::string line = out.substr(pos, eol - pos);
        pos = eol + 1;
        if (line.rfind("Directory for ", 0) == 0) {
            dir = line.substr(14);
            // The size test keeps the root "::/" whole, while "::/SUB/" becomes "::/SUB".
            if (dir.size() > 3 && dir.back() == '/')
                dir.pop_back();
            continue;
        }
        // Entry lines have the name in columns 1-12 and either "<DIR>" or
        // the size after them; everything else is a heading or a total.
        if (line.size() < 24 || line[0] == ' ' || line[8] != ' ')
            continue;
        MdirEntry e{dir, dos_name(line), false, 0};
        std::string rest = line.substr(12);
        if (rest.find("<DIR>") != std::string::npos)
            e.is_dir = true;
        else
            e.size = static_cast<uint32_t>(strtoul(rest.c_str(), nullptr, 10));
        entries.push_back(e);
    }
    return entries;
}

std::string mattrib_letters(const std::string& image, const std::string& dos_path)
{
    std::string out;
    if (run("mattrib -X -i " + sh_quote(image) + " " + sh_quote(dos_path), &out) != 0)
        throw std::runtime_error("mattrib failed on " + dos_path);
    // mattrib -X writes the letters, then (for files) a blank and the path.
    std::string letters;
    // With no output find_first_not_of gives npos, which fails the size test, so the result is
    // empty.
    for (size_t i = out.find_first_not_of("\n"); i < out.size() && out[i] >= 'A' && out[i] <= 'Z'; i++)
        letters += out[i];
    std::sort(letters.begin(), letters.end());
    return letters;
}

}  // namespace fat_test

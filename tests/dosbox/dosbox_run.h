// One DOSBox session for a test: a fresh temp folder mounted as C: with the
// programs the test copies in, FAT images mounted as further drives, and a
// batch file RUN.BAT that the session runs and leaves by EXIT. DOSBox runs
// headless, with no sound, under a time limit.
#pragma once

#include <string>
#include <vector>

#include "support/scratch.h"

namespace dosbox {

// A text screen as SNAP.COM writes it: 25 rows of 80 characters, the
// cursor, the key reader's segment registers, and the attribute of each
// cell.
struct Screen {
    std::vector<std::string> rows;   // 25 rows, 80 characters each
    std::vector<std::string> attrs;  // per row, two hex digits per cell
    int cursor_x = 0, cursor_y = 0;  // 1-based
    unsigned ica = 0;                // BIOS byte 0040:00F0 (FAULT.COM's last answer)
    // DS, ES and SS of the program that asked for the key (SNAP's own in a
    // SNAP FILE dump); compiled code needs the three equal.
    unsigned ds = 0, es = 0, ss = 0;

    int attr(int x, int y) const;          // 1-based
    std::string row_trimmed(int y) const;  // 1-based, no trailing blanks
    std::string text() const;              // all rows trimmed, one per line
};

// A file or directory to put on a FAT image.
struct FatEntry {
    std::string path;  // DOS path below the root, e.g. "DOCS\\LETTER.TXT"
    bool directory = false;
    std::string attrib;    // mattrib flags, e.g. "+a", "-a +h", "+r"
    std::string mtime;     // touch -d form, e.g. "1993-08-15 10:00"; empty: now
    bool deleted = false;  // deletes the entry made earlier at path (its slot becomes E5h)
};

class Session {
  public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The host folder that is drive C:.
    const std::string& folder() const { return dir_; }

    // Copies a program into C:\ under its file name.
    void add_program(const std::string& path);

    // Makes a 1.44 MB floppy image with mkfs.fat and mtools, holding the
    // entries in order, and mounts it as drive letter. Returns its path.
    std::string add_floppy(char letter, const std::vector<FatEntry>& entries);

    // Lines of RUN.BAT, after "@ECHO OFF"; EXIT is appended.
    void line(const std::string& text) { batch_.push_back(text); }

    // Runs the session; false (with a message in error()) when DOSBox did
    // not end in time or failed.
    bool run(int timeout_s = 60);
    const std::string& error() const { return error_; }

    // Runs a host program with the folder of drive C: as its working
    // directory, extra environment variables, no input and its output to
    // out (in the session's folder); its exit status.
    int run_host(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 const std::string& out);

    bool has_file(const std::string& dos_name) const;
    std::string read_file(const std::string& dos_name) const;
    Screen screen(const std::string& dos_name) const;

  private:
    qortest::TempDir tmp_{"qor-dosbox"};
    std::string dir_ = tmp_.path();
    std::vector<std::string> mounts_;  // autoexec lines before "C:"
    std::vector<std::string> batch_;
    std::string error_;
};

// True when DOSBox is installed; the tests are skipped otherwise.
bool available();

// Skips the running test when DOSBox is not installed.
#define SKIP_WITHOUT_DOSBOX()                          \
    do {                                               \
        if (!dosbox::available())                      \
            GTEST_SKIP() << "dosbox is not installed"; \
    } while (0)

// Path of a built DOS program, e.g. program("SNAP.COM"); QOR.COM included.
std::string program(const std::string& name);

// Compares a screen with an expected screen file of tests/screens/ (rows
// as text, trailing blanks not significant, missing rows blank). In the
// expected text, {DATE} stands for a build date such as "Aug 14 1993" and
// {TIME} for a time such as "14:31:32". Returns "" when they agree, or a
// description of the first difference.
std::string compare_with_expected(const Screen& screen, const std::string& expected_name);

}  // namespace dosbox

// Running DOSBox sessions for the DOS build's tests.
#include "tests/dosbox/dosbox_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/screens.h"

namespace fs = std::filesystem;

namespace dosbox {

namespace {

// Runs argv with extra environment variables, output to log; the exit
// status, or -1 when it could not run.
int run_command(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                const std::string& log, const std::string& cwd = "")
{
    pid_t pid = fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        // Appending lets the many tool runs of one session share a log. The log is opened before
        // the chdir below, so a relative path counts from the caller's directory.
        int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        int null_in = ::open("/dev/null", O_RDONLY);
        if (null_in >= 0)
            dup2(null_in, 0);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(126);
        // putenv keeps the pointer itself, so the loop must refer to env's own strings; a copy per
        // turn would be gone before execvp reads the environment.
        for (const std::string& e : env)
            putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit leaves out the exit handlers and the stdio buffers
        // that the child copied from the test process, which would otherwise run or be written
        // twice.
        _exit(127);
    }
    int status;
    if (waitpid(pid, &status, 0) < 0)
        return -1;
    // A death by signal is folded into the status as shells do it: signal 9 gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string rtrim(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.pop_back();
    return s;
}

// mtools paths: "::/DIR/FILE" from "DIR\FILE".
std::string mtools_path(const std::string& dos_path)
{
    std::string p = "::/" + dos_path;
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

// Turns a failed tool into an exception, so that building an image stops at the first step that
// went wrong, including the -1 of a command that could not run.
void must(int status, const std::string& what)
{
    if (status != 0)
        throw std::runtime_error(what + " failed with status " + std::to_string(status));
}

}  // namespace

int Screen::attr(int x, int y) const
{
    // Each cell takes two hex digits: attr(5, 3) reads attrs[2] at offset 8. A row outside the
    // dump, or a cell past the end of its row, throws.
    return std::stoi(attrs.at(y - 1).substr((x - 1) * 2, 2), nullptr, 16);
}

std::string Screen::row_trimmed(int y) const
{
    return rtrim(rows.at(y - 1));
}

std::string Screen::text() const
{
    std::string all;
    for (size_t y = 1; y <= rows.size(); y++)
        all += row_trimmed(y) + "\n";
    return all;
}

bool available()
{
    return QOR_DOSBOX[0] != '\0' && access(QOR_DOSBOX, X_OK) == 0;
}

std::string program(const std::string& name)
{
    if (name == "QOR.COM")
        return QOR_COM_PATH;
    return std::string(QOR_DOS_PROGRAMS) + "/" + name;
}

Session::Session()
{
    // c becomes drive C:, and home is what run() gives DOSBox as HOME, in place of the user's own.
    fs::create_directories(dir_ + "/c");
    fs::create_directories(dir_ + "/home");
}

// The folder stays for a look when the test failed.
Session::~Session()
{
    if (::testing::Test::HasFailure()) {
        fprintf(stderr, "DOSBox session kept in %s\n", dir_.c_str());
        tmp_.keep();
    }
}

void Session::add_program(const std::string& path)
{
    fs::copy_file(path, dir_ + "/c/" + fs::path(path).filename().string(),
                  fs::copy_options::overwrite_existing);
}

std::string Session::add_floppy(char letter, const std::vector<FatEntry>& entries)
{
    std::string image = dir_ + "/" + std::string(1, letter) + ".img";
    std::string log = dir_ + "/mtools.log";
    // With one fixed zone for both touch and mcopy, an mtime of 10:20:30 lands on the image as
    // 10:20:30 wherever the test runs.
    std::vector<std::string> env = {"MTOOLS_SKIP_CHECK=1", "MTOOLSRC=/dev/null", "TZ=UTC"};
    must(run_command({QOR_MKFS_FAT, "-C", "-n", "QORTEST", image, "1440"}, env, log), "mkfs.fat");
    std::string source = dir_ + "/source.tmp";
    for (const FatEntry& e : entries) {
        std::string target = mtools_path(e.path);
        // Entries are handled in list order, so a deletion must come after the entry that made the
        // path; otherwise the tool fails and must() throws.
        if (e.deleted) {
            must(run_command({e.directory ? "mrd" : "mdel", "-i", image, target}, env, log),
                 "delete " + e.path);
            continue;
        }
        if (e.directory) {
            must(run_command({"mmd", "-i", image, target}, env, log), "mmd " + e.path);
        } else {
            // Each file holds its own path as text. Rewriting the shared source also resets its
            // modification time to now, so an entry without mtime does not inherit the one before
            // it.
            qortest::write_file(source, e.path + "\r\n");
            if (!e.mtime.empty())
                must(run_command({"touch", "-d", e.mtime, source}, env, log), "touch");
            must(run_command({"mcopy", "-i", image, "-m", source, target}, env, log),
                 "mcopy " + e.path);
        }
        if (!e.attrib.empty()) {
            std::vector<std::string> cmd = {"mattrib", "-i", image};
            // The flags become separate arguments: "+h +s" gives mattrib -i image +h +s target.
            std::istringstream flags(e.attrib);
            for (std::string f; flags >> f;)
                cmd.push_back(f);
            cmd.push_back(target);
            must(run_command(cmd, env, log), "mattrib " + e.path);
        }
    }
    mounts_.push_back("imgmount " + std::string(1, letter) + " \"" + image + "\" -t floppy");
    return image;
}

// Writes RUN.BAT and dosbox.conf from what line() and add_floppy() have gathered, so those calls
// must come first.
bool Session::run(int timeout_s)
{
    std::string batch = "@ECHO OFF\r\n";
    for (const std::string& l : batch_)
        batch += l + "\r\n";
    batch += "EXIT\r\n";
    qortest::write_file(dir_ + "/c/RUN.BAT", batch);

    // The autoexec section has to stay last, because the mounts and the start of RUN.BAT are
    // appended to this text.
    std::string conf =
        "[sdl]\nfullscreen=false\noutput=surface\n"
        "[dosbox]\nmachine=svga_s3\nmemsize=16\n"
        "[render]\nframeskip=0\n"
        "[cpu]\ncore=normal\ncputype=auto\ncycles=max\n"
        "[mixer]\nnosound=true\n"
        "[midi]\nmpu401=none\nmididevice=none\n"
        "[sblaster]\nsbtype=none\n"
        "[gus]\ngus=false\n"
        "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
        "[joystick]\njoysticktype=none\n"
        "[serial]\nserial1=disabled\nserial2=disabled\nserial3=disabled\nserial4=disabled\n"
        "[dos]\nxms=true\nems=true\numb=true\nkeyboardlayout=none\n"
        "[ipx]\nipx=false\n"
        "[autoexec]\n"
        "mount c \"" +
        dir_ + "/c\"\n";
    for (const std::string& m : mounts_)
        conf += m + "\n";
    conf += "c:\nRUN.BAT\n";
    qortest::write_file(dir_ + "/dosbox.conf", conf);

    std::string log = dir_ + "/dosbox.log";
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    "HOME=" + dir_ + "/home"};
    // timeout sends TERM after timeout_s seconds and KILL 5 seconds later if DOSBox is still
    // there, so a hung session cannot hold up the tests.
    int status = run_command({"timeout", "-k", "5", std::to_string(timeout_s), QOR_DOSBOX, "-conf",
                              dir_ + "/dosbox.conf", "-noconsole"},
                             env, log);
    // 124 is timeout's own status for an expired limit; 137 (128 + 9) means that KILL was needed.
    if (status == 124 || status == 137) {
        error_ = "DOSBox did not end within " + std::to_string(timeout_s) + " s (" + dir_ + ")";
        return false;
    }
    if (status != 0) {
        error_ =
            "DOSBox ended with status " + std::to_string(status) + ": " + qortest::read_file(log);
        return false;
    }
    return true;
}

int Session::run_host(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      const std::string& out)
{
    std::string path = dir_ + "/" + out;
    std::error_code ignored;
    // run_command() appends, so the output of an earlier run under the same name is removed first.
    // That there is none is no error.
    fs::remove(path, ignored);
    return run_command(argv, env, path, dir_ + "/c");
}

bool Session::has_file(const std::string& dos_name) const
{
    return fs::exists(dir_ + "/c/" + dos_name);
}

std::string Session::read_file(const std::string& dos_name) const
{
    return qortest::read_file(dir_ + "/c/" + dos_name);
}

Screen Session::screen(const std::string& dos_name) const
{
    std::istringstream in(read_file(dos_name));
    Screen s;
    std::string line;
    // A dump is 25 text rows, one CURSOR line, then 25 attribute rows. The count is tested before
    // getline, so the loop ends without consuming the CURSOR line.
    for (int y = 0; y < 25 && std::getline(in, line); y++) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        s.rows.push_back(line);
    }
    // sscanf stops at the first field that does not match, and the fields after it keep their
    // zeros.
    if (std::getline(in, line))
        sscanf(line.c_str(), "CURSOR %d %d ICA %x DS %x ES %x SS %x", &s.cursor_x, &s.cursor_y,
               &s.ica, &s.ds, &s.es, &s.ss);
    for (int y = 0; y < 25 && std::getline(in, line); y++) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        s.attrs.push_back(line);
    }
    // A dump cut short is caught here by its row count; the width of the rows is not checked.
    if (s.rows.size() != 25 || s.attrs.size() != 25)
        throw std::runtime_error("not a screen dump: " + dos_name);
    return s;
}

// Each expected row is a pattern: its text literal, but for the {DATE} and
// {TIME} stand-ins of the build stamp.
std::string compare_with_expected(const Screen& screen, const std::string& expected_name)
{
    std::string path = std::string(QOR_SCREENS_DIR) + "/" + expected_name;
    std::ifstream in(path);
    if (!in)
        return "no expected screen " + path;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);)
        expected.push_back(rtrim(line));
    // Checked before the resize, which would silently drop the extra rows; a shorter file is
    // filled up with blank rows that the screen must match.
    if (expected.size() > 25)
        return expected_name + " has more than 25 rows";
    expected.resize(25);
    for (int y = 1; y <= 25; y++) {
        const std::string& want = expected[y - 1];
        std::string got = screen.row_trimmed(y);
        bool same = qortest::screen_row_matches(want, got);
        if (!same) {
            return expected_name + " row " + std::to_string(y) + ":\n  expected \"" + want +
                   "\"\n  got      \"" + got + "\"\nwhole screen:\n" + screen.text();
        }
    }
    return "";
}

}  // namespace dosbox

// Wine's prefix for the tests, and runs under it.
#include "wine.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "support/fake_clock.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace wine {
namespace {

// Drive letters the tests map, made with the prefix: each points at a
// link of the tests' own, which a test turns to its directory, so that
// Wine's server (which learns the letters when it starts) never needs to
// start afresh for a test's drives.
constexpr const char* kTestDrives = "DE";

struct Prefix {
    qortest::TempDir dir{"qor-wine"};
    std::string path = dir.file("prefix");
    bool ready = false;
    std::string failure;                // why the prefix cannot be used, once that is known
    std::string letters = kTestDrives;  // the letters mapped for the tests
};

std::unique_ptr<Prefix> prefix;

std::string prefix_path()
{
    if (!prefix)
        prefix = std::make_unique<Prefix>();
    return prefix->path;
}

void start_child(const std::vector<std::string>& argv, const std::string& cwd);

// Runs a command of the set-up with no input and its output thrown away
// (a server it leaves running must not hold a pipe of ours); its status,
// -1 when it did not end in time.
int quiet(const std::vector<std::string>& argv, int timeout_s)
{
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; fd++)
            dup2(null, fd);
        start_child(argv, "/");
    }
    int status = 0;
    for (int waited_ms = 0; waitpid(pid, &status, WNOHANG) == 0; waited_ms += 50) {
        if (waited_ms > timeout_s * 1000) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        usleep(50000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string drive_link(char letter);
std::string drive_target_link(char letter);

void restart_server();

// Makes the prefix: the server, kept running (-p) so that no run waits for
// one to start or holds the tests' pipes open after it ends; wineboot; no
// further update checks, which a faked date would start again at every
// run; then the tests' drive letters, which Wine's services learn when they
// start once more. A prefix whose services do not show the test drives
// fails every test that asks for it, with the reason.
void make_prefix()
{
    if (prefix && (prefix->ready || !prefix->failure.empty())) {
        if (!prefix->failure.empty())
            ADD_FAILURE() << prefix->failure;
        return;
    }
    prefix_path();
    fs::create_directories(prefix->path);
    quiet({QOR_WINESERVER, "-p"}, 30);
    quiet({QOR_WINE, "wineboot", "-i"}, 300);
    qortest::write_file(prefix->path + "/.update-timestamp", "disable\n");
    for (const char* d = kTestDrives; *d; d++) {
        fs::create_symlink(prefix->dir.file("nothing"), drive_target_link(*d));
        fs::create_symlink(drive_target_link(*d), drive_link(*d));
    }
    restart_server();
    prefix->ready = true;
}

std::string drive_link(char letter)
{
    return prefix_path() + "/dosdevices/" + static_cast<char>(tolower(letter)) + ":";
}

std::string drive_target_link(char letter)
{
    prefix_path();
    return prefix->dir.file(std::string("drive-") + static_cast<char>(tolower(letter)));
}

bool is_test_drive(char letter)
{
    return strchr(kTestDrives, toupper(letter)) != nullptr;
}

// Reads what fd has into out; false at its end.
bool drain(int fd, std::string* out)
{
    char buf[4096];
    ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0)
        return false;
    out->append(buf, static_cast<size_t>(n));
    return true;
}

std::string without_cr(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != '\r')
            out += c;
    }
    return out;
}

// In a child: a process group of its own (a time-out kills it whole),
// the prefix's environment and no display, then argv.
void start_child(const std::vector<std::string>& argv, const std::string& cwd)
{
    setpgid(0, 0);
    if (chdir(cwd.c_str()) != 0)
        _exit(126);
    unsetenv("DISPLAY");  // headless: no window may open
    for (const auto& [k, v] : environment())
        setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// The letters the tests mapped that Wine's services do not know: QOR.EXE
// finds no such drive for them.
std::string missing_letters()
{
    std::string missing;
    for (char letter : prefix->letters) {
        Result r = run({QOR_WINE, QOR_EXE_PATH, "--list", std::string(1, letter)}, "/", "", 60);
        if (r.err.find("the system has no drive") != std::string::npos)
            missing += letter;
    }
    return missing;
}

// Wine's services learn the drive letters when they start and keep them:
// after a change of the map the server and every program of the prefix end
// (waited for until the server is gone), and start afresh. The first
// program after a start brings up the services, which would keep that
// program's output open: a run with no output to keep does it. Then each
// mapped letter must be one Wine knows; a start that missed one is tried
// again, and a third that misses one is the prefix's failure.
void restart_server()
{
    std::string missing;
    for (int attempt = 0; attempt < 3; attempt++) {
        quiet({QOR_WINESERVER, "-k"}, 30);
        quiet({QOR_WINESERVER, "-w"}, 30);
        quiet({QOR_WINESERVER, "-p"}, 30);
        quiet({QOR_WINE, QOR_EXE_PATH}, 60);
        missing = missing_letters();
        if (missing.empty())
            return;
    }
    prefix->failure = "Wine's services do not know the mapped drive letters " + missing +
                      " after three restarts of its server";
    ADD_FAILURE() << prefix->failure;
}

}  // namespace

std::string missing()
{
    if (std::string(QOR_EXE_PATH).empty() || !fs::exists(QOR_EXE_PATH))
        return "QOR.EXE is not built (no mingw-w64)";
    if (std::string(QOR_WINE).empty() || std::string(QOR_WINESERVER).empty())
        return "wine64 is not installed";
    if (qortest::clock_at("1993-08-24 10:00:00").empty())
        return "libfaketime is not installed";
    return "";
}

void map_drive(char letter, const std::string& target)
{
    make_prefix();
    std::string link = is_test_drive(letter) ? drive_target_link(letter) : drive_link(letter);
    std::error_code ignored;
    fs::remove(link, ignored);
    fs::create_symlink(target, link);
    if (is_test_drive(letter))
        return;
    letter = static_cast<char>(toupper(letter));
    if (prefix->letters.find(letter) == std::string::npos)
        prefix->letters += letter;
    restart_server();
}

// A test drive stays a letter of the system, with nothing behind it: a
// drive that is not ready.
void unmap_drive(char letter)
{
    make_prefix();
    if (is_test_drive(letter)) {
        map_drive(letter, prefix->dir.file("nothing"));
        return;
    }
    std::error_code none;
    size_t at = prefix->letters.find(static_cast<char>(toupper(letter)));
    if (at != std::string::npos)
        prefix->letters.erase(at, 1);
    if (fs::remove(drive_link(letter), none))
        restart_server();
}

std::map<std::string, std::string> environment()
{
    return {{"WINEPREFIX", prefix_path()},
            {"WINEDEBUG", "-all"},
            {"WINEDLLOVERRIDES", "mscoree,mshtml="},  // no .NET or browser engine to install
            {"NO_FAKE_STAT", "1"}};
}

std::vector<std::string> qor_command(const std::vector<std::string>& args)
{
    make_prefix();
    std::vector<std::string> argv = qortest::command_at("1993-08-24 10:00:00");
    argv.insert(argv.end(), {QOR_WINE, QOR_EXE_PATH});
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

Result run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& keys,
           int timeout_s)
{
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
            close(fd);
        start_child(argv, cwd);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    signal(SIGPIPE, SIG_IGN);
    ssize_t written = write(in[1], keys.data(), keys.size());
    (void)written;  // a program that ends before it reads its keys leaves them
    close(in[1]);

    Result r;
    std::string raw_out;
    bool out_open = true, err_open = true;
    time_t deadline = time(nullptr) + timeout_s;
    while ((out_open || err_open) && time(nullptr) < deadline) {
        struct pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (poll(fds, 2, 200) <= 0)
            continue;
        if (out_open && (fds[0].revents & (POLLIN | POLLHUP)))
            out_open = drain(out[0], &raw_out);
        if (err_open && (fds[1].revents & (POLLIN | POLLHUP)))
            err_open = drain(err[0], &r.err);
    }
    bool timed_out = out_open || err_open;
    if (timed_out)
        kill(-pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(out[0]);
    close(err[0]);
    r.out = without_cr(raw_out);
    r.status = timed_out ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

void tear_down()
{
    if (!prefix)
        return;
    if (prefix->ready)
        quiet({QOR_WINESERVER, "-k"}, 30);
    prefix.reset();
}

}  // namespace wine

/*
 * Runs a program in a tmux pane on a server of its own and drives it through tmux commands. The
 * constructor nests the program in a shell command and starts a detached session with it. Keys and
 * screen reads then pass through tmux(), while the exit status and the state report come back as
 * files in dir_. The wait functions poll these sources every 20 ms until a deadline, and the
 * destructor ends the server.
 */
#include "terminal.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

namespace qortest {

namespace {

std::string rstrip(std::string s)
{
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r'))
        s.pop_back();
    return s;
}

}  // namespace

std::string qor_binary()
{
    return QOR_BINARY;
}

Terminal::Terminal(const std::vector<std::string>& argv, const std::string& cwd,
                   const std::map<std::string, std::string>& env, bool report_state, int cols,
                   int rows)
{
    static std::atomic<int> serial{0};
    // The pid separates parallel test processes and the serial separates terminals within one, so
    // kill-server in the destructor ends just this terminal's server.
    socket_ = "qor-e2e-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    // A run sees QOR_SINCE only where a test gives it.
    std::string command = "cd " + sh_quote(cwd) + " && exec env -u QOR_SINCE";
    for (const auto& [k, v] : env)
        command += " " + sh_quote(k + "=" + v);
    if (report_state)
        command += " QOR_TEST_STATE=" + sh_quote(dir_.file("state"));
    // The last "sh" becomes $0, so argv starts at $1 and "$@" runs it with its words intact. The
    // sleep keeps the pane open after the program ends, so its last screen can still be read.
    command += " sh -c " +
               sh_quote("\"$@\"; echo $? > " + dir_.file("status") + "; exec sleep 600") + " sh";
    for (const auto& a : argv)
        command += " " + sh_quote(a);
    // The command is quoted once more because it passes through popen's shell as a single tmux
    // argument. The null config keeps a user's tmux settings out.
    tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) +
         " " + sh_quote(command));
}

Terminal::~Terminal()
{
    tmux("kill-server");
}

std::string Terminal::tmux(const std::string& args)
{
    std::string cmd = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (p == nullptr)
        return "";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    pclose(p);
    return out;
}

void Terminal::type(const std::string& keys, bool named)
{
    // Without -l tmux would take a text such as "Enter" for the key.
    tmux(std::string("send-keys -t 0 ") + (named ? "" : "-l ") + sh_quote(keys));
}

std::vector<std::string> Terminal::screen(bool escapes)
{
    std::string text = tmux(std::string("capture-pane -p -N -t 0") + (escapes ? " -e" : ""));
    std::vector<std::string> rows;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        rows.push_back(escapes ? line : rstrip(line));
    // Always 25 rows, blank ones when tmux gave nothing, so wait_row may index any y from 1 to 25
    // without a check.
    rows.resize(25);
    return rows;
}

bool Terminal::wait_row(int y, const std::string& text, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The test comes after the body, so even a timeout of 0 looks at the screen once.
    do {
        if (screen()[y - 1] == text)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

bool Terminal::wait_text(const std::string& text, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    do {
        for (const auto& row : screen())
            if (row.find(text) != std::string::npos)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

int Terminal::wait_exit(int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    do {
        std::string status = read_file(dir_.file("status"));
        // The shell creates the file before echo fills it; the closing newline shows that the
        // whole number is there.
        if (!status.empty() && status.back() == '\n')
            return std::stoi(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

std::string Terminal::state()
{
    // The first line: the current drive and its directory.
    std::string text = read_file(dir_.file("state"));
    // With no newline, find gives npos and substr takes the whole text.
    return rstrip(text.substr(0, text.find('\n')));
}

std::string Terminal::tty()
{
    std::string t = tmux("display-message -p -t 0 '#{pane_tty}'");
    while (!t.empty() && (t.back() == '\n' || t.back() == ' '))
        t.pop_back();
    return t;
}

std::string Terminal::dump()
{
    std::string out;
    int y = 1;
    for (const auto& row : screen()) {
        out += (y < 10 ? " " : "") + std::to_string(y) + "|" + row + "\n";
        ++y;
    }
    return out;
}

}  // namespace qortest

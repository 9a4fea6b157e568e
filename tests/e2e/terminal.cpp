#include "terminal.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace qortest {

namespace {

std::string quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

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
                   const std::map<std::string, std::string>& env, bool report_state)
{
    static std::atomic<int> serial{0};
    socket_ = "qor-e2e-" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    std::string tmpl = (fs::temp_directory_path() / "qor-term-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    dir_ = tmpl;

    std::string command = "cd " + quote(cwd) + " && exec env";
    for (const auto& [k, v] : env)
        command += " " + quote(k + "=" + v);
    if (report_state)
        command += " QOR_TEST_STATE=" + quote(dir_ + "/state");
    command += " sh -c " + quote("\"$@\"; echo $? > " + dir_ + "/status; exec sleep 600") + " sh";
    for (const auto& a : argv)
        command += " " + quote(a);
    tmux("-f /dev/null new-session -d -x 80 -y 25 " + quote(command));
}

Terminal::~Terminal()
{
    tmux("kill-server");
    std::error_code ec;
    fs::remove_all(dir_, ec);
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
    tmux(std::string("send-keys -t 0 ") + (named ? "" : "-l ") + quote(keys));
}

std::vector<std::string> Terminal::screen(bool escapes)
{
    std::string text = tmux(std::string("capture-pane -p -N -t 0") + (escapes ? " -e" : ""));
    std::vector<std::string> rows;
    std::stringstream ss(text);
    std::string line;
    while (std::getline(ss, line))
        rows.push_back(escapes ? line : rstrip(line));
    rows.resize(25);
    return rows;
}

bool Terminal::wait_row(int y, const std::string& text, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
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
        std::string status = read_file(dir_ + "/status");
        if (!status.empty() && status.back() == '\n')
            return std::stoi(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return -1;
}

std::string Terminal::state()
{
    // The first line: the current drive and its directory.
    std::string text = read_file(dir_ + "/state");
    return rstrip(text.substr(0, text.find('\n')));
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

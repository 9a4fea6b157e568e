// The console on a real terminal: the probe program runs in a detached
// tmux session; keys go in with send-keys, the screen comes back with
// capture-pane. Each test has its own tmux server (-L) and temp dir.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "probe_run.h"

using qortest::read_file;
using qortest::sh_quote;
using qortest::TempDir;

namespace {

// Standard output of a shell command.
std::string shell(const std::string& command)
{
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) {
        out.append(buf, n);
    }
    pclose(p);
    return out;
}

bool exists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Polls until ready() holds; false after a generous limit.
bool wait_until(const std::function<bool()>& ready)
{
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < limit) {
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ready();
}

// A tmux server of our own running one pane; "{dir}" in an argument of the
// probe stands for the run's temp dir. The pane's shell records the
// terminal settings before and after the probe, its exit status, then
// prints 100 zeros (they wrap on to a second row only if autowrap is back
// on, and start where the probe left the cursor) and marks itself done.
class TmuxRun {
  public:
    TmuxRun(int cols, int rows, const std::vector<std::string>& probe_args)
    {
        static int serial = 0;
        socket_ = "qor-console-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
        std::string probe = sh_quote(QOR_CONSOLE_PROBE);
        for (std::string a : probe_args) {
            size_t at = a.find("{dir}");
            if (at != std::string::npos) {
                a.replace(at, 5, dir_.path());
            }
            probe += " " + sh_quote(a);
        }
        // The shell's own notices (a job killed by a signal) go to a file.
        std::string script = "exec 2>" + sh_quote(dir_.file("shell-errors")) + "; stty -g > " +
                             sh_quote(dir_.file("before")) + "; " + probe + "; echo $? > " +
                             sh_quote(dir_.file("status")) + "; stty -g > " +
                             sh_quote(dir_.file("after")) + "; printf %0100d 0; touch " +
                             sh_quote(dir_.file("done")) + "; exec sleep 600";
        tmux("-f /dev/null new-session -d -x " + std::to_string(cols) + " -y " +
             std::to_string(rows) + " -e LANG=C.UTF-8 " + sh_quote(script));
    }
    // The server goes, and so does its socket, which tmux leaves behind.
    ~TmuxRun()
    {
        std::string socket_path = tmux("display-message -p '#{socket_path}'");
        tmux("kill-server");
        while (!socket_path.empty() && socket_path.back() == '\n') {
            socket_path.pop_back();
        }
        if (socket_path.find(socket_) != std::string::npos) {
            unlink(socket_path.c_str());
        }
    }

    std::string tmux(const std::string& args) const
    {
        return shell("tmux -L " + socket_ + " " + args + " 2>&1");
    }
    std::string screen() const { return tmux("capture-pane -p"); }
    std::string screen_with_attributes() const { return tmux("capture-pane -p -e"); }
    bool shows(const std::string& text) const
    {
        return wait_until([&] { return screen().find(text) != std::string::npos; });
    }
    bool finished() const
    {
        return wait_until([&] { return exists(dir_.file("done")); });
    }
    std::string file(const std::string& name) const { return read_file(dir_.file(name)); }
    std::string path(const std::string& name) const { return dir_.file(name); }

  private:
    TempDir dir_;
    std::string socket_;
};

std::string rows_text(const std::vector<std::string>& rows, size_t height)
{
    std::string text;
    for (size_t y = 0; y < height; ++y) {
        text += (y < rows.size() ? rows[y] : "") + "\n";
    }
    return text;
}

}  // namespace

// Keys arrive raw (no echo, Ctrl-C and Enter as codes, an arrow and F1 in
// two reads, a lone Esc, a UTF-8 letter as its CP437 byte), the screen shows CP437 glyphs and bold,
// and after the run the page stays with the cursor below it and the terminal in its own modes
// again.
TEST(RealTerminal, KeysScreenAndRestoredTerminal)
{
    TmuxRun run(80, 25,
                {"clear", "print:QOR probe\\r\\n", "high", "print:Bright", "norm",
                 "print: normal\\r\\n\\x01\\xdb\\xb3\\r\\n", "size", "print:\\r\\n", "keys:9",
                 "print:\\r\\nDone"});
    ASSERT_TRUE(run.shows("80x25")) << run.screen();
    // Esc last in what the terminal sends: only the short wait tells it
    // from the start of a sequence.
    run.tmux("send-keys Up C-c Enter Escape");
    ASSERT_TRUE(run.shows("[27]")) << run.screen();
    run.tmux("send-keys a F1");
    run.tmux("send-keys -l \u00e9");  // typed as UTF-8, read as CP437 130
    ASSERT_TRUE(run.finished()) << run.screen();

    std::string expected = rows_text(
        {"QOR probe", "Bright normal", "\u263A\u2588\u2502", "80x25",
         "[0][72][3][13][27][97][0][59][130]", "Done", std::string(80, '0'), std::string(20, '0')},
        25);
    EXPECT_EQ(run.screen(), expected);
    EXPECT_NE(run.screen_with_attributes().find("\x1b[1mBright"), std::string::npos)
        << run.screen_with_attributes();
    EXPECT_EQ(run.file("status"), "0\n");
    EXPECT_FALSE(run.file("before").empty());
    EXPECT_EQ(run.file("after"), run.file("before"));
}

// SIGTERM during a key wait: the terminal gets its settings and modes back
// (plain pen, autowrap, cursor below the text) and the probe dies by the
// signal. The screen size is the terminal's.
TEST(RealTerminal, SignalRestoresTheTerminal)
{
    TmuxRun run(
        60, 20,
        {"pidfile:{dir}/pid", "clear", "print:Waiting ", "size", "high", "print: bold", "keys:1"});
    ASSERT_TRUE(run.shows("Waiting 60x20 bold")) << run.screen();
    pid_t pid = static_cast<pid_t>(std::stoi(run.file("pid")));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    ASSERT_TRUE(run.finished()) << run.screen();

    EXPECT_EQ(run.file("status"), std::to_string(128 + SIGTERM) + "\n");
    EXPECT_EQ(run.file("after"), run.file("before"));
    EXPECT_EQ(run.screen(),
              rows_text({"Waiting 60x20 bold", std::string(60, '0'), std::string(40, '0')}, 20));
    std::string attributed = run.screen_with_attributes();
    size_t zeros = attributed.find(std::string(60, '0'));
    ASSERT_NE(zeros, std::string::npos);
    EXPECT_EQ(attributed.find("\x1b[1m", attributed.find('\n')), std::string::npos)
        << "the pen is plain again after the run: " << attributed;
}

// SIGWINCH: a terminal made too small shows a one-line notice in place of
// the page; made large enough again, it shows the page from the screen
// model, with nothing of what it showed meanwhile, and keys go on as before.
TEST(RealTerminal, ResizeDrawsThePageAgain)
{
    TmuxRun run(80, 25,
                {"clear", "print:QOR probe\\r\\n", "lines:3", "goto:1,24", "print:Press a key",
                 "keys:1", "print: Done"});
    ASSERT_TRUE(run.shows("Press a key")) << run.screen();
    const std::string page = rows_text(
        {"QOR probe", "line 1", "line 2", "line 3", "", "", "", "", "", "", "", "",
         "",          "",       "",       "",       "", "", "", "", "", "", "", "Press a key"},
        25);
    EXPECT_EQ(run.screen(), page);

    run.tmux("resize-window -x 60 -y 20");
    ASSERT_TRUE(run.shows("the terminal is 60 x 20")) << run.screen();
    std::string small = run.screen();
    EXPECT_EQ(small.substr(small.find('\n')), std::string(20, '\n'))
        << "the notice is the terminal's one line: " << small;

    run.tmux("resize-window -x 100 -y 30");
    ASSERT_TRUE(run.shows("Press a key")) << run.screen();
    std::string wide;
    for (const char* row : {"QOR probe", "line 1", "line 2", "line 3"}) {
        wide += std::string(row) + "\n";
    }
    wide += std::string(19, '\n') + "Press a key\n" + std::string(6, '\n');
    EXPECT_EQ(run.screen(), wide) << "the page at the top left, nothing else";

    run.tmux("resize-window -x 80 -y 25");
    ASSERT_TRUE(wait_until([&] { return run.screen() == page; })) << run.screen();
    run.tmux("send-keys x");
    ASSERT_TRUE(run.finished()) << run.screen();
    EXPECT_NE(run.screen().find("Press a key[120] Done"), std::string::npos) << run.screen();
    EXPECT_EQ(run.file("status"), "0\n");
    EXPECT_EQ(run.file("after"), run.file("before"));
}

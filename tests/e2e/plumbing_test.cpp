// The program's plumbing as a user's system meets it: keys from a pipe
// that cannot answer a drive prompt, closed and full standard streams, the
// reasons told after the run, a malformed drive map, terminals too small to
// show the screens, Ctrl-\, a stop and a continue, fatal signals, and keys
// typed before the run.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run_process.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

using qortest::sh_quote;
using qortest::Terminal;

// The 26 leading blanks belong to the row the tests wait for, so the prompt's column is checked
// along with its words.
const std::string kPrompt = std::string(26, ' ') + "Press Any Key To Continue";
const std::string kHeaderA = "The following files have changed since the last backup";
// The first option lets a sanitized program start even when the ASan runtime is not first among
// its libraries. The second turns off the leak report at exit, which would change the status and
// standard error that the tests compare.
const char kAsan[] = "verify_asan_link_order=0:detect_leaks=0";

// Runs qor in a shell, so that the test can close or redirect its streams;
// under a timeout, so that a run that never ends fails (status 124).
qortest::ProcessResult qor_sh(const std::string& args_and_redirections, const std::string& drives,
                              const std::string& cwd, const std::string& keys = "")
{
    // The binary's path is quoted but the arguments are not, so that the shell acts on
    // redirections in them. One such as "<&-" takes the place of the input that carries keys. With
    // exec and timeout the program's own status comes through unless the time runs out.
    return qortest::run_process(
        {"sh", "-c",
         "exec timeout 20 " + sh_quote(qortest::qor_binary()) + " " + args_and_redirections},
        cwd, {{"QOR_DRIVES", drives}, {"ASAN_OPTIONS", kAsan}}, keys);
}

class Plumbing : public ::testing::Test {
  protected:
    // C has two pages of changed files, E a single one.
    void SetUp() override
    {
        // WORK holds no files and lies on drive C; most runs start in it.
        tree.dir("c/WORK");
        // The names run from F1.TXT to F30.TXT. In name order F9.TXT comes last, which is why the
        // stop test looks for it after the first page.
        for (int i = 1; i <= 30; ++i)
            tree.file("c/DOCS/F" + std::to_string(i) + ".TXT", 0x20);
        tree.file("e/ONE.TXT", 0x20);
    }

    // Letters D and F are left free here: tests append ";D=..." or ";F=..." for a drive of their
    // own, or name D to get one that fails.
    std::string drives() const { return "C=" + tree.path("c") + ";E=" + tree.path("e"); }

    // qor with args on a real terminal, after the shell commands
    // before_run; the terminal's settings are saved before and after the
    // run (stty -g) to the files "before" and "after" of scratch, and the
    // program's pid to "pid".
    std::unique_ptr<Terminal> on_terminal(const std::vector<std::string>& args,
                                          const std::string& before_run = "")
    {
        // The inner shell writes its own pid and then execs the program, which keeps that pid, so
        // a signal sent to it reaches the program itself. The status is put in s at once because
        // the second stty would overwrite $?. before_run is pasted in as it stands and must end in
        // a separator, as "sleep 1; " does.
        std::string script = "T=" + sh_quote(scratch.path()) + "; " + before_run +
                             "stty -g > \"$T/before\"; "
                             "sh -c 'echo $$ > \"$1\"; shift; exec \"$@\"' sh \"$T/pid\" \"$0\" "
                             "\"$@\"; s=$?; stty -g > \"$T/after\"; exit $s";
        // What follows the script in argv becomes $0 (the binary) and $@ (its arguments), so
        // neither needs quoting inside the script.
        std::vector<std::string> argv = {"sh", "-c", script, qortest::qor_binary()};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Terminal>(
            argv, tree.path("c/WORK"),
            std::map<std::string, std::string>{
                {"QOR_DRIVES", drives()}, {"TERM", "xterm"}, {"ASAN_OPTIONS", kAsan}},
            false);
    }

    std::string saved(const std::string& name) const
    {
        return qortest::read_file(scratch.file(name));
    }

    // Gives -1 while the pid file is empty. Callers must check for a positive value before kill,
    // since kill(-1, sig) signals every process the user may signal. Wait for a screen of the
    // program first, so that the file has been written.
    pid_t qor_pid() const
    {
        std::string text = saved("pid");
        return text.empty() ? -1 : static_cast<pid_t>(std::stoi(text));
    }

    // Kept apart from tree, so that the pid and settings files never lie on a mapped drive and
    // cannot turn up in a list of changed files.
    qortest::TempDir scratch{"qor-plumbing"};
    qortest::TempTree tree;
};

TEST_F(Plumbing, KeysFromAPipeGiveUpAfterThreeFailedDriveChecks)
{
    // The drive in the argument counts as the first failure. With "/Q" and "xyz" the failures are
    // Q, X and Y, so z is never tried. With "xe" only Q and X fail, and E's single page then needs
    // no further key.
    const struct {
        const char* name;
        std::string args;
        std::string keys;
        int status;
        std::string err;
    } rows[] = {
        {"three letters that name no drive: the third failure names Y", "/Q", "xyz", 4,
         "qor: drive Y is not valid; giving up after 3 drive checks failed in a row"},
        {"yes at a drive that is not there ends at once", "/d", std::string(200000, 'y'), 4,
         "qor: drive Y is not valid"},
        {"a good letter after two failures lists the drive", "/Q", "xe", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = qor_sh(row.args, drives(), tree.path("c/WORK"), row.keys);
        EXPECT_EQ(r.status, row.status) << r.err;
        // A run without an error must leave standard error quite empty; otherwise only the start
        // is compared, as more text may follow the message.
        if (row.err.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_EQ(r.err.rfind(row.err, 0), 0u) << r.err;
    }
}

TEST_F(Plumbing, OnATerminalTheDrivePromptAsksForEver)
{
    auto t = on_terminal({"/Q"});
    // Together with Q from the command line these make six failures in a row, twice the number at
    // which input from a pipe gives up.
    for (const char* key : {"x", "y", "z", "w", "v"}) {
        ASSERT_TRUE(t->wait_row(4, " Enter a valid drive letter:")) << t->dump();
        t->type(key);
        std::string upper(1, static_cast<char>(key[0] - 'a' + 'A'));
        // The prompt reads the same in each round, so the letter in the row above it is what shows
        // that this key, and not an earlier one, was handled.
        ASSERT_TRUE(t->wait_row(3, " Drive " + upper + " is not valid on this system"))
            << t->dump();
    }
    t->type("c");
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    // C fills two pages, so there is one pause, and a single key takes the run to its end.
    t->type("x");
    EXPECT_EQ(t->wait_exit(), 0) << t->dump();
}

TEST_F(Plumbing, ClosedAndFullStandardStreams)
{
    qortest::write_file(tree.path("c/CAT.LOG"), "");
    // The catalog on an image, which the run opens before its first pause.
    const std::string img = tree.path("cat.img");
    // mkfs.fat -C creates the image file itself, 1440 blocks of 1024 bytes, and mcopy puts the
    // empty catalog in its root. The && makes a failure of either tool fail the test here, before
    // any row runs.
    ASSERT_EQ(system(("mkfs.fat -C " + sh_quote(img) + " 1440 >/dev/null && MTOOLS_SKIP_CHECK=1 " +
                      "mcopy -i " + sh_quote(img) + " " + sh_quote(tree.path("c/CAT.LOG")) +
                      " ::/CAT.LOG")
                         .c_str()),
              0);
    const std::string with_image = drives() + ";F=" + img;
    // An open takes the lowest free descriptor. With input closed, the image could therefore
    // become descriptor 0 and its bytes be taken for keys, which the first row rules out.
    // /dev/zero supplies keys without end, so the full disk is what stops that run and not the end
    // of input.
    const struct {
        const char* name;
        std::string command;
        int status;
        std::string err;
    } rows[] = {
        {"closed input is the end of input at the first pause, not the image read as keys",
         "'F:\\CAT.LOG' Friday 7 E <&-", 1, "qor: end of input while waiting for a key\n"},
        {"closed input does not matter where no key is read", "/E <&-", 0, ""},
        {"closed output is lost, not a failed write", "/E >&- < /dev/null", 0, ""},
        {"a list into closed output would be lost: a failed write", "--list C >&-", 5,
         "qor: cannot write to standard output: Bad file descriptor\n"},
        {"a full disk ends the screens", "/C > /dev/full < /dev/zero", 5,
         "qor: cannot write to standard output: No space left on device\n"},
        {"a full disk ends the list", "--list C > /dev/full", 5,
         "qor: cannot write to standard output: No space left on device\n"},
        {"a full disk ends the quiet check", "--check 'C:\\CAT.LOG' Friday 7 > /dev/full", 5,
         "qor: cannot write to standard output: No space left on device\n"},
        {"a full disk ends the help", "--help > /dev/full", 5,
         "qor: cannot write to standard output: No space left on device\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto r = qor_sh(row.command, with_image, tree.path("c/WORK"));
        EXPECT_EQ(r.status, row.status) << r.err;
        // The whole text is compared, so a second message or a repeated one fails the row.
        EXPECT_EQ(r.err, row.err);
    }
}

TEST_F(Plumbing, ReasonsComeOnceAfterTheRun)
{
    qortest::write_file(tree.path("zeros.img"), std::string(8192, '\0'));
    // Builds c/D1/D2/.../D16. D14 is the last level allowed, so D15 is the first directory past
    // the limit; D16 inside it adds nothing to the count of 2 expected below.
    std::string deep = "c";
    for (int i = 1; i <= 16; ++i)
        deep += "/D" + std::to_string(i);
    tree.file(deep + "/deep.txt", 0x20);
    // Eight names of eight letters with seven separators make 71 characters, 74 with "C:\", so the
    // path breaks the limit of 63. At eight levels it stays well within the depth limit, and only
    // the length rule applies.
    const std::string long_path =
        "c/AAAAAAAA/BBBBBBBB/CCCCCCCC/DDDDDDDD/EEEEEEEE/FFFFFFFF/GGGGGGGG/HHHHHHHH";
    tree.file(long_path + "/far.txt", 0x20);
    std::string d15 = "c";
    for (int i = 1; i <= 15; ++i)
        d15 += "/D" + std::to_string(i);

    const struct {
        const char* name;
        std::string d;  // what drive D is mapped to
        std::string reason;
    } rows[] = {
        {"a mapped path that does not exist", tree.path("gone"),
         "qor: " + tree.path("gone") + ": No such file or directory\n"},
        {"an image without a FAT volume", tree.path("zeros.img"),
         "qor: " + tree.path("zeros.img") +
             ": holds no FAT file system (no FAT boot sector, no FAT partition)\n"},
        {"a partition that is not there", tree.path("zeros.img") + "@2",
         "qor: " + tree.path("zeros.img") + ": has no partition 2 with a FAT file system\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // D fails its check twice, then E is listed.
        auto r = qor_sh("/D", drives() + ";D=" + row.d, tree.path("c/WORK"), "de");
        EXPECT_EQ(r.status, 0) << r.err;
        // D fails once as the argument and once for the key d, yet its reason must appear a single
        // time.
        EXPECT_EQ(r.err, row.reason);
    }

    // Ten keys are more than the pauses on C need, so the run cannot stop for want of input.
    auto r = qor_sh("/C", drives(), tree.path("c/WORK"), std::string(10, 'x'));
    EXPECT_EQ(r.status, 0) << r.err;
    // The directories past DOS's limits (one too long a path, one too deep)
    // are counted in one reason, which points to the view without them.
    EXPECT_EQ(
        r.err,
        "qor: drive C: 2 directories lie past what DOS can show (more than 14 levels below the "
        "root, or a DOS path longer than 63 characters) and were not searched; qor --list C "
        "names the changed files there\n");
    EXPECT_EQ(r.out.find("far.txt"), std::string::npos);
}

TEST_F(Plumbing, ReasonsStandBelowTheLastScreen)
{
    qortest::TempTree other;
    // One file makes a list of a single page, so the run ends without a pause and the reason can
    // follow straight after it.
    other.file("c/ONE.TXT", 0x20);
    Terminal run({qortest::qor_binary(), "/D"}, other.path("c"),
                 {{"QOR_DRIVES", "C=" + other.path("c") + ";D=" + other.path("gone")},
                  {"TERM", "xterm"},
                  {"ASAN_OPTIONS", kAsan}},
                 false);
    ASSERT_TRUE(run.wait_row(3, " Enter a valid drive letter:")) << run.dump();
    run.type("c");
    ASSERT_EQ(run.wait_exit(), 0) << run.dump();
    // Rows count from 1 in wait_row but from 0 in screen(), so s[0] is the row that wait_row calls
    // 1.
    auto s = run.screen();
    EXPECT_EQ(s[0], kHeaderA);
    // The source text stands for C:\\ONE.TXT, with two backslashes on the screen for a file in the
    // root. A file further down shows one, as in C:\DOCS\F9.TXT.
    EXPECT_EQ(s[1], "C:\\\\ONE.TXT");
    EXPECT_EQ(s[2], "qor: " + other.path("gone") + ": No such file or directory");
}

TEST_F(Plumbing, DriveMapMessageEscapesControlBytes)
{
    // Echoed raw, the escape sequence would turn the user's terminal red. The message must show
    // the ESC byte as $'\033' between quoted pieces, a form that a shell reads back as the same
    // byte.
    auto r = qor_sh("/C", "C=rel\x1b[31m;D=/", tree.path("c/WORK"));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "qor: QOR_DRIVES: entry 'C=rel'$'\\033''[31m' has a relative path; give an "
              "absolute one\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(Plumbing, TerminalsTooSmallForTheScreensAreRefused)
{
    // The first two rows miss the minimum of 80 x 24 in one direction only, so each limit is
    // tested by itself; the third sits exactly on it.
    const struct {
        const char* name;
        int cols, rows;
        const char* term;
        std::string message;  // "" for a run that shows its screens
    } rows[] = {
        {"one column too few", 79, 25, "xterm",
         "qor: the terminal is 79 x 25: the screens need at least 80 x 24"},
        {"one row too few", 80, 23, "xterm",
         "qor: the terminal is 80 x 23: the screens need at least 80 x 24"},
        {"80 x 24 is enough", 80, 24, "xterm", ""},
        {"a dumb terminal", 80, 25, "dumb", "qor: TERM=dumb: the terminal cannot place text"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Terminal t({qortest::qor_binary(), "/C"}, tree.path("c/WORK"),
                   {{"QOR_DRIVES", drives()}, {"TERM", row.term}, {"ASAN_OPTIONS", kAsan}}, false,
                   row.cols, row.rows);
        if (row.message.empty()) {
            ASSERT_TRUE(t.wait_row(1, kHeaderA)) << t.dump();
            t.type("x");
            EXPECT_EQ(t.wait_exit(), 0) << t.dump();
        } else {
            EXPECT_EQ(t.wait_exit(), 2) << t.dump();
            // The rows are joined before the comparison, so a message that wraps is still found
            // whole.
            std::string shown;
            for (const auto& line : t.screen())
                shown += line;
            EXPECT_EQ(shown.rfind(row.message, 0), 0u) << t.dump();
        }
    }
    // Output to no terminal is a transcript, whatever TERM says.
    auto r = qortest::run_process({qortest::qor_binary(), "/C"}, tree.path("c/WORK"),
                                  {{"QOR_DRIVES", drives()}, {"TERM", "dumb"}}, "x");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind(kHeaderA, 0), 0u) << r.out;
}

TEST_F(Plumbing, CtrlBackslashEndsTheRunWithTheTerminalRestored)
{
    auto t = on_terminal({"/C"});
    ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
    t->type("C-\\", true);
    // 130 is 128 + 2, the status a shell gives for SIGINT; a plain death by SIGQUIT would give
    // 131.
    EXPECT_EQ(t->wait_exit(), 130) << t->dump();
    EXPECT_EQ(t->screen()[0], kHeaderA) << "the last screen stays";
    // Without this check, two empty settings files would compare equal and the next line would
    // prove nothing.
    EXPECT_FALSE(saved("before").empty());
    EXPECT_EQ(saved("after"), saved("before"));
}

// /proc/PID/stat's state letter: T while stopped.
char process_state(pid_t pid)
{
    // The program name stands in parentheses and may itself hold blanks or parentheses, so the
    // search is for the last ")". In "42 (sh) T 1" that is at index 6 and the state at index 8. A
    // file with no such field gives '?'.
    std::string stat = qortest::read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

// Tries at once and then every 20 ms, up to 500 times, so it gives up after about ten seconds plus
// the time that ready itself takes.
bool eventually(const std::function<bool()>& ready)
{
    for (int i = 0; i < 500; ++i) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

std::string stty_of(const std::string& tty)
{
    // Standard error is caught too, so that a failure of stty shows in the test's message. If
    // popen fails the result is an empty string.
    std::string out;
    FILE* p = popen(("stty -a -F " + tty + " 2>&1").c_str(), "r");
    char buf[4096];
    size_t n;
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    if (p)
        pclose(p);
    return out;
}

// A stop and a continue as a shell with job control makes them: the
// program runs in a process group of its own (set -m), stops on SIGTSTP,
// and the shell's fg continues it once the test has looked.
TEST_F(Plumbing, AStopGivesTheTerminalBackAndAContinueTakesItAgain)
{
    // Status 148 is 128 + 20, Linux's SIGTSTP, and means the job stopped rather than ended. The
    // shell then waits for the file "go" and removes it, so that another stop would wait afresh.
    // fg returns the job's next status, which decides whether the loop goes round again.
    const std::string script =
        "set -m; T=" + sh_quote(scratch.path()) +
        "; sh -c 'echo $$ > \"$1\"; shift; exec \"$@\"' sh \"$T/pid\" \"$0\" \"$@\"; s=$?; "
        "while [ $s -eq 148 ]; do "
        "  while [ ! -e \"$T/go\" ]; do sleep 0.05; done; rm -f \"$T/go\"; fg >/dev/null; s=$?; "
        "done; exit $s";
    Terminal t({"sh", "-c", script, qortest::qor_binary(), "/C"}, tree.path("c/WORK"),
               {{"QOR_DRIVES", drives()}, {"TERM", "xterm"}, {"ASAN_OPTIONS", kAsan}}, false);
    ASSERT_TRUE(t.wait_row(24, kPrompt)) << t.dump();
    pid_t pid = qor_pid();
    ASSERT_GT(pid, 0);
    const std::string tty = t.tty();
    ASSERT_NE(stty_of(tty).find("-icanon"), std::string::npos) << "raw at the pause";

    ASSERT_EQ(kill(pid, SIGTSTP), 0);
    // The settings are read only after the kernel reports the stop, since before that the program
    // may still be giving the terminal back.
    ASSERT_TRUE(eventually([&] { return process_state(pid) == 'T'; })) << t.dump();
    std::string stopped = stty_of(tty);
    EXPECT_EQ(stopped.find("-icanon"), std::string::npos) << stopped;
    // The blank after "-echo" keeps settings such as -echonl, which is normally off, from
    // matching.
    EXPECT_EQ(stopped.find("-echo "), std::string::npos) << stopped;
    // What the shell writes meanwhile comes in the terminal's own pen.
    qortest::write_file(tty, "SHELL");
    ASSERT_TRUE(t.wait_text("SHELL")) << t.dump();
    // This form of the screen keeps the escape sequences, so a bold pen (ESC[1m) left on by the
    // program would show in the row with SHELL.
    for (const auto& row : t.screen(true)) {
        if (row.find("SHELL") != std::string::npos) {
            EXPECT_EQ(row.find("\x1b[1m"), std::string::npos) << "no bold pen left: " << row;
        }
    }

    qortest::write_file(scratch.file("go"), "");
    // A process that has ended also passes this test, as its state is then not T; the waits for
    // the header and the prompt show that it really runs on.
    ASSERT_TRUE(eventually([&] { return process_state(pid) != 'T'; }));
    ASSERT_TRUE(t.wait_row(1, kHeaderA)) << t.dump();
    EXPECT_TRUE(t.wait_row(24, kPrompt)) << t.dump();
    EXPECT_FALSE(t.wait_text("SHELL", 300)) << "the screen is drawn again: " << t.dump();
    EXPECT_NE(stty_of(tty).find("-icanon"), std::string::npos) << "raw again";
    t.type("x");
    ASSERT_TRUE(t.wait_text("C:\\DOCS\\F9.TXT")) << "keys work again: " << t.dump();
    EXPECT_EQ(t.wait_exit(), 0) << t.dump();
}

TEST_F(Plumbing, SignalsThatEndTheRunRestoreTheTerminal)
{
    // By default each of these signals ends a process with no chance to clean up, which would
    // leave the terminal raw. The expected status is 128 plus the signal number, for example 143
    // for SIGTERM.
    for (int sig : {SIGUSR1, SIGUSR2, SIGALRM, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        auto t = on_terminal({"/C"});
        ASSERT_TRUE(t->wait_row(24, kPrompt)) << t->dump();
        // Each round writes the same pid file again. The prompt awaited above shows that the new
        // program is running, so the pid read here is not the one from the round before.
        pid_t pid = qor_pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, sig), 0);
        EXPECT_EQ(t->wait_exit(), 128 + sig) << t->dump();
        EXPECT_EQ(saved("after"), saved("before"));
    }
}

TEST_F(Plumbing, KeysTypedBeforeTheRunAnswerNoPause)
{
    tree.file("c/CAT.LOG", 0x00);
    tree.date("c/CAT.LOG", 1993, 8, 1);
    // The sleep gives the keys typed next time to reach the terminal's input queue before the
    // program starts.
    auto t = on_terminal({"C:\\CAT.LOG", "Friday", "7", "C"}, "sleep 1; ");
    t->type("xyz");
    ASSERT_TRUE(t->wait_text("days since the last backup.  Back up NOW!!!")) << t->dump();
    // Leaves time for a leftover x, y or z to dismiss the warning if the program had wrongly kept
    // them; the warning must still be there afterwards.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_NE(t->screen()[4].find("Back up NOW!!!"), std::string::npos)
        << "the warning waits for a key of its own: " << t->dump();
    t->type("x");
    EXPECT_TRUE(t->wait_row(1, kHeaderA)) << t->dump();
}

}  // namespace

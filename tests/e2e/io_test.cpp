// The program with its input and output redirected, and its promise never
// to write: keys from a pipe, the screen's transcript on standard output,
// and every file-changing system call of a whole run watched by strace.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "run_process.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

const std::string kHeaderA = "The following files have changed since the last backup";

std::map<std::string, std::string> drives(const qortest::TempTree& tree)
{
    return {{"QOR_DRIVES", "C=" + tree.path("c") + ";D=" + tree.path("d")},
            {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
}

TEST(Redirected, TranscriptShowsEveryPageOfTheRun)
{
    qortest::TempTree tree;
    tree.file("c/WORK/A.TXT", 0x20);
    tree.dir("d");
    auto r = qortest::run_process({qortest::qor_binary(), "C:\\NOPE\\CAT.LOG", "Friday", "7", "C"},
                                  tree.path("c/WORK"), drives(tree), "x");
    EXPECT_EQ(r.status, 0) << r.err;
    // The message of the failed directory change is on screen only until
    // the next clear; the transcript keeps it.
    const std::string expected_start =
        "\n unable to change directories\n\f\n"
        "No Current Back-Up Catalog Exists\n"
        "Hard Disk Should be Backed Up NOW!!!!!!!\n";
    EXPECT_EQ(r.out.substr(0, expected_start.size()), expected_start) << r.out;
    EXPECT_NE(r.out.find("Press Any Key To Continue\n\f\n" + kHeaderA + "\nC:\\WORK\\A.TXT\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find('\a'), std::string::npos) << "no bell bytes";
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << "no escape sequences";
}

TEST(Redirected, EndOfInputAtAKeyReadEndsTheRun)
{
    qortest::TempTree tree;
    tree.dir("c");
    tree.dir("d");
    auto r = qortest::run_process({qortest::qor_binary(), "/q"}, tree.path("c"), drives(tree), "");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" Drive Q is not valid on this system"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
}

TEST(Redirected, BadDriveMapEndsTheRunBeforeAnything)
{
    qortest::TempTree tree;
    auto r = qortest::run_process({qortest::qor_binary(), "/c"}, tree.path(),
                                  {{"QOR_DRIVES", "C=/;C=/tmp"}}, "");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(r.err.empty());
}

// strace 6.1 does not know getxattrat (Linux 6.13), which reads an extended
// attribute by directory and name, and prints it, as any call it does not
// know, whatever the filter: by its number, 464. Every other unnamed call
// still counts as one that could change something.
const char kGetxattrat[] = "syscall_0x1d0(";

// Every call that could change a file, a directory, an attribute or a time.
const char kChanging[] =
    "trace=open,openat,openat2,creat,unlink,unlinkat,rename,renameat,renameat2,mkdir,"
    "mkdirat,rmdir,link,linkat,symlink,symlinkat,mknod,mknodat,chmod,fchmod,fchmodat,chown,"
    "fchown,lchown,fchownat,truncate,ftruncate,utime,utimes,utimensat,futimesat,setxattr,"
    "lsetxattr,fsetxattr,removexattr,lremovexattr,fremovexattr,fallocate";

TEST(NeverWrites, AWholeRunOnATerminalChangesNothing)
{
    qortest::TempTree tree;
    // A backup 30 days ago, by the real clock (faketime would bring files
    // of its own): overdue.
    tree.file("c/PCBACKUP/PCBACKUP.LOG", 0x20);
    time_t then = time(nullptr) - 30 * 86400;
    struct tm tm;
    localtime_r(&then, &tm);
    tree.date("c/PCBACKUP/PCBACKUP.LOG", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    for (int i = 0; i < 30; ++i)
        tree.file("c/DOCS/F" + std::to_string(i) + ".TXT", 0x20);
    tree.dir("c/WORK");
    tree.dir("d");
    const std::string trace = tree.path("trace.txt");
    auto env = drives(tree);
    env["TERM"] = "xterm";
    qortest::Terminal t({"strace", "-f", "-qq", "-o", trace, "-e", kChanging, qortest::qor_binary(),
                         "c:\\pcbackup\\pcbackup.log", "Saturday", "7", "C"},
                        tree.path("c/WORK"), env, /*report_state=*/true);
    for (int page = 0; page < 3; ++page) {
        ASSERT_TRUE(t.wait_text("Press Any Key To Continue", 20000)) << t.dump();
        t.type("x");
        if (page == 0) {
            ASSERT_TRUE(t.wait_text("DOCS", 20000)) << t.dump();
        }
    }
    ASSERT_EQ(t.wait_exit(20000), 0) << t.dump();

    std::ifstream in(trace);
    std::string line;
    int opens = 0;
    const std::regex open_call(
        R"re((open|openat|openat2|creat)\((AT_FDCWD, |[0-9]+, )?"([^"]*)", (?:\{flags=)?([A-Z_|]+))re");
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, open_call)) {
            ++opens;
            const std::string path = m[3], flags = m[4];
            bool writes = m[1] == "creat" || flags.find("O_WRONLY") != std::string::npos ||
                          flags.find("O_RDWR") != std::string::npos ||
                          flags.find("O_CREAT") != std::string::npos ||
                          flags.find("O_TRUNC") != std::string::npos;
            if (writes) {
                EXPECT_TRUE(path == "/dev/tty" || path.rfind("/dev/pts/", 0) == 0) << line;
            }
        } else if (line.rfind(kGetxattrat, 0) == 0 ||
                   line.find(std::string(" ") + kGetxattrat) != std::string::npos) {
            // an attribute read (the line may begin with the thread's id)
        } else if (line.find("+++ exited") == std::string::npos &&
                   line.find("--- SIG") == std::string::npos &&
                   line.find("resumed>") == std::string::npos &&
                   line.find("<unfinished") == std::string::npos) {
            ADD_FAILURE() << "a call that changes files: " << line;
        }
    }
    EXPECT_GT(opens, 0) << "strace saw the run";
    // QOR_TEST_STATE was set: only the tests' build of the program reports.
    EXPECT_EQ(access(t.scratch("state").c_str(), F_OK), -1) << "the program wrote a state report";
}

// The seams that tests use to end runs, fix the date, script keys and
// report where a run ended live in a library that only tests link: the
// program holds none of them, so nothing can make it take their part.
TEST(NeverWrites, TheProgramHoldsNoTestSeam)
{
    auto r = qortest::run_process({"nm", "-C", qortest::qor_binary()}, "/", {}, "");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_GT(r.out.size(), 0u);
    for (const char* name : {"testing::", "qortest::"})
        EXPECT_EQ(r.out.find(name), std::string::npos) << name;
    EXPECT_EQ(qortest::read_file(qortest::qor_binary()).find("QOR_TEST_STATE"), std::string::npos);
    // The tests' own build of the program has the report, as it should.
    r = qortest::run_process({"nm", "-C", QOR_STATE_BINARY}, "/", {}, "");
    EXPECT_NE(r.out.find("qortest::report_state_at_end"), std::string::npos);
}

}  // namespace

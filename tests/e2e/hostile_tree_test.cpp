// Trees that change or hide things under the walk: a directory swapped
// for a link to the outside while the walk is below it, and what a user
// may not look at. --list never names a file outside the drive, and tells
// what it could not look at, with status 1.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_process.h"
#include "support/scratch.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

std::map<std::string, std::string> drive_c(const std::string& root)
{
    return {{"QOR_DRIVES", "C=" + root},
            {"ASAN_OPTIONS", "verify_asan_link_order=0:detect_leaks=0"}};
}

// c/A and out hold the same directories; c/A's files are INSIDE*, out's
// OUTSIDE*. c/S is a link to out, and a thread swaps c/A and c/S every
// 200 microseconds, so that the walk, below c/A, finds a link where its
// directory was.
TEST(SwappedDirectory, NoRunNamesAFileOutsideTheDrive)
{
    qortest::TempTree tree;
    for (int d = 0; d < 8; d++) {
        for (int f = 0; f < 4; f++) {
            std::string sub = "/B" + std::to_string(d) + "/C/";
            tree.file("c/A" + sub + "INSIDE" + std::to_string(f) + ".TXT", 0x20);
            tree.file("out" + sub + "OUTSIDE" + std::to_string(f) + ".TXT", 0x20);
        }
    }
    std::string a = tree.path("c/A"), s = tree.path("c/S");
    ASSERT_EQ(symlink(tree.path("out").c_str(), s.c_str()), 0);

    std::atomic<bool> stop{false};
    std::thread swapper([&] {
        while (!stop.load()) {
            renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, s.c_str(), RENAME_EXCHANGE);
            usleep(200);
        }
    });
    struct Variant {
        const char* what;
        std::vector<std::string> prefix;
    } variants[] = {
        {"helpers, openat2", {}},
        {"one core, openat2", {"taskset", "-c", "0"}},
        {"helpers, a name at a time", {REFUSE_CALLS, "ENOSYS", "openat2"}},
        {"one core, a name at a time", {"taskset", "-c", "0", REFUSE_CALLS, "ENOSYS", "openat2"}},
    };
    for (const Variant& v : variants) {
        int inside_runs = 0;
        for (int run = 0; run < 40; run++) {
            std::vector<std::string> argv = {"timeout", "20"};
            argv.insert(argv.end(), v.prefix.begin(), v.prefix.end());
            argv.insert(argv.end(), {qortest::qor_binary(), "--list", "C"});
            auto r = qortest::run_process(argv, tree.path(), drive_c(tree.path("c")), "");
            ASSERT_NE(r.status, 124) << v.what << ": the run hung";
            EXPECT_EQ(r.out.find("OUTSIDE"), std::string::npos) << v.what << "\n" << r.out;
            inside_runs += r.out.find("INSIDE") != std::string::npos ? 1 : 0;
        }
        EXPECT_GT(inside_runs, 0) << v.what << ": the walk never went below c/A";
    }
    stop.store(true);
    swapper.join();
}

// Under a small limit on open files, helpers hold few directories open
// ahead of the walk, and the list is the one the walk makes alone.
TEST(FewDescriptors, TheListIsTheOneCoreList)
{
    qortest::TempTree tree;
    for (int d = 0; d < 200; d++) {
        tree.file("c/D" + std::to_string(d) + "/IN/F" + std::to_string(d) + ".TXT", 0x20);
    }
    auto list = [&](std::vector<std::string> prefix) {
        prefix.insert(prefix.end(), {"timeout", "20", qortest::qor_binary(), "--list", "C"});
        return qortest::run_process(prefix, tree.path(), drive_c(tree.path("c")), "");
    };
    auto alone = list({"taskset", "-c", "0"});
    EXPECT_EQ(alone.status, 0) << alone.err;
    EXPECT_NE(alone.out.find("F199.TXT"), std::string::npos);
    // Under the limit, and with most of it taken by descriptors the
    // program was started with (a parent that leaks its own).
    std::string leak = "exec";
    for (int fd = 10; fd < 110; fd++)
        leak += " " + std::to_string(fd) + "</dev/null";
    for (int run = 0; run < 5; run++) {
        for (auto prefix : {std::vector<std::string>{"prlimit", "--nofile=160"},
                            std::vector<std::string>{"prlimit", "--nofile=160", "bash", "-c",
                                                     leak + "; exec \"$@\"", "bash"}}) {
            auto few = list(prefix);
            EXPECT_EQ(few.status, 0) << prefix.size() << few.err;
            EXPECT_EQ(few.out, alone.out);
        }
    }
}

// The walk needs a descriptor the helpers hold: they stop and give theirs
// back, and the list is whole. The walk is held at a full pipe while the
// helpers read ahead; then the process may open no descriptor more (its
// limit lowered to its lowest free number, below which helpers hold
// directories read ahead) and the pipe is read to its end.
class HeldAtAPipe {
  public:
    explicit HeldAtAPipe(const std::string& c)
    {
        if (pipe(out_) != 0)
            return;
        err_path_ = c + ".err";
        pid_ = fork();
        if (pid_ == 0) {
            int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out_[1], 1);
            dup2(err, 2);
            close(out_[0]);
            close(out_[1]);
            close(err);
            setenv("QOR_DRIVES", ("C=" + c).c_str(), 1);
            execl(qortest::qor_binary().c_str(), "qor", "--list", "C", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out_[1]);
    }
    ~HeldAtAPipe()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            finish();
        }
    }

    // Lowers the limit to the lowest free descriptor; false when helpers
    // hold no directory below it (nothing they could give back).
    bool lower_limit()
    {
        std::vector<bool> used(65536);
        int helpers_below = 0;
        const std::string fds = "/proc/" + std::to_string(pid_) + "/fd";
        std::vector<std::pair<int, std::string>> open_fds;
        for (const auto& e : std::filesystem::directory_iterator(fds)) {
            int n = atoi(e.path().filename().c_str());
            std::error_code ec;
            open_fds.push_back({n, std::filesystem::read_symlink(e.path(), ec).string()});
            if (n >= 0 && n < static_cast<int>(used.size()))
                used[n] = true;
        }
        rlim_t lowest_free = 0;
        while (used[lowest_free])
            lowest_free++;
        for (const auto& [n, target] : open_fds) {
            if (static_cast<rlim_t>(n) < lowest_free && target.find("/IN") == std::string::npos &&
                target.find("LONG NAME") != std::string::npos)
                helpers_below++;
        }
        if (helpers_below < 2)
            return false;
        struct rlimit none_more = {lowest_free, lowest_free};
        return prlimit(pid_, RLIMIT_NOFILE, &none_more, nullptr) == 0;
    }

    // Reads the list to its end; the run's exit status, or -1.
    int finish()
    {
        char buf[65536];
        for (ssize_t n; (n = read(out_[0], buf, sizeof buf)) > 0;)
            listed.append(buf, static_cast<size_t>(n));
        close(out_[0]);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string errors() const { return qortest::read_file(err_path_); }

    std::string listed;

  private:
    int out_[2] = {-1, -1};
    pid_t pid_ = -1;
    std::string err_path_;
};

TEST(FewDescriptors, TheWalkTakesBackWhatTheHelpersHold)
{
#ifdef __SANITIZE_ADDRESS__
    // UndefinedBehaviorSanitizer's type checks open a pipe of their own,
    // and report a fault when they cannot.
    GTEST_SKIP() << "the sanitizers' runtime needs descriptors of its own to check memory";
#endif
    qortest::TempDir root;
    const std::string c = root.file("c");
    mkdir(c.c_str(), 0755);
    const int dirs = 3000;
    for (int d = 0; d < dirs; d++) {
        char name[128];
        snprintf(name, sizeof name, "/DIRECTORY WITH A LONG NAME %04d", d);
        std::string dir = c + name;
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/IN").c_str(), 0755);
        int fd = open((dir + "/IN/A FILE WITH A LONG NAME.TXT").c_str(), O_CREAT | O_WRONLY, 0644);
        close(fd);
    }
    // A run whose first free descriptor lies below every one the helpers
    // hold proves nothing; the next one is tried.
    for (int attempt = 0; attempt < 10; attempt++) {
        HeldAtAPipe run(c);
        usleep(500000);  // the walk waits at the full pipe; the helpers read on
        if (!run.lower_limit())
            continue;
        int status = run.finish();
        EXPECT_EQ(status, 0) << run.errors();
        EXPECT_EQ(std::count(run.listed.begin(), run.listed.end(), '\n'), dirs);
        return;
    }
    FAIL() << "no run had helpers holding descriptors below its first free one";
}

// What a user may not look at is told, with status 1, as herself (or as
// nobody when the tests run as root, who may look at everything).
TEST(Unreadable, WhatTheWalkCouldNotLookAtIsTold)
{
    struct Case {
        const char* what;
        const char* path;  // made in the tree, a file or a directory ending in '/'
        int mode;
        const char* listed;  // a name the list shows, or null
        const char* reason;  // what standard error says about `path`
    } cases[] = {
        {"a directory that may be read but not searched", "LOCKED/", 0666, nullptr,
         "cannot be searched: Permission denied"},
        {"a stored attribute that may not be read", "DOCS/SECRET.TXT", 0000, "SECRET.TXT",
         "its stored attribute cannot be read: Permission denied; listed as changed"},
    };
    for (const Case& c : cases) {
        qortest::TempTree tree;
        chmod(tree.path().c_str(), 0755);
        tree.file("c/PLAIN.TXT", 0x20);
        std::string rel = std::string("c/") + c.path;
        bool is_dir = rel.back() == '/';
        if (is_dir) {
            rel.pop_back();
            tree.file(rel + "/INNER.TXT", 0x20);
        } else {
            tree.file(rel, 0x00);  // backed up, as stored
        }
        chmod(tree.path(rel).c_str(), static_cast<mode_t>(c.mode));
        std::vector<std::string> argv;
        if (geteuid() == 0) {
            argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
        }
        argv.insert(argv.end(), {"timeout", "20", qortest::qor_binary(), "--list", "C"});
        auto r = qortest::run_process(argv, "/", drive_c(tree.path("c")), "");
        EXPECT_EQ(r.status, 1) << c.what << "\n" << r.err;
        EXPECT_NE(r.out.find("PLAIN.TXT"), std::string::npos) << c.what;
        if (c.listed) {
            EXPECT_NE(r.out.find(c.listed), std::string::npos) << c.what << "\n" << r.out;
        }
        EXPECT_NE(r.err.find(tree.path(rel) + ": " + c.reason), std::string::npos) << c.what << "\n"
                                                                                   << r.err;
        chmod(tree.path(rel).c_str(), 0755);
    }
}

}  // namespace

namespace {

// A file system mounted below the drive's root (a USB stick under the
// home): --list and the screens list the drive's own file system, and
// name the mount point on standard error after the list; --list ends
// with status 1, as a run that passed something over. --check, which
// lists nothing, says nothing of it. In a mount
// namespace of its own, so root only: skipped otherwise.
TEST(MountPoint, IsNamedAfterTheList)
{
    if (geteuid() != 0 ||
        qortest::run_process({"unshare", "--mount", "--propagation", "private", "true"}, "/", {},
                             "")
                .status != 0) {
        GTEST_SKIP() << "needs root and a mount namespace of its own";
    }
    qortest::TempTree tree;
    tree.file("c/DOCS/A.TXT", 0x20);
    tree.dir("c/MNT/USB");
    const std::string usb = tree.path("c/MNT/USB");
    const std::string why = "qor: " + usb +
                            ": is a mount point (another file system, or another mount of the "
                            "drive's own); nothing below it is listed\n";
    auto in_namespace = [&](std::vector<std::string> argv, const std::string& keys) {
        std::vector<std::string> full = {
            "unshare",
            "--mount",
            "--propagation",
            "private",
            "sh",
            "-c",
            "mount -t tmpfs none \"$0\" && echo x > \"$0/ON_USB.TXT\" && exec \"$@\"",
            usb};
        full.insert(full.end(), argv.begin(), argv.end());
        return qortest::run_process(full, tree.path("c"), drive_c(tree.path("c")), keys);
    };
    auto list = in_namespace({"timeout", "20", qortest::qor_binary(), "--list", "C"}, "");
    EXPECT_EQ(list.status, 1) << list.err;
    EXPECT_EQ(list.out, tree.path("c/DOCS/A.TXT") + "\n");
    EXPECT_EQ(list.err, why);
    auto screens = in_namespace({"timeout", "20", qortest::qor_binary(), "/C"}, "xxxx");
    EXPECT_NE(screens.out.find("C:\\DOCS\\A.TXT"), std::string::npos) << screens.out;
    EXPECT_EQ(screens.out.find("ON_USB.TXT"), std::string::npos) << screens.out;
    EXPECT_EQ(screens.err, why);
    // --check lists nothing, and says nothing of mounts.
    auto check =
        in_namespace({qortest::qor_binary(), "--check", "C:\\DOCS\\A.TXT", "Friday", "7"}, "");
    EXPECT_LT(check.status, 12) << check.err;
    EXPECT_EQ(check.err, "");
    // --summary counts it in one line, and names it nowhere.
    auto summary = in_namespace(
        {"timeout", "20", qortest::qor_binary(), "--summary", "C:\\NONE.LOG", "Friday", "7", "C"},
        "");
    EXPECT_EQ(summary.status, 12) << summary.err;
    EXPECT_NE(summary.out.find("\n1 mount point not followed (qor --list C names them)\n"),
              std::string::npos)
        << summary.out;
    EXPECT_EQ(summary.err, "");
}

}  // namespace

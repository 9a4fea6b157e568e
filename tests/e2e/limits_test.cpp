// Runs under the limits a system may set: no new thread, newer system
// calls refused, bind mounts with no mount id to tell them, few open
// files, a small stack. Each form gives what it gives without the limit.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "run_process.h"
#include "support/fake_clock.h"
#include "support/tree.h"
#include "terminal.h"

namespace {

// The drive, and a fixed date.
std::map<std::string, std::string> env_for(const std::string& root)
{
    std::map<std::string, std::string> env = qortest::clock_at("1993-08-24 10:00:00");
    env["QOR_DRIVES"] = "C=" + root;
    env["ASAN_OPTIONS"] = "verify_asan_link_order=0:detect_leaks=0";
    return env;
}

// The three forms a user runs: the timer's check, the host's list, and
// the screens with keys from standard input.
struct Form {
    const char* what;
    std::vector<std::string> args;
};
const Form kForms[] = {
    {"--check", {"--check", "C:\\PCBACKUP\\PCBACKUP.LOG", "Friday", "7"}},
    {"--list", {"--list", "C"}},
    {"the screens", {"C:\\PCBACKUP\\PCBACKUP.LOG", "Friday", "7", "C"}},
};

qortest::ProcessResult run(const std::vector<std::string>& prefix, const Form& form,
                           const std::string& root)
{
    std::vector<std::string> argv = {"timeout", "60"};
    argv.insert(argv.end(), prefix.begin(), prefix.end());
    argv.push_back(qortest::qor_binary());
    argv.insert(argv.end(), form.args.begin(), form.args.end());
    return qortest::run_process(argv, "/", env_for(root), std::string(64, 'x'));
}

// A drive of a few levels, its catalog below the root, files with their
// attributes stored and without, enough directories for helpers to read.
void make_drive(const qortest::TempTree& tree)
{
    tree.file("c/PCBACKUP/PCBACKUP.LOG", 0x20);
    tree.date("c/PCBACKUP/PCBACKUP.LOG", 1993, 8, 15);
    for (int d = 0; d < 12; d++) {
        std::string dir = "c/D" + std::to_string(d) + "/SUB/";
        tree.file(dir + "NEW" + std::to_string(d) + ".TXT", 0x20);
        tree.file(dir + "OLD" + std::to_string(d) + ".TXT", 0x00);
        tree.file(dir + "PLAIN" + std::to_string(d) + ".TXT");
    }
}

// What runs before the program for a limit on processes: the limit binds
// an ordinary user only, so root runs it as nobody (who has no process).
std::vector<std::string> one_process()
{
    std::vector<std::string> prefix;
    if (geteuid() == 0) {
        prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    prefix.insert(prefix.end(), {"prlimit", "--nproc=1", "--"});
    return prefix;
}

TEST(Limits, EveryFormGivesWhatItGivesWithout)
{
    qortest::TempTree tree;
    chmod(tree.path().c_str(), 0755);  // nobody walks it too
    make_drive(tree);
    struct Limit {
        const char* what;
        std::vector<std::string> prefix;
    } limits[] = {
        {"one process for the user", one_process()},
        {"no thread may start", {REFUSE_CALLS, "EAGAIN", "threads"}},
        {"a stack of 64 KB", {"prlimit", "--stack=65536", "--"}},
        {"openat2 not there", {REFUSE_CALLS, "ENOSYS", "openat2"}},
        {"openat2 not allowed", {REFUSE_CALLS, "EPERM", "openat2"}},
        {"statx not there", {REFUSE_CALLS, "ENOSYS", "statx"}},
        {"statx not allowed", {REFUSE_CALLS, "EPERM", "statx"}},
        {"getxattrat not there", {REFUSE_CALLS, "ENOSYS", "getxattrat"}},
        {"getxattrat not allowed", {REFUSE_CALLS, "EPERM", "getxattrat"}},
        {"every newer call not allowed", {REFUSE_CALLS, "EPERM", "openat2,statx,getxattrat"}},
        {"every newer call: an unknown flag", {REFUSE_CALLS, "EINVAL", "openat2,statx,getxattrat"}},
    };
    for (const Form& form : kForms) {
        auto plain = run({}, form, tree.path("c"));
        EXPECT_NE(plain.status, 134) << form.what << "\n" << plain.err;
        bool lists = form.args[0] != "--check";
        ASSERT_EQ(plain.out.find("NEW11.TXT") != std::string::npos, lists) << form.what;
        ASSERT_EQ(plain.out.find("OLD11.TXT"), std::string::npos) << form.what;
        for (const Limit& limit : limits) {
            if (QOR_SANITIZED && limit.prefix[0] == "prlimit") {
                continue;  // a sanitizer's own frames need more stack than the program's
            }
            auto r = run(limit.prefix, form, tree.path("c"));
            EXPECT_EQ(r.status, plain.status) << form.what << ", " << limit.what << "\n" << r.err;
            EXPECT_EQ(r.out, plain.out) << form.what << ", " << limit.what;
            EXPECT_EQ(r.err, plain.err) << form.what << ", " << limit.what;
        }
    }
}

// Bind mounts in a private mount namespace, as root: a directory from
// outside the drive bound below its root, and the root bound into itself.
// Neither is walked, whether the kernel tells mount ids or not.
TEST(Limits, BindMountsAreKeptOutWithoutMountIds)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "bind mounts need root";
    }
    qortest::TempTree tree;
    make_drive(tree);
    tree.file("out/OUTSIDE.TXT", 0x20);
    tree.dir("c/BOUND HERE");  // the mount table writes the blank as \040
    tree.dir("c/SELF");
    std::string script =
        "mount --bind \"$1\"/out \"$1/c/BOUND HERE\" && mount --bind \"$1\"/c "
        "\"$1\"/c/SELF && shift && exec \"$@\"";
    struct Way {
        const char* what;
        std::vector<std::string> prefix;
    } ways[] = {
        {"mount ids", {}},
        {"no statx", {REFUSE_CALLS, "ENOSYS", "statx"}},
        {"no statx, no openat2", {REFUSE_CALLS, "ENOSYS", "statx,openat2"}},
        {"neither allowed", {REFUSE_CALLS, "EPERM", "statx,openat2"}},
    };
    for (const Form& form : kForms) {
        auto unbound = run({}, form, tree.path("c"));
        for (const Way& way : ways) {
            std::vector<std::string> prefix = {
                "unshare", "-m", "--propagation", "private", "sh", "-c", script, "sh", tree.path()};
            prefix.insert(prefix.end(), way.prefix.begin(), way.prefix.end());
            auto r = run(prefix, form, tree.path("c"));
            // The mount points are named after a list, and --list ends as
            // a run that passed something over.
            bool lists = form.args[0] != "--check";
            int status = form.args[0] == "--list" ? 1 : unbound.status;
            EXPECT_EQ(r.status, status) << form.what << ", " << way.what << "\n" << r.err;
            EXPECT_EQ(r.out, unbound.out) << form.what << ", " << way.what;
            EXPECT_EQ(r.err.find("/c/SELF: is a mount point") != std::string::npos, lists)
                << form.what << ", " << way.what << "\n"
                << r.err;
        }
    }
}

// A chain of directories `name` `depth` deep below `at`, each made
// relative to the one above it, with a file F<level>.TXT every 1,000
// levels and at the bottom.
void make_chain(int at, const char* name, int depth)
{
    int fd = dup(at);
    for (int level = 1; level <= depth; level++) {
        ASSERT_EQ(mkdirat(fd, name, 0755), 0);
        int next = openat(fd, name, O_RDONLY | O_DIRECTORY);
        ASSERT_GE(next, 0);
        close(fd);
        fd = next;
        if (level % 1000 == 0 || level == depth) {
            std::string file = "F" + std::to_string(level) + ".TXT";
            int f = openat(fd, file.c_str(), O_WRONLY | O_CREAT, 0644);
            ASSERT_GE(f, 0);
            close(f);
        }
    }
    close(fd);
}

// Removes the chain `name` below `at` from the top down, by moving what
// lies below each level up beside it: no path grows long, and no more
// than two directories are open at once.
void remove_chain(int at, const char* name)
{
    const char kNext[] = "chain-next";
    while (true) {
        int fd = openat(at, name, O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            return;
        }
        bool more = renameat(fd, name, at, kNext) == 0;
        for (int level = 0; level <= 5000; level += 1000) {
            unlinkat(fd, ("F" + std::to_string(level) + ".TXT").c_str(), 0);
        }
        close(fd);
        ASSERT_EQ(unlinkat(at, name, AT_REMOVEDIR), 0) << strerror(errno);
        if (!more) {
            return;
        }
        ASSERT_EQ(renameat(at, kNext, at, name), 0);
    }
}

// A tree 5,000 deep under a limit of 64 open files (and of 160, where
// helpers read ahead): --list names every changed file, and the screens'
// walk, which stops at DOS's depth, is the one without the limit.
TEST(Limits, ADeepTreeIsWalkedUnderFewOpenFiles)
{
    constexpr int kDepth = 5000;
    qortest::TempTree tree;
    tree.file("c/PCBACKUP/PCBACKUP.LOG", 0x20);
    tree.date("c/PCBACKUP/PCBACKUP.LOG", 1993, 8, 15);
    int c = open(tree.path("c").c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(c, 0);
    make_chain(c, "d", kDepth);
    struct Limit {
        const char* what;
        std::vector<std::string> prefix;
    } limits[] = {
        {"64 files", {"prlimit", "--nofile=64", "--"}},
        {"160 files", {"prlimit", "--nofile=160", "--"}},
        {"64 files, a name at a time",
         {"prlimit", "--nofile=64", "--", REFUSE_CALLS, "ENOSYS", "openat2,statx"}},
    };
    for (const Limit& limit : limits) {
        auto r = run(limit.prefix, kForms[1], tree.path("c"));
        EXPECT_EQ(r.status, 0) << limit.what << "\n" << r.err.substr(0, 2000);
        std::string path = tree.path("c");
        std::vector<std::string> expected = {tree.path("c/PCBACKUP/PCBACKUP.LOG")};
        for (int level = 1; level <= kDepth; level++) {
            path += "/d";
            if (level % 1000 == 0) {
                expected.push_back(path + "/F" + std::to_string(level) + ".TXT");
            }
        }
        std::vector<std::string> listed;
        for (size_t at = 0, end; (end = r.out.find('\n', at)) != std::string::npos; at = end + 1) {
            listed.push_back(r.out.substr(at, end - at));
        }
        std::sort(listed.begin(), listed.end());
        std::sort(expected.begin(), expected.end());
        std::string names;  // the paths' last names, for a short message
        for (const std::string& p : listed) {
            names += " " + p.substr(p.rfind('/') + 1);
        }
        EXPECT_TRUE(listed == expected) << limit.what << ": listed" << names;
    }
    auto screens = run({}, kForms[2], tree.path("c"));
    for (const Limit& limit : limits) {
        auto r = run(limit.prefix, kForms[2], tree.path("c"));
        EXPECT_EQ(r.status, screens.status) << limit.what << "\n" << r.err;
        EXPECT_EQ(r.out, screens.out) << limit.what;
        EXPECT_EQ(r.err, screens.err) << limit.what;
    }
    remove_chain(c, "d");
    close(c);
}

}  // namespace

// The read-ahead of a walk: what helpers read is what the walk would have
// read itself, and a big directory read in shares keeps its order.
#include "platform/linux/read_ahead/read_ahead.h"

#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../dos_services/tree_search.h"
#include "platform/linux/dos_services/run.h"
#include "platform/linux/entry_rules/name_sort.h"
#include "platform/linux/entry_rules/short_name.h"
#include "platform/linux/listings/dir_reader.h"
#include "platform/linux/listings/listing_pool.h"
#include "seams/dos_seams.h"
#include "seams/host_drive_seams.h"

namespace {

// Runs the enclosed code with the calling thread, and so any helper it
// starts, on one core (where nothing is read ahead) or on all it had.
class OneCore {
  public:
    OneCore()
    {
        sched_getaffinity(0, sizeof saved_, &saved_);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; c++) {
            if (CPU_ISSET(c, &saved_)) {
                CPU_SET(c, &one);
                break;
            }
        }
        sched_setaffinity(0, sizeof one, &one);
    }
    ~OneCore() { sched_setaffinity(0, sizeof saved_, &saved_); }

  private:
    cpu_set_t saved_;
};

dos::host::Drive* drive_c()
{
    return dos::host::drive_slot(2)->drive.get();
}

// One entry as a search gives it, every field.
std::string describe(const dos::ffblk& rec)
{
    char line[80];
    snprintf(line, sizeof line, "%s %02x %04x %04x %u", rec.ff_name, rec.ff_attrib, rec.ff_ftime,
             rec.ff_fdate, static_cast<unsigned>(rec.ff_fsize));
    return line;
}

// Walks the current directory as the program does (subdirectories first,
// then the files), recording every entry of both searches. With `served`,
// waits after each subdirectory search until the helpers have read what
// they may, and counts the searches whose listing a helper read.
void walk(const std::string& at, std::vector<std::string>* out, int* served)
{
    dos::ffblk rec;
    int16_t done = dos::findfirst("*.*", &rec, 0x10);
    if (served && done == 0) {
        *served += dos::host::testing::search_read_ahead(&rec) ? 1 : 0;
        EXPECT_TRUE(dos::host::testing::wait_read_ahead_idle(drive_c()));
    }
    for (; done == 0; done = dos::findnext(&rec)) {
        out->push_back(at + " d " + describe(rec));
        if (rec.ff_attrib == dos::FA_DIREC && rec.ff_name[0] != '.') {
            std::string name = rec.ff_name;
            ASSERT_EQ(dos::chdir(name.c_str()), 0) << at << "\\" << name;
            walk(at + "\\" + name, out, served);
            ASSERT_EQ(dos::chdir(".."), 0);
        }
    }
    for (done = dos::findfirst("*.*", &rec, 0); done == 0; done = dos::findnext(&rec)) {
        out->push_back(at + " f " + describe(rec));
    }
}

// A tree of every kind of entry: short and long names (sharing bases),
// stored attributes, read-only files, hidden and dotted names, links,
// directories that the walk does not enter, and subdirectories three deep.
void fill(TempTree& tree)
{
    for (int top = 0; top < 6; top++) {
        std::string t = "Top folder " + std::to_string(top);
        tree.dir(t);
        for (int sub = 0; sub < 4; sub++) {
            std::string s = t + "/SUB" + std::to_string(sub);
            tree.dir(s);
            tree.dir(s + "/deeper");
            tree.file(s + "/deeper/Quarterly report " + std::to_string(sub) + ".docx");
            for (int f = 0; f < 5; f++) {
                std::string name = s + "/Long file name " + std::to_string(f) + ".txt";
                tree.file(name, std::string(static_cast<size_t>(f), 'x'));
                if (f % 2) {
                    tree.dosattrib(name, f == 1 ? "0x0" : "0x21");
                }
            }
            tree.file(s + "/DATA.TXT");
            tree.chmod(s + "/DATA.TXT", 0444);
        }
        tree.file(t + "/.hidden");
        tree.dir(t + "/.git");
        tree.file(t + "/.git/HEAD");
        tree.dir(t + "/ARCHIVE");
        tree.dosattrib(t + "/ARCHIVE", "0x30");  // not a plain directory: not entered
        tree.file(t + "/ARCHIVE/OLD.TXT");
        tree.link(tree.path(t + "/SUB0/DATA.TXT"), t + "/link to data.txt");
    }
    tree.file("ROOT.TXT");
}

TEST(ReadAhead, HelpersReadWhatTheWalkWouldHaveRead)
{
    TempTree tree;
    fill(tree);
    std::vector<std::string> alone, helped;
    {
        OneCore one;
        dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
        walk("C:", &alone, nullptr);
        EXPECT_EQ(dos::host::testing::read_ahead_helpers(drive_c()), 0);
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    dos::host::run().listings.reuse_window_ms = 3600 * 1000;  // however slow the machine
    int served = 0;
    walk("C:", &helped, &served);
    if (dos::host::testing::read_ahead_helpers(drive_c()) == 0) {
        GTEST_SKIP() << "one core: nothing is read ahead";
    }
    EXPECT_EQ(helped, alone);
    EXPECT_GT(served, 20) << "helpers served most of the 55 directories";
    EXPECT_GT(alone.size(), 300u);
}

// Helpers start as the walk meets directories for them to read: none
// while each directory has one subdirectory at most (the walk reads it
// next itself), one for each further subdirectory queued.
TEST(ReadAhead, HelpersStartAsTheTreeNeedsThem)
{
    int most = dos::host::ReadAhead::helpers_for_cores();
    if (most == 0) {
        GTEST_SKIP() << "one core: no helper ever starts";
    }
    TempTree tree;
    tree.dir("ONE");
    tree.dir("ONE/TWO");
    tree.file("ONE/TWO/F.TXT");
    tree.file("ROOT.TXT");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    std::vector<std::string> seen;
    walk("C:", &seen, nullptr);
    EXPECT_EQ(dos::host::testing::read_ahead_helpers(drive_c()), 0);

    for (int d = 0; d < 3; d++) {
        tree.dir("ONE/TWO/SUB" + std::to_string(d));
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    walk("C:", &seen, nullptr);
    EXPECT_EQ(dos::host::testing::read_ahead_helpers(drive_c()), std::min(2, most));
}

// Where a big directory is made: its file system's own size for it tells
// the reader how much room to make before it hands batches of entries to
// the helpers while it reads the names after them.
struct BigPlace {
    const char* what;
    const char* tmpdir;  // null: the tests' own
};

class BigDirectory : public ::testing::TestWithParam<BigPlace> {};

TEST_P(BigDirectory, ReadInSharesKeepsItsOrder)
{
    const char* place = GetParam().tmpdir;
    struct statfs fs;
    if (place && (statfs(place, &fs) != 0 || fs.f_type != TMPFS_MAGIC)) {
        GTEST_SKIP() << place << " is no tmpfs";
    }
    // More entries than any of the reading, the sort and the short names
    // does on one thread, with names whose short forms depend on the
    // order: the listing must not depend on who did what. On tmpfs, which
    // gives a directory 20 bytes an entry, these names outgrow the room
    // made for them after some batches are out.
    std::string saved = getenv("TMPDIR") ? getenv("TMPDIR") : "";
    if (place) {
        setenv("TMPDIR", place, 1);
    }
    TempTree tree;
    if (place) {
        saved.empty() ? unsetenv("TMPDIR") : setenv("TMPDIR", saved.c_str(), 1);
    }
    tree.dir("BIG");
    const int kFiles =
        static_cast<int>(std::max({dos::host::kShareAbove, dos::host::kSortShareAbove,
                                   dos::host::kShareNamesAbove}) +
                         dos::host::kShareAbove);
    for (int i = 0; i < kFiles; i++) {
        std::string name = "BIG/" + std::string(i % 2 ? "A rather longer name number " : "") +
                           std::to_string((i * 7919) % kFiles) + (i % 3 ? ".txt" : "");
        tree.file(name, std::string(static_cast<size_t>(i % 5), 'x'));
        if (i % 4 == 0) {
            tree.dosattrib(name, "0x0");
        }
    }
    std::vector<std::string> alone;
    {
        OneCore one;
        dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
        walk("C:", &alone, nullptr);
    }
    ASSERT_EQ(alone.size(), 2u * kFiles + 3);  // BIG, and ".", ".." in it
    // Sharing depends on helpers being free in time: a few tries.
    bool shared = false;
    for (int attempt = 0; attempt < 5 && !shared; attempt++) {
        dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
        dos::ffblk rec;
        ASSERT_EQ(dos::findfirst("*.*", &rec, 0x10), 0);  // makes the read-ahead
        ASSERT_EQ(dos::chdir("BIG"), 0);
        ASSERT_EQ(dos::findfirst("*.*", &rec, 0), 0);  // starts its helpers
        if (dos::host::testing::read_ahead_helpers(drive_c()) == 0) {
            GTEST_SKIP() << "one core: nothing is shared";
        }
        shared = dos::host::testing::search_shared(&rec);
        ASSERT_EQ(dos::chdir(".."), 0);
        std::vector<std::string> helped;
        walk("C:", &helped, nullptr);
        EXPECT_EQ(helped, alone);
    }
    EXPECT_TRUE(shared) << "helpers took shares of the big directory";
}

INSTANTIATE_TEST_SUITE_P(ReadAhead, BigDirectory,
                         ::testing::Values(BigPlace{"TestsTemporaryDirectory", nullptr},
                                           BigPlace{"Tmpfs", "/dev/shm"}),
                         [](const ::testing::TestParamInfo<BigPlace>& p) { return p.param.what; });

}  // namespace

// More directories than the helpers may hold open ahead of the walk, and
// more entries than they may hold read: helpers stop at the bounds and go
// on when the walk makes room, and the walk sees what it sees alone.
TEST(ReadAhead, ATreeWiderThanTheBoundsIsReadAsAlone)
{
    TempTree tree;
    for (int d = 0; d < 400; d++) {
        std::string top = "D" + std::to_string(d);
        tree.dir(top);
        tree.dir(top + "/IN");
        tree.file(top + "/IN/F.TXT");
        for (int f = 0; f < 24; f++) {
            tree.file(top + "/File number " + std::to_string(f) + ".txt");
        }
    }
    std::vector<std::string> alone, helped;
    {
        OneCore one;
        dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
        walk("C:", &alone, nullptr);
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    dos::host::run().listings.reuse_window_ms = 3600 * 1000;
    walk("C:", &helped, nullptr);
    if (dos::host::testing::read_ahead_helpers(drive_c()) == 0) {
        GTEST_SKIP() << "one core: nothing is read ahead";
    }
    EXPECT_EQ(helped, alone);
    // A top directory once in the root, then each search of it and of IN.
    EXPECT_EQ(alone.size(), 400u * (1 + (3 + 24) + 24 + 3 + 1));
}

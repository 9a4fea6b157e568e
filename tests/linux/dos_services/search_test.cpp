// findfirst and findnext: patterns, attributes, entries shown and not
// shown, and searches that live wholly in their records.
#include <gtest/gtest.h>
#include <sched.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/dos_services/run.h"
#include "platform/linux/listings/listing_pool.h"
#include "platform/linux/report/reasons.h"
#include "seams/dos_seams.h"
#include "seams/host_drive_seams.h"
#include "tree_search.h"

namespace {

using Names = std::vector<std::string>;

class SearchTree : public ::testing::Test {
  protected:
    void SetUp() override
    {
        for (const char* f :
             {"A.TXT", "AB.TXT", "ABC.TAT", "ARC.TXT", "B.TXT", "NOEXT", "RO.TXT"}) {
            tree.file(f);
        }
        tree.chmod("RO.TXT", 0444);
        tree.file("HIDDEN.SYS");
        tree.dosattrib("HIDDEN.SYS", "0x22");
        tree.file("SYSTEM.DAT");
        tree.dosattrib("SYSTEM.DAT", "0x24");
        tree.dir("SUB");
        tree.file("SUB/INNER.TXT");
        tree.dir("SUB/DEEP");
        dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    }
    TempTree tree;
};

struct PatternCase {
    const char* what;
    const char* pattern;
    int16_t attrib;
    Names expected;
};

TEST_F(SearchTree, PatternsAndAttributes)
{
    const Names normal = {"A.TXT", "AB.TXT", "ABC.TAT", "ARC.TXT", "B.TXT", "NOEXT", "RO.TXT"};
    const PatternCase cases[] = {
        {"*.* with 0 gives normal, read-only and archive files", "*.*", 0, normal},
        {"0x10 adds directories",
         "*.*",
         0x10,
         {"A.TXT", "AB.TXT", "ABC.TAT", "ARC.TXT", "B.TXT", "NOEXT", "RO.TXT", "SUB"}},
        {"0x02 adds hidden files",
         "*.*",
         0x02,
         {"A.TXT", "AB.TXT", "ABC.TAT", "ARC.TXT", "B.TXT", "HIDDEN.SYS", "NOEXT", "RO.TXT"}},
        {"0x04 adds system files",
         "*.*",
         0x04,
         {"A.TXT", "AB.TXT", "ABC.TAT", "ARC.TXT", "B.TXT", "NOEXT", "RO.TXT", "SYSTEM.DAT"}},
        {"A hidden and system file needs both bits", "HIDDEN.SYS", 0x06, {"HIDDEN.SYS"}},
        {"Bare * matches names without extension only", "*", 0x10, {"NOEXT", "SUB"}},
        {"A*.T?T", "A*.T?T", 0, {"A.TXT", "AB.TXT", "ABC.TAT", "ARC.TXT"}},
        {"? matches one character", "?.TXT", 0, {"A.TXT", "B.TXT"}},
        {"? also matches the pad blank", "??.TXT", 0, {"A.TXT", "AB.TXT", "B.TXT", "RO.TXT"}},
        {"Exact name, any case", "ab.txt", 0, {"AB.TXT"}},
        {"Relative path", "SUB\\*.*", 0, {"INNER.TXT"}},
        {"Drive and absolute path", "C:\\SUB\\INNER.TXT", 0, {"INNER.TXT"}},
        {"Slashes separate too", "c:/sub/*.txt", 0, {"INNER.TXT"}},
        {"Subdirectory has . and ..", "SUB\\*.*", 0x10, {".", "..", "DEEP", "INNER.TXT"}},
        {"A directory without 0x10 is not found", "SUB", 0, {}},
        {"A directory with 0x10", "SUB", 0x10, {"SUB"}},
        {"Missing directory", "NOSUCH\\*.*", 0x10, {}},
        {"Unmapped drive", "D:*.*", 0, {}},
        {"Name ending in a separator", "SUB\\", 0x10, {}},
        {"Invalid character", "A+B.TXT", 0, {}},
    };
    for (const PatternCase& c : cases) {
        EXPECT_EQ(find_all(c.pattern, c.attrib), c.expected) << c.what;
    }
}

TEST_F(SearchTree, RecordCarriesEntryFields)
{
    tree.file("SIZED.BIN", std::string(1234, 'x'));
    dos::ffblk rec;
    ASSERT_EQ(dos::findfirst("SIZED.BIN", &rec, 0), 0);
    EXPECT_EQ(rec.ff_fsize, 1234u);
    EXPECT_EQ(rec.ff_attrib, 0x20);
    EXPECT_STREQ(rec.ff_name, "SIZED.BIN");
    EXPECT_EQ(find_all("SUB", 0x10, true), Names{"SUB 10"});
    EXPECT_EQ(find_all("RO.TXT", 0, true), Names{"RO.TXT 21"});
}

TEST_F(SearchTree, SearchesInterleave)
{
    dos::ffblk root, sub;
    ASSERT_EQ(dos::findfirst("*.TXT", &root, 0), 0);
    ASSERT_EQ(dos::findfirst("SUB\\*.*", &sub, 0x10), 0);
    EXPECT_STREQ(root.ff_name, "A.TXT");
    EXPECT_STREQ(sub.ff_name, ".");
    ASSERT_EQ(dos::findnext(&root), 0);
    ASSERT_EQ(dos::findnext(&sub), 0);
    EXPECT_STREQ(root.ff_name, "AB.TXT");
    EXPECT_STREQ(sub.ff_name, "..");
    ASSERT_EQ(dos::findnext(&root), 0);
    EXPECT_STREQ(root.ff_name, "ARC.TXT");
}

TEST_F(SearchTree, SearchSurvivesDirectoryChange)
{
    dos::ffblk rec;
    ASSERT_EQ(dos::findfirst("*.TXT", &rec, 0), 0);
    ASSERT_EQ(dos::chdir("SUB\\DEEP"), 0);
    Names rest;
    while (dos::findnext(&rec) == 0) {
        rest.push_back(rec.ff_name);
    }
    EXPECT_EQ(rest, (Names{"AB.TXT", "ARC.TXT", "B.TXT", "RO.TXT"}));
}

TEST_F(SearchTree, RecordWithoutSearchFindsNothing)
{
    dos::ffblk rec;
    memset(&rec, 0, sizeof rec);
    EXPECT_EQ(dos::findnext(&rec), -1);
    memset(&rec, 0x5A, sizeof rec);
    EXPECT_EQ(dos::findnext(&rec), -1);
    ASSERT_EQ(dos::findfirst("*.*", &rec, 0), 0);
    EXPECT_EQ(dos::findfirst("NOSUCH.*", &rec, 0), -1);
    EXPECT_EQ(dos::findnext(&rec), -1) << "a failed findfirst leaves no search behind";
}

TEST_F(SearchTree, SearchesFromBeforeARestartFindNothing)
{
    dos::ffblk rec;
    ASSERT_EQ(dos::findfirst("*.*", &rec, 0), 0);
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    EXPECT_EQ(dos::findnext(&rec), -1);
}

TEST(Search, MemoryFollowsLiveSearchesOnly)
{
    TempTree tree;
    for (int i = 0; i < 40; i++) {
        std::string d = "D" + std::to_string(i);
        tree.dir(d);
        tree.file(d + "/ONE");
        tree.file(d + "/TWO");
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());

    // Finished and single-match searches hold nothing.
    EXPECT_EQ(find_all("*.*", 0x10).size(), 40u);
    EXPECT_EQ(find_all("D1\\ONE", 0).size(), 1u);
    dos::ffblk single;
    ASSERT_EQ(dos::findfirst("D1\\TWO", &single, 0), 0);
    EXPECT_EQ(dos::host::testing::live_searches(), 0);

    // Abandoned searches stay bounded; the oldest are given up first.
    std::vector<dos::ffblk> recs(40);
    for (int i = 0; i < 40; i++) {
        ASSERT_EQ(dos::findfirst(("D" + std::to_string(i) + "\\*.*").c_str(), &recs[i], 0), 0);
    }
    EXPECT_EQ(dos::host::testing::live_searches(), dos::host::ListingPool::kSlots);
    EXPECT_EQ(dos::findnext(&recs[0]), -1) << "evicted";
    EXPECT_EQ(dos::findnext(&recs[39]), 0);
    EXPECT_STREQ(recs[39].ff_name, "TWO");
}

TEST(Search, WalkKeepsSeventeenSearchesAlive)
{
    // The walk suspends one search per depth while it works below; none of
    // them may be lost however many searches run to their end meanwhile.
    TempTree tree;
    std::string path = ".";
    for (int depth = 0; depth < 16; depth++) {
        for (int i = 0; i < 4; i++) {
            std::string sibling = path + "/S" + std::to_string(i);
            tree.dir(sibling);
            tree.file(sibling + "/F");
            tree.file(sibling + "/G");
        }
        path += "/L" + std::to_string(depth);
        tree.dir(path);
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    std::vector<dos::ffblk> held(17);
    ASSERT_EQ(dos::findfirst("*.*", &held[16], 0x10), 0);  // like the program's catalog search
    size_t found = 0;
    for (int depth = 0; depth < 16; depth++) {
        std::string level = "L" + std::to_string(depth);
        ASSERT_EQ(dos::findfirst("*.*", &held[depth], 0x10), 0);
        while (level != held[depth].ff_name) {
            ASSERT_EQ(dos::findnext(&held[depth]), 0);
        }
        for (int i = 0; i < 4; i++) {
            found += find_all("S" + std::to_string(i) + "\\*.*", 0).size();
        }
        ASSERT_EQ(dos::chdir(level.c_str()), 0);
    }
    EXPECT_EQ(found, 128u);
    for (int depth = 15; depth >= 0; depth--) {
        ASSERT_EQ(dos::findnext(&held[depth]), 0) << depth;
        EXPECT_STREQ(held[depth].ff_name, "S0");
    }
    EXPECT_EQ(dos::findnext(&held[16]), 0);
}

TEST(Search, LinksAndOtherFileSystems)
{
    TempTree tree;
    tree.file("TARGET.TXT", "12345");
    tree.dir("REALDIR");
    tree.link(tree.path("TARGET.TXT"), "FILELINK.TXT");
    tree.link(tree.path("REALDIR"), "DIRLINK");
    tree.link(tree.path("NOWHERE"), "DANGLING");
    ASSERT_EQ(mkfifo(tree.path("FIFO").c_str(), 0644), 0);
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    EXPECT_EQ(find_all("*.*", 0x16), (Names{"FILELINK.TXT", "REALDIR", "TARGET.TXT"}));
    dos::ffblk rec;
    ASSERT_EQ(dos::findfirst("FILELINK.TXT", &rec, 0), 0);
    EXPECT_EQ(rec.ff_fsize, 5u);
    EXPECT_EQ(rec.ff_attrib, 0x20);
    EXPECT_GE(dos::open("FILELINK.TXT", dos::O_READ_ONLY), 5);
    EXPECT_EQ(dos::chdir("DIRLINK"), -1);
    EXPECT_EQ(dos::open("FIFO", dos::O_READ_ONLY), -1);
}

TEST(Search, EntriesOnAnotherFileSystemAreNotShown)
{
    // /proc is its own file system wherever this runs; a drive mapped at /
    // must not show it, as find -xdev would not enter it.
    struct stat root_st, proc_st;
    ASSERT_EQ(stat("/", &root_st), 0);
    if (stat("/proc", &proc_st) != 0 || proc_st.st_dev == root_st.st_dev) {
        GTEST_SKIP() << "/proc is no separate mount here";
    }
    dos::testing::reset("C=/", "/");
    Names root = find_all("C:\\*.*", 0x16);
    EXPECT_EQ(std::count(root.begin(), root.end(), "PROC"), 0);
    EXPECT_EQ(dos::chdir("C:\\PROC"), -1);
    EXPECT_NE(std::count(root.begin(), root.end(), "ETC"), 0);
}

TEST(Search, AListingServesALaterSearchOnlyWhileYoungAndUnchanged)
{
    // The walk searches each directory for its subdirectories and then,
    // after everything below, for its files; the second search may take
    // the first one's listing, but never one older than the reuse window,
    // so a listing read before a long walk or a pause is read afresh.
    TempTree tree;
    tree.file("A.TXT");
    tree.file("B.TXT");
    tree.dir("SUB");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    auto& pool = dos::host::run().listings;
    const Names both = {"A.TXT 20", "B.TXT 20", "SUB 10"};

    pool.reuse_window_ms = 3600 * 1000;
    ASSERT_EQ(find_all("*.*", 0x10, true), both);
    tree.dosattrib("B.TXT", "0x0");  // backed up meanwhile: only the file changes
    EXPECT_EQ(find_all("*.*", 0, true), (Names{"A.TXT 20", "B.TXT 20"}))
        << "within the window the listing is taken again";
    tree.file("C.TXT");  // a new entry changes the directory itself
    EXPECT_EQ(find_all("*.*", 0, true), (Names{"A.TXT 20", "B.TXT 00", "C.TXT 20"}))
        << "a changed directory is read afresh";

    tree.dosattrib("A.TXT", "0x0");
    pool.reuse_window_ms = 0;
    EXPECT_EQ(find_all("*.*", 0, true), (Names{"A.TXT 00", "B.TXT 00", "C.TXT 20"}))
        << "past the window the attributes are read afresh";

    pool.reuse_window_ms = 3600 * 1000;
    ASSERT_EQ(find_all("*.*", 0, true).size(), 3u);
    tree.dosattrib("C.TXT", "0x0");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    EXPECT_EQ(find_all("*.*", 0, true), (Names{"A.TXT 00", "B.TXT 00", "C.TXT 00"}))
        << "a new run keeps nothing of the last";
    EXPECT_EQ(pool.reuse_window_ms, dos::host::ListingPool::kDefaultReuseMs);
}

TEST(Search, ListingsReadAheadOfAWalkGiveWayToChanges)
{
    // Listing the root has helpers read its subdirectories ahead (all but
    // the nearest, 0, which the walk reads itself); what changes afterwards
    // must show when the walk gets there: a changed directory at once, a
    // changed attribute once the window is over.
    TempTree tree;
    tree.dir("0");
    tree.dir("1");
    tree.dir("B");
    tree.file("B/G.TXT");
    tree.dir("B/SUB");
    tree.file("B/SUB/H.TXT");
    tree.dir("C");
    tree.file("C/F.TXT");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    auto& pool = dos::host::run().listings;
    pool.reuse_window_ms = 3600 * 1000;
    ASSERT_EQ(find_all("*.*", 0x10), (Names{"0", "1", "B", "C"}));
    dos::host::Drive* drive = dos::host::drive_slot(2)->drive.get();
    if (dos::host::testing::read_ahead_helpers(drive) == 0) {
        GTEST_SKIP() << "one core: nothing is read ahead";
    }
    ASSERT_TRUE(dos::host::testing::wait_read_ahead_idle(drive));

    dos::ffblk rec;
    ASSERT_EQ(dos::findfirst("1\\*.*", &rec, 0x10), 0);
    EXPECT_TRUE(dos::host::testing::search_read_ahead(&rec)) << "a helper read 1";
    tree.file("B/NEW.TXT");
    tree.remove("B/SUB/H.TXT");
    tree.dosattrib("C/F.TXT", "0x0");
    EXPECT_EQ(find_all("B\\*.*", 0x10), (Names{".", "..", "G.TXT", "NEW.TXT", "SUB"}));
    EXPECT_EQ(find_all("B\\SUB\\*.*", 0x10), (Names{".", ".."}));
    pool.reuse_window_ms = 0;
    EXPECT_EQ(find_all("C\\*.*", 0, true), Names{"F.TXT 00"});
}

TEST(Search, ADirectoryReplacedAfterItsParentsReadIsReadAsItself)
{
    // A subdirectory's read takes its status from its parent's listing;
    // one replaced by another between the two reads must be read by the
    // status of the one opened: its own date for ".", its own entries.
    TempTree tree;
    tree.dir("A");
    tree.dir("SUB");
    tree.file("SUB/OLD.TXT");
    tree.date("SUB", 2001, 1, 1);
    tree.dir("A/NEW");
    tree.file("A/NEW/NEW.TXT");
    tree.date("A/NEW", 2011, 6, 15);
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());

    dos::ffblk up;
    ASSERT_EQ(dos::findfirst("*.*", &up, 0x10), 0);  // the root's listing, live
    ASSERT_EQ(rename(tree.path("SUB").c_str(), tree.path("A/OLD").c_str()), 0);
    ASSERT_EQ(rename(tree.path("A/NEW").c_str(), tree.path("SUB").c_str()), 0);

    dos::ffblk rec;
    ASSERT_EQ(dos::findfirst("SUB\\*.*", &rec, 0x10), 0);
    EXPECT_STREQ(rec.ff_name, ".");
    EXPECT_EQ(rec.ff_fdate, ((2011 - 1980) << 9) | (6 << 5) | 15) << "the date of the one opened";
    EXPECT_EQ(find_all("SUB\\*.*", 0x10), (Names{".", "..", "NEW.TXT"}));
    EXPECT_EQ(find_all("A\\OLD\\*.*", 0x10), (Names{".", "..", "OLD.TXT"}));
}

// What a whole-directory search hands, an entry a line: "SHORT=host".
struct Collect final : dos::host::HostNames::EntrySink {
    Names got;
    void entry(const dos::ffblk& rec, std::string_view host_name) override
    {
        got.push_back(std::string(rec.ff_name) + "=" + std::string(host_name));
    }
};

TEST(Search, ADosSearchNeverTakesWhatWasReadAheadForTheHostView)
{
    // A whole-directory search has helpers read the subdirectories ahead
    // without short names (all but the nearest, 0); a DOS search of one
    // of them still shows its short names.
    TempTree tree;
    tree.dir("0");
    tree.dir("Long Folder");
    tree.file("Long Folder/some long name.txt");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    dos::host::Drive* drive = dos::host::drive_slot(2)->drive.get();
    dos::host::HostNames* names = drive->host_names();
    ASSERT_TRUE(names);
    Collect root;
    ASSERT_TRUE(names->search_whole({}, dos::FA_DIREC, root));
    if (dos::host::testing::read_ahead_helpers(drive) == 0) {
        GTEST_SKIP() << "one core: nothing is read ahead";
    }
    ASSERT_TRUE(dos::host::testing::wait_read_ahead_idle(drive));
    EXPECT_EQ(find_all("LONGFO~1\\*.*", 0x10), (Names{".", "..", "SOMELO~1.TXT"}));
}

TEST(Search, ReadingAttributesLeavesTheProcessWorkingDirectory)
{
    // Attributes are read by the directory's descriptor and the entry's
    // name; the process's working directory never moves.
    TempTree tree;
    tree.dir("ONE");
    tree.file("ONE/F.TXT");
    tree.dosattrib("ONE/F.TXT", "0x21");
    tree.dir("TWO");
    tree.file("TWO/G.TXT");
    char before[4096];
    ASSERT_NE(::getcwd(before, sizeof before), nullptr);
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    EXPECT_EQ(find_all("ONE\\*.*", 0, true), Names{"F.TXT 21"});
    EXPECT_EQ(find_all("TWO\\*.*", 0, true), Names{"G.TXT 20"});
    char now[4096];
    ASSERT_NE(::getcwd(now, sizeof now), nullptr);
    EXPECT_STREQ(now, before);
}

// A whole directory in one call, as the host's list walks: its
// directories first, each entry with its host name and no short name
// ("." and ".." keep theirs). A subdirectory whose
// name is gone when the walk steps into it was removed or renamed away
// and is passed over as a file gone since its search is; one replaced by
// a link cannot be searched, and says so.
TEST(Search, AWholeDirectoryComesInOneCall)
{
    // On one core, so that no helper reads the subdirectories ahead before
    // they are changed: a walk takes what a helper read without looking.
    cpu_set_t all, one;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; cpu++) {
        if (CPU_ISSET(cpu, &all)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    TempTree tree;
    tree.file("b file.txt");
    tree.dir("A Dir");
    tree.dir("Gone");
    tree.dir("Swapped");
    tree.file("a.txt");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    dos::host::Drive* drive = dos::host::drive_slot(2)->drive.get();
    dos::host::HostNames* names = drive->host_names();
    Collect root;
    ASSERT_TRUE(names);
    ASSERT_TRUE(names->search_whole({}, dos::FA_DIREC, root));
    EXPECT_EQ(root.got, (Names{"=A Dir", "=Gone", "=Swapped", "=a.txt", "=b file.txt"}));
    Collect a_dir;
    ASSERT_TRUE(names->search_whole({dos::host::DirLevel{"", "A Dir"}}, dos::FA_DIREC, a_dir));
    EXPECT_EQ(a_dir.got, (Names{".=", "..="}));

    tree.remove("Gone");
    tree.remove("Swapped");
    tree.link("/", "Swapped");
    dos::host::clear_reasons();
    for (const char* name : {"Gone", "Swapped"}) {
        Collect sub;
        dos::host::DirPath dir = {dos::host::DirLevel{name, name}};
        EXPECT_FALSE(names->search_whole(dir, dos::FA_DIREC, sub)) << name;
        EXPECT_TRUE(sub.got.empty()) << name;
    }
    std::vector<dos::host::Reason> reasons = dos::host::take_reasons();
    ASSERT_EQ(reasons.size(), 1u) << reasons[0].where << ": " << reasons[0].why;
    EXPECT_EQ(reasons[0].where, tree.path("Swapped"));
    EXPECT_EQ(reasons[0].why, "cannot be searched: it was moved or replaced during the walk");
    EXPECT_EQ(dos::host::testing::read_ahead_helpers(drive), 0);
    sched_setaffinity(0, sizeof all, &all);
}

// An entry as "NAME size attribute", the attribute in hex.
std::string fields_of(const std::string& name, const dos::ffblk& rec)
{
    char hex[4];
    snprintf(hex, sizeof hex, "%x", rec.ff_attrib);
    return name + " " + std::to_string(rec.ff_fsize) + " " + hex;
}

struct Fields final : dos::host::HostNames::EntrySink {
    Names got;
    void entry(const dos::ffblk& rec, std::string_view host_name) override
    {
        got.push_back(fields_of(std::string(host_name), rec));
    }
};

TEST(Search, ABigDirectoryShowsEachEntryInNameOrderWithItsOwnFields)
{
    // More entries than a reading thread keeps room for between reads,
    // made out of name order, with a fifo and a dangling link among them,
    // which are not shown: each entry shown keeps its own size and
    // attribute in name order, in the DOS view and in the host view.
    constexpr int kFiles = 4000;
    TempTree tree;
    tree.dir("BIG");
    Names names, expected;
    for (int i = 0; i < kFiles; i++) {
        char name[16];
        snprintf(name, sizeof name, "F%04d.TXT", i);
        names.push_back(name);
        expected.push_back(names.back() + " " + std::to_string(i % 7) + (i % 3 ? " 20" : " 0"));
    }
    for (int k = 0; k < kFiles; k++) {
        size_t i = static_cast<size_t>(k) * 7919 % kFiles;
        tree.file("BIG/" + names[i], std::string(i % 7, 'x'));
        if (i % 3 == 0) {
            tree.dosattrib("BIG/" + names[i], "0x0");
        }
    }
    ASSERT_EQ(mkfifo(tree.path("BIG/F0100.FIF").c_str(), 0644), 0);
    tree.link("/nonexistent", "BIG/F0200.LNK");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());

    ASSERT_EQ(dos::chdir("BIG"), 0);
    Names dos_view;
    dos::ffblk rec;
    for (int more = dos::findfirst("*.*", &rec, 0); more == 0; more = dos::findnext(&rec)) {
        dos_view.push_back(fields_of(rec.ff_name, rec));
    }
    EXPECT_EQ(dos_view, expected);

    Fields host_view;
    dos::host::HostNames* names_on_host = dos::host::drive_slot(2)->drive->host_names();
    ASSERT_TRUE(names_on_host);
    ASSERT_TRUE(names_on_host->search_whole({dos::host::DirLevel{"BIG", "BIG"}}, 0, host_view));
    EXPECT_EQ(host_view.got, expected);
}

}  // namespace

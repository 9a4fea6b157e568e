// Device errors: a drive without its medium calls the hook from inside the
// failing service, and each answer is honoured.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "seams/dos_seams.h"
#include "tree_search.h"

namespace {

// Calls file services on a drive whose host directory is missing and checks both what they return
// and what the device-error hook was told. The hook is a plain function, so the tests steer it and
// read its record through the file-level variables here, and the fixture sets these back before
// each test. A service that finds the drive not ready calls the hook, which notes its first two
// arguments and then answers or leaves through hardretn. Ends of the run arrive as a thrown
// Exited, so a test can check the status and go on.
struct HookCall {
    int16_t errval, ax;
};

std::vector<HookCall> calls;
int16_t answer = dos::HARDERR_FAIL;
// When set, the hook leaves through hardretn, and the value in answer no longer matters.
bool use_hardretn = false;
std::string create_on_call;  // a host directory the hook makes before it answers

int16_t hook(int16_t errval, int16_t ax, int16_t, int16_t)
{
    calls.push_back({errval, ax});
    // The directory is made before the answer is given, so a Retry already finds it on its next
    // attempt.
    if (!create_on_call.empty()) {
        mkdir(create_on_call.c_str(), 0755);
    }
    if (use_hardretn) {
        dos::hardretn(-1);
    }
    return answer;
}

// Drive C is a real directory and the starting point; drive D is mapped to a path that nothing has
// created, which stands for a drive without its medium.
class NotReady : public ::testing::Test {
  protected:
    void SetUp() override
    {
        tree.dir("C");
        missing = tree.path("D");
        dos::testing::reset(("C=" + tree.path("C") + ";D=" + missing).c_str(),
                            tree.path("C").c_str());
        dos::harderr(hook);
        // These variables outlive a test, so a hook call or answer left by the one before would
        // otherwise upset the counts.
        calls.clear();
        answer = dos::HARDERR_FAIL;
        use_hardretn = false;
        create_on_call.clear();
    }
    TempTree tree;
    std::string missing;
};

// The low byte is the drive counted from A as 0, so 3 is D; the same flags for drive A give
// 0x3800. In the high byte 0x38 holds the three allowed answers, and its clear lowest bit means a
// read.
constexpr int16_t kDriveDInfo = 0x3803;  // read, fail/retry/ignore allowed, drive D

TEST_F(NotReady, AnswersOfTheHook)
{
    // The last column is the number of hook calls for one chdir. With Retry given every time, the
    // first failure and three repeats make 4 calls before the service gives up.
    struct Case {
        const char* what;
        int16_t answer;
        bool hardretn;
        size_t calls;
    } cases[] = {
        {"Fail", dos::HARDERR_FAIL, false, 1},
        {"Ignore fails too", dos::HARDERR_IGNORE, false, 1},
        {"Retry repeats, then fails", dos::HARDERR_RETRY, false, 4},
        {"hardretn abandons the call", dos::HARDERR_RETRY, true, 1},
    };
    for (const Case& c : cases) {
        calls.clear();
        answer = c.answer;
        use_hardretn = c.hardretn;
        EXPECT_EQ(dos::chdir("D:\\"), -1) << c.what;
        // This has to stop the test on a mismatch, since the next lines read calls[0], which an
        // empty record does not have.
        ASSERT_EQ(calls.size(), c.calls) << c.what;
        EXPECT_EQ(calls[0].errval, 2) << c.what;
        EXPECT_EQ(calls[0].ax, kDriveDInfo) << c.what;
    }
}

TEST_F(NotReady, EveryServiceOnTheDriveCallsTheHook)
{
    dos::ffblk rec;
    EXPECT_EQ(dos::findfirst("D:\\*.*", &rec, 0), -1);
    EXPECT_EQ(dos::fopen("D:\\CATALOG.LOG", "r"), nullptr);
    EXPECT_EQ(dos::open("D:CATALOG.LOG", dos::O_READ_ONLY), -1);
    // Drives count from A as 0 here, so 3 selects D, and the chdir below, which names no drive,
    // goes to D.
    dos::setdisk(3);
    EXPECT_EQ(dos::getdisk(), 3) << "selecting a drive reads nothing";
    EXPECT_EQ(dos::chdir("\\"), -1);
    // One call each from findfirst, fopen, open and chdir; setdisk and getdisk added none.
    EXPECT_EQ(calls.size(), 4u);
    char buf[80];
    EXPECT_STREQ(dos::getcwd(buf, sizeof buf), "D:\\") << "and neither does naming its directory";
    EXPECT_EQ(calls.size(), 4u);
}

TEST_F(NotReady, RetryAfterTheMediumIsBack)
{
    // The first attempt fails and calls the hook, which creates D and answers Retry; the second
    // attempt succeeds, so chdir gives 0 after a single call.
    answer = dos::HARDERR_RETRY;
    create_on_call = missing;
    EXPECT_EQ(dos::chdir("D:\\"), 0);
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(NotReady, AbortEndsTheRun)
{
    answer = dos::HARDERR_ABORT;
    try {
        dos::chdir("D:\\");
        FAIL() << "the run went on";
    } catch (const dos::testing::Exited& e) {
        EXPECT_EQ(e.status, 3);
    }
}

TEST_F(NotReady, HardretnOutsideTheHookEndsTheRun)
{
    testing::internal::CaptureStderr();
    try {
        // No service is under way here, so there is no call to abandon, and the run ends with
        // status 3 and a message on stderr.
        dos::hardretn(-1);
        FAIL() << "hardretn returned";
    } catch (const dos::testing::Exited& e) {
        EXPECT_EQ(e.status, 3);
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("hardretn"), std::string::npos);
}

TEST_F(NotReady, NoHookSimplyFails)
{
    dos::harderr(nullptr);
    EXPECT_EQ(dos::chdir("D:\\"), -1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(NotReady, MediumRemovedDuringTheRun)
{
    // The medium must be present for this chdir, so that D is in use before rmdir takes it away
    // and the search below is what notices.
    mkdir(missing.c_str(), 0755);
    ASSERT_EQ(dos::chdir("D:\\"), 0);
    dos::ffblk rec;
    rmdir(missing.c_str());
    EXPECT_EQ(dos::findfirst("D:*.*", &rec, 0x10), -1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].errval, 2);
    EXPECT_EQ(calls[0].ax, kDriveDInfo);
}

// The walk's searches of the current directory check the medium by their
// own look at it: gone, it is not ready whether the directory was searched
// before (its listing kept) or not, at the root or below it.
TEST_F(NotReady, MediumRemovedBetweenTheSearchesOfAWalk)
{
    struct Case {
        const char* what;
        const char* cwd;
        bool searched_before;
    } cases[] = {
        {"the root, first search", "D:\\", false},
        {"the root, after a search", "D:\\", true},
        {"a subdirectory, first search", "D:\\SUB", false},
        {"a subdirectory, after a search", "D:\\SUB", true},
    };
    for (const Case& c : cases) {
        // Each round builds D again, because the round before removed the whole directory.
        mkdir(missing.c_str(), 0755);
        mkdir((missing + "/SUB").c_str(), 0755);
        tree.file("D/SUB/A.TXT");
        ASSERT_EQ(dos::chdir(c.cwd), 0) << c.what;
        dos::ffblk rec;
        if (c.searched_before) {
            ASSERT_EQ(dos::findfirst("D:*.*", &rec, 0x10), 0) << c.what;
        }
        std::filesystem::remove_all(missing);
        // Cleared after the preparation, so that the single call expected below can only come from
        // the search that follows.
        calls.clear();
        EXPECT_EQ(dos::findfirst("D:*.*", &rec, 0), -1) << c.what;
        ASSERT_EQ(calls.size(), 1u) << c.what;
        EXPECT_EQ(calls[0].errval, 2) << c.what;
        EXPECT_EQ(calls[0].ax, kDriveDInfo) << c.what;
    }
}

TEST_F(NotReady, ImageWithoutFatVolumeIsUnknownMedia)
{
    // The drive is mapped to an image file here, and 512 bytes of the letter x hold no FAT volume.
    // The medium is there but cannot be understood, hence error 7 in place of 2.
    tree.file("floppy.img", std::string(512, 'x'));
    dos::testing::reset(("A=" + tree.path("floppy.img") + ";C=" + tree.path("C")).c_str(),
                        tree.path("C").c_str());
    dos::harderr(hook);
    EXPECT_EQ(dos::chdir("A:\\"), -1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].errval, 7);
    EXPECT_EQ(calls[0].ax, 0x3800);
}

TEST_F(NotReady, PermissionErrorIsNoDeviceError)
{
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every directory";
    }
    tree.dir("C/LOCKED");
    // Mode 0 makes the host refuse the listing although the drive itself is present, so the search
    // finds nothing and the hook stays silent.
    tree.chmod("C/LOCKED", 0);
    EXPECT_EQ(find_all("LOCKED\\*.*", 0).size(), 0u);
    EXPECT_TRUE(calls.empty());
    // The mode is given back so that the directory can be listed again once the test is over.
    tree.chmod("C/LOCKED", 0755);
}

}  // namespace

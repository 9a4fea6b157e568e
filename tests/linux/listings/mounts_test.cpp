// Mounts inside and under a host-directory drive: other mounts below its
// root, bind mounts of its own file system included, are not shown but
// named, and a
// root whose mount goes or is replaced under the walk is not ready. Each
// test mounts in a mount namespace of its own, so root only: skipped
// otherwise.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../dos_services/tree_search.h"
#include "platform/linux/report/reasons.h"
#include "seams/dos_seams.h"

namespace {

std::vector<int16_t> hook_codes;

int16_t hook(int16_t errval, int16_t, int16_t, int16_t)
{
    hook_codes.push_back(errval);
    return dos::HARDERR_FAIL;
}

class Mounts : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (geteuid() != 0 || unshare(CLONE_NEWNS) != 0 ||
            mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            GTEST_SKIP() << "needs root and a mount namespace of its own";
        }
        hook_codes.clear();
        dos::host::clear_reasons();
    }
    void mount_at(const std::string& source, const std::string& rel, unsigned long flags)
    {
        const char* type = flags & MS_BIND ? nullptr : "tmpfs";
        ASSERT_EQ(mount(source.c_str(), tree.path(rel).c_str(), type, flags, nullptr), 0) << rel;
    }
    TempTree tree;
};

TEST_F(Mounts, OtherMountsBelowTheRootAreNotShown)
{
    tree.dir("C");
    tree.dir("C/SUB");
    tree.file("C/SUB/A.TXT");
    tree.file("C/FILE.TXT");
    tree.dir("OUT");
    tree.file("OUT/SECRET.TXT");
    for (const char* point : {"C/BOUND", "C/SELF", "C/TMP"}) {
        tree.dir(point);
    }
    tree.file("C/BFILE.TXT");
    mount_at(tree.path("OUT"), "C/BOUND", MS_BIND);                 // an outside directory bound in
    mount_at(tree.path("C"), "C/SELF", MS_BIND);                    // the root bound into itself
    mount_at("none", "C/TMP", 0);                                   // another file system
    mount_at(tree.path("OUT/SECRET.TXT"), "C/BFILE.TXT", MS_BIND);  // a file bound in
    dos::testing::reset(("C=" + tree.path("C")).c_str(), tree.path("C").c_str());
    EXPECT_EQ(find_all("*.*", 0x10), (std::vector<std::string>{"FILE.TXT", "SUB"}));
    EXPECT_EQ(find_all("SUB\\*.*", 0x10), (std::vector<std::string>{".", "..", "A.TXT"}));
    EXPECT_EQ(find_all("SELF\\*.*", 0x10), std::vector<std::string>{});
    // Each is named, as one that passes something over.
    EXPECT_TRUE(dos::host::any_unsearched());
    std::vector<std::string> named;
    for (const dos::host::Reason& r : dos::host::take_reasons()) {
        named.push_back(r.where.substr(tree.path("C").size()) + ": " + r.why);
    }
    std::sort(named.begin(), named.end());
    const std::string why =
        "is a mount point (another file system, or another mount of the "
        "drive's own); nothing below it is listed";
    EXPECT_EQ(named, (std::vector<std::string>{"/BFILE.TXT: " + why, "/BOUND: " + why,
                                               "/SELF: " + why, "/TMP: " + why}));
}

// Past a few mount points, the rest are counted.
TEST_F(Mounts, ManyMountPointsAreCounted)
{
    tree.dir("C");
    for (int i = 0; i < 8; i++) {
        std::string point = "C/M" + std::to_string(i);
        tree.dir(point);
        mount_at("none", point, 0);
    }
    dos::testing::reset(("C=" + tree.path("C")).c_str(), tree.path("C").c_str());
    EXPECT_EQ(find_all("*.*", 0x10), std::vector<std::string>{});
    std::vector<dos::host::Reason> reasons = dos::host::take_reasons();
    ASSERT_EQ(reasons.size(), 6u);
    for (size_t i = 0; i < 5; i++) {
        EXPECT_EQ(reasons[i].where.rfind(tree.path("C/M"), 0), 0u) << reasons[i].where;
    }
    EXPECT_EQ(reasons[5].where, "");
    EXPECT_EQ(reasons[5].why,
              "3 more mount points below a drive's root, with nothing below them "
              "listed");
}

// The walk reads the drive, then its mount goes (lazily, so that what the
// walk holds open stays readable) or another is mounted over it: the next
// search, at the root or below it, finds the drive not ready and says why.
TEST_F(Mounts, RootWhoseMountGoesOrIsReplacedIsNotReady)
{
    struct Case {
        const char* what;
        bool replaced;
        const char* cwd;
    } cases[] = {
        {"unmounted, at the root", false, "D:\\"},
        {"unmounted, below the root", false, "D:\\SUB"},
        {"another mounted over it", true, "D:\\SUB"},
    };
    tree.dir("C");
    tree.dir("D");
    for (const Case& c : cases) {
        mount_at("none", "D", 0);
        tree.dir("D/SUB");
        tree.file("D/SUB/A.TXT");
        dos::testing::reset(("C=" + tree.path("C") + ";D=" + tree.path("D")).c_str(),
                            tree.path("C").c_str());
        dos::harderr(hook);
        hook_codes.clear();
        dos::host::clear_reasons();
        ASSERT_EQ(dos::chdir(c.cwd), 0) << c.what;
        dos::ffblk rec;
        ASSERT_EQ(dos::findfirst("D:*.*", &rec, 0x10), 0) << c.what;
        ASSERT_EQ(umount2(tree.path("D").c_str(), MNT_DETACH), 0) << c.what;
        if (c.replaced) {
            mount_at("none", "D", 0);
            tree.dir("D/SUB");
        }
        usleep(100 * 1000);  // a pause, as for a key
        EXPECT_EQ(dos::findfirst("D:*.*", &rec, 0), -1) << c.what;
        EXPECT_EQ(hook_codes, std::vector<int16_t>{2}) << c.what;
        bool told = false;
        for (const dos::host::Reason& r : dos::host::take_reasons()) {
            told = told || (r.where == tree.path("D") &&
                            r.why.find("unmounted or replaced") != std::string::npos);
        }
        EXPECT_TRUE(told) << c.what;
        if (c.replaced) {
            umount2(tree.path("D").c_str(), MNT_DETACH);
        }
    }
}

}  // namespace

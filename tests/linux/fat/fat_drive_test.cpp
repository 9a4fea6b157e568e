// A drive letter mapped to a FAT image, through the DOS services: the
// tree as find first / find next and chdir walk it, the catalog's date
// from its entry, and device errors at the hook.
#include <gtest/gtest.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "image_fixture.h"
#include "platform/dos.h"
#include "seams/dos_seams.h"

using namespace fat_test;

namespace {

constexpr int16_t kDriveD = 3;

// Maps C to a host directory (the starting drive) and D to the image.
void map_drives(const TempDir& tmp, const std::string& image_entry)
{
    std::string c = tmp.file("c");
    mkdir(c.c_str(), 0755);
    dos::testing::reset(("C=" + c + ";D=" + image_entry).c_str(), c.c_str());
}

std::string image_entry(const Image& img)
{
    return img.partition ? img.file + "@" + std::to_string(img.partition) : img.file;
}

std::string cwd()
{
    char buf[80] = "unchanged";
    return dos::getcwd(buf, sizeof buf) ? buf : "(failed)";
}

// Walks the current drive from its current directory as DOS lets a
// program walk it: every entry of each directory, then into each
// subdirectory by its bare name and back by "..".
void walk(const std::string& path, Listing* out)
{
    ASSERT_EQ(cwd(), "D:\\" + path);
    std::string key = "::/" + path;  // as mdir names it
    for (char& c : key)
        c = c == '\\' ? '/' : c;
    std::vector<Listed>& here = (*out)[key];
    std::vector<std::string> subdirs;
    dos::ffblk rec;
    for (int16_t done =
             dos::findfirst("*.*", &rec, dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_DIREC);
         done == 0; done = dos::findnext(&rec)) {
        bool is_dir = rec.ff_attrib & dos::FA_DIREC;
        here.push_back(Listed{rec.ff_name, is_dir, is_dir ? 0 : rec.ff_fsize, rec.ff_attrib});
        if (is_dir && rec.ff_name[0] != '.')
            subdirs.push_back(rec.ff_name);
    }
    for (const std::string& sub : subdirs) {
        ASSERT_EQ(dos::chdir(sub.c_str()), 0) << sub;
        walk(path.empty() ? sub : path + "\\" + sub, out);
        ASSERT_EQ(dos::chdir(".."), 0);
    }
}

class FatDrive : public ::testing::TestWithParam<TypeRow> {};

TEST_P(FatDrive, WalkSeesWhatMtoolsReports)
{
    TempDir tmp;
    Image img = make_image(tmp, GetParam());
    fill_tree(tmp, img);
    map_drives(tmp, image_entry(img));

    dos::setdisk(kDriveD);
    ASSERT_EQ(dos::getdisk(), kDriveD);
    ASSERT_EQ(dos::chdir("\\"), 0);
    Listing ours;
    walk("", &ours);
    EXPECT_EQ(ours, mdir_tree(img.mtools));
    expect_attributes_as_mattrib(ours, img.mtools);
}

// The catalog of a backup can live on the image: the search finds it, it
// opens as a stream and a handle, and its date is the entry's.
TEST_P(FatDrive, CatalogDateComesFromItsEntry)
{
    TempDir tmp;
    Image img = make_image(tmp, GetParam());
    mtools(img, "mmd ::/PCBACKUP");
    put(tmp, img, "/PCBACKUP/PCBACKUP.LOG", "catalog", "1993-08-15 14:30:42");
    map_drives(tmp, image_entry(img));

    dos::ffblk rec;
    ASSERT_EQ(dos::findfirst("D:\\PCBACKUP\\*.LOG", &rec, 0), 0);
    EXPECT_STREQ(rec.ff_name, "PCBACKUP.LOG");
    EXPECT_EQ(rec.ff_fdate, dos_date(1993, 8, 15));
    EXPECT_EQ(rec.ff_ftime, dos_time(14, 30, 42));
    EXPECT_NE(dos::fopen("D:\\PCBACKUP\\PCBACKUP.LOG", "r"), nullptr);
    int16_t handle = dos::open("d:\\pcbackup\\pcbackup.log", dos::O_READ_ONLY);
    ASSERT_GE(handle, 0);
    dos::ftime t;
    ASSERT_EQ(dos::getftime(handle, &t), 0);
    EXPECT_EQ(t.ft_year + 1980u, 1993u);
    EXPECT_EQ(t.ft_month, 8u);
    EXPECT_EQ(t.ft_day, 15u);
    EXPECT_EQ(t.ft_hour, 14u);
    EXPECT_EQ(t.ft_min, 30u);
    EXPECT_EQ(t.ft_tsec, 21u);
    // A directory is no file to open.
    EXPECT_EQ(dos::open("D:\\PCBACKUP", dos::O_READ_ONLY), -1);
}

INSTANTIATE_TEST_SUITE_P(Types, FatDrive, ::testing::ValuesIn(kTypeRows),
                         [](const auto& info) { return std::string(info.param.name); });

// Each drive keeps its current directory inside the image; the walk's
// moves (a bare name down, ".." up) work as on a DOS disk.
TEST(FatDriveDirs, CurrentDirectoryLivesInTheImage)
{
    TempDir tmp;
    Image img = make_image(tmp, kTypeRows[1]);
    fill_tree(tmp, img);
    map_drives(tmp, img.file);

    ASSERT_EQ(dos::chdir("D:\\SUB\\DEEP"), 0);
    char dir[80];
    ASSERT_EQ(dos::getcurdir(kDriveD + 1, dir), 0);
    EXPECT_STREQ(dir, "SUB\\DEEP");
    EXPECT_NE(dos::getdisk(), kDriveD);  // chdir leaves the current drive alone
    dos::setdisk(kDriveD);
    EXPECT_EQ(cwd(), "D:\\SUB\\DEEP");
    ASSERT_EQ(dos::chdir(".."), 0);
    EXPECT_EQ(cwd(), "D:\\SUB");
    EXPECT_EQ(dos::chdir("G.DAT"), -1);  // a file, hidden at that
    EXPECT_EQ(dos::chdir("NOWHERE"), -1);
    EXPECT_EQ(cwd(), "D:\\SUB");
    ASSERT_EQ(dos::chdir("\\HIDDIR"), 0);  // hidden directories can be entered
    ASSERT_EQ(dos::chdir("\\"), 0);
    EXPECT_EQ(dos::chdir(".."), -1);  // the root has no parent
    EXPECT_EQ(dos::getcurdir(kDriveD + 1, dir), 0);
    EXPECT_STREQ(dir, "");
}

// Names of the directory's entries, as findfirst and findnext give them
// with every kind of entry asked for.
std::vector<std::string> names_in(const char* pattern)
{
    std::vector<std::string> names;
    dos::ffblk rec;
    for (int16_t done =
             dos::findfirst(pattern, &rec, dos::FA_HIDDEN | dos::FA_SYSTEM | dos::FA_DIREC);
         done == 0; done = dos::findnext(&rec))
        names.push_back(rec.ff_name);
    return names;
}

class FatDriveDamage : public ::testing::TestWithParam<TypeRow> {};

// A damaged directory's entries are shown as DOS shows them, but none
// whose raw name DOS could not have stored, and a directory entry that
// leads back into the path, or that is not the one link to its directory,
// cannot be entered.
TEST_P(FatDriveDamage, NoPathNamesAndNoWayBackIntoThePath)
{
    TempDir tmp;
    Image img = make_image(tmp, GetParam());
    fill_damaged_tree(tmp, img);
    map_drives(tmp, img.file);

    std::vector<std::string> root = names_in("D:\\*.*");
    EXPECT_EQ(root, (std::vector<std::string>{"DIRA", "ROOT.TXT", "ALIAS", "STRAY"}));
    EXPECT_EQ(names_in("D:\\DIRA\\*.*"),
              (std::vector<std::string>{".", "..", "DIRB", "INA.TXT", "SELF"}));
    EXPECT_EQ(names_in("D:\\DIRA\\DIRB\\*.*"),
              (std::vector<std::string>{".", "..", "INB.TXT", "UP", "TOP"}));
    for (const char* path : {"D:\\DIRA\\SELF", "D:\\DIRA\\DIRB\\UP", "D:\\DIRA\\DIRB\\TOP",
                             "D:\\ALIAS", "D:\\STRAY", "D:\\DIRA\\SELF\\DIRB", "D:\\C:F"})
        EXPECT_EQ(dos::chdir(path), -1) << path;
    EXPECT_EQ(dos::chdir("D:\\DIRA\\DIRB"), 0);
    char dir[80];
    ASSERT_EQ(dos::getcurdir(kDriveD + 1, dir), 0);
    EXPECT_STREQ(dir, "DIRA\\DIRB");
}

INSTANTIATE_TEST_SUITE_P(Types, FatDriveDamage, ::testing::Values(kTypeRows[1], kTypeRows[2]),
                         [](const auto& info) { return std::string(info.param.name); });

struct HookCall {
    int16_t errval;
    int16_t ax;
};
std::vector<HookCall> calls;

int16_t failing_hook(int16_t errval, int16_t ax, int16_t, int16_t)
{
    calls.push_back({errval, ax});
    return dos::HARDERR_FAIL;
}

struct ErrorRow {
    const char* name;
    int16_t errval;
    int area;  // bits 1-2 of the information word's high byte
};

void PrintTo(const ErrorRow& row, std::ostream* os)
{
    *os << row.name;
}

class FatDriveErrors : public ::testing::TestWithParam<ErrorRow> {};

// Each fault is one call of the hook with its code, the drive in the low
// byte, and the call that met it fails.
TEST_P(FatDriveErrors, ReachTheHookAndFailTheCall)
{
    TempDir tmp;
    std::string img = tmp.file("d.img");
    ASSERT_EQ(run("mkfs.fat -C -F 16 -s 1 " + sh_quote(img) + " 8192 2>/dev/null"), 0);
    ASSERT_EQ(run("mmd -i " + sh_quote(img) + " ::/SUB"), 0);
    std::string name = GetParam().name;
    if (name == "MissingImageIsNotReady") {
        img = tmp.file("missing.img");
    } else if (name == "InvalidBootSectorIsUnknownMedia") {
        patch(img, 11, {0, 0});
    } else if (name == "UnreadableImageIsReadFault") {
        img = "/proc/self/mem";  // address 0 of the process: an I/O error
    } else if (name == "TruncatedImageIsSectorNotFound") {
        // Cut before SUB's cluster, which follows the root directory.
        int64_t at = find_bytes(img, "SUB        ");
        ASSERT_GT(at, 0);
        ASSERT_EQ(run("truncate -s " + std::to_string(at + 32 * 512) + " " + sh_quote(img)), 0);
    }
    map_drives(tmp, img);
    dos::harderr(failing_hook);
    calls.clear();

    dos::ffblk rec;
    EXPECT_EQ(dos::findfirst("D:\\SUB\\*.*", &rec, 0x16), -1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].errval, GetParam().errval);
    EXPECT_EQ(calls[0].ax & 0xFF, kDriveD);
    EXPECT_EQ((calls[0].ax >> 9) & 3, GetParam().area);
}

struct CutRow {
    const char* name;
    const char* mkfs_options;
    const char* kib;
    uint64_t cut_bytes;  // the image's size after the cut
    int area;            // where the first read past the end lies
};

void PrintTo(const CutRow& row, std::ostream* os)
{
    *os << row.name;
}

class FatDriveCut : public ::testing::TestWithParam<CutRow> {};

// An image cut short after its boot sector is no empty disk: the change to
// its root meets "sector not found" where the FAT or the root should be,
// and so does every later service on the drive.
TEST_P(FatDriveCut, ImageCutAfterItsBootSectorIsSectorNotFound)
{
    TempDir tmp;
    std::string img = tmp.file("cut.img");
    ASSERT_EQ(run(std::string("mkfs.fat -C ") + GetParam().mkfs_options + " " + sh_quote(img) +
                  " " + GetParam().kib + " 2>/dev/null"),
              0);
    ASSERT_EQ(run("truncate -s " + std::to_string(GetParam().cut_bytes) + " " + sh_quote(img)), 0);
    map_drives(tmp, img);
    dos::harderr(failing_hook);
    calls.clear();

    EXPECT_EQ(dos::chdir("D:\\"), -1);
    dos::ffblk rec;
    EXPECT_EQ(dos::findfirst("D:\\*.*", &rec, 0x16), -1);
    ASSERT_EQ(calls.size(), 2u);
    for (const HookCall& c : calls) {
        EXPECT_EQ(c.errval, 8);
        EXPECT_EQ(c.ax & 0xFF, kDriveD);
        EXPECT_EQ((c.ax >> 9) & 3, GetParam().area);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, FatDriveCut,
                         ::testing::ValuesIn(std::vector<CutRow>{
                             {"Fat16At1KibHasNoRoot", "-F 16 -s 1", "8192", 1024, 2},
                             {"Fat16At40KibHasNoRoot", "-F 16 -s 1", "8192", 40 * 1024, 2},
                             {"Fat32At600KibHasNoRoot", "-F 32 -s 1", "65536", 600 * 1024, 2},
                             {"Fat32At8KibHasNoFat", "-F 32 -s 1", "65536", 8 * 1024, 1},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Rows, FatDriveErrors,
                         ::testing::ValuesIn(std::vector<ErrorRow>{
                             {"MissingImageIsNotReady", 2, 0},
                             {"InvalidBootSectorIsUnknownMedia", 7, 0},
                             {"UnreadableImageIsReadFault", 11, 0},
                             {"TruncatedImageIsSectorNotFound", 8, 3},
                         }),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

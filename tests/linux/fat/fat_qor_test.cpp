// The whole program on a drive mapped to a FAT image: `qor /D` lists what
// DOS would list, the full check takes the catalog's date from the image,
// and missing or damaged images end as DOS would end them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crafted_fat32.h"
#include "image_fixture.h"

using namespace fat_test;

namespace {

struct QorRun {
    int status;
    std::string out;
    std::string err;  // run_walk: standard error, the run's reasons
};

// Runs the program from a host directory C with D mapped to the image,
// with plenty of keys for its pauses (after `first_keys`), QOR_SINCE as
// `since` gives it (empty: unset), through the command `runner` when one
// is given; its transcript is the output.
QorRun run_qor(const TempDir& tmp, const std::string& d_spec, const std::string& args,
               const std::string& since = "", const std::string& first_keys = "",
               const std::string& runner = "")
{
    std::string c = tmp.file("c");
    std::string keys = tmp.file("keys");
    std::ofstream(keys) << first_keys + std::string(200, 'x');
    QorRun r{0, "", ""};
    r.status = run("mkdir -p " + sh_quote(c) + " && cd " + sh_quote(c) +
                       " && ASAN_OPTIONS=detect_leaks=0 QOR_SINCE=" + sh_quote(since) +
                       " QOR_DRIVES=" + sh_quote("C=" + c + ";D=" + d_spec) + " " + runner + " " +
                       sh_quote(QOR_BINARY) + " " + args + " < " + sh_quote(keys),
                   &r.out);
    return r;
}

// Runs the whole walk of `qor /A` over an image that could make it hang:
// A is the image, C a host directory, every pause is answered by `yes`,
// and a run that outlasts the timeout is killed (status 124).
QorRun run_walk(const TempDir& tmp, const std::string& image)
{
    std::string c = tmp.file("c");
    std::string err = tmp.file("stderr");
    QorRun r{0, "", ""};
    r.status = run("mkdir -p " + sh_quote(c) + " && cd " + sh_quote(c) +
                       " && yes | ASAN_OPTIONS=detect_leaks=0 QOR_DRIVES=" +
                       sh_quote("C=" + c + ";A=" + image) + " timeout 120 " + sh_quote(QOR_BINARY) +
                       " /A 2>" + sh_quote(err),
                   &r.out);
    r.err = qortest::read_file(err);
    return r;
}

// The lines of a run's reasons that end with `why`.
std::vector<std::string> reasons(const std::string& err, const std::string& why)
{
    std::vector<std::string> lines;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.size() >= why.size() &&
            line.compare(line.size() - why.size(), why.size(), why) == 0)
            lines.push_back(line);
    return lines;
}

// The listed paths: the transcript's lines that begin with the drive.
std::vector<std::string> listed(const std::string& out, char drive = 'D')
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(std::string(1, drive) + ":\\", 0) == 0)
            lines.push_back(line);
    return lines;
}

// What DOS's walk gives, from mtools' view of the image: depth first,
// subdirectories before a directory's own files, both in entry order;
// only directories whose attribute byte is exactly 10h are entered, and
// only files with the archive bit and neither hidden nor system are
// listed, each as the directory's path, a backslash and the name.
void expected(const Listing& tree, const std::string& mtools_image, const std::string& key,
              const std::string& dos_dir, std::vector<std::string>* out)
{
    const std::string prefix = key == "::/" ? key : key + "/";
    const std::string dos_prefix = key == "::/" ? dos_dir : dos_dir + "\\";
    for (const Listed& e : tree.at(key))
        if (e.is_dir && e.name[0] != '.' && mattrib_letters(mtools_image, prefix + e.name) == "D")
            expected(tree, mtools_image, prefix + e.name, dos_prefix + e.name, out);
    for (const Listed& e : tree.at(key)) {
        if (e.is_dir)
            continue;
        std::string attr = mattrib_letters(mtools_image, prefix + e.name);
        if (attr.find('A') != std::string::npos && attr.find_first_of("HS") == std::string::npos)
            out->push_back(dos_dir + "\\" + e.name);
    }
}

class FatQor : public ::testing::TestWithParam<TypeRow> {};

TEST_P(FatQor, QuickCheckListsWhatDosWould)
{
    TempDir tmp;
    Image img = make_image(tmp, GetParam());
    fill_tree(tmp, img);
    std::string entry = img.partition ? img.file + "@" + std::to_string(img.partition) : img.file;

    QorRun r = run_qor(tmp, entry, "/D");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> want;
    // The root's files print after "D:\", so with two backslashes.
    expected(mdir_tree(img.mtools), img.mtools, "::/", "D:\\", &want);
    EXPECT_EQ(listed(r.out), want);
    EXPECT_GT(want.size(), 40u);  // the big directory's files are there

    // An image carries real attributes: a backup stamp newer than all its
    // files changes nothing.
    std::ofstream(tmp.file("stamp")) << "";
    r = run_qor(tmp, entry, "/D", tmp.file("stamp"));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(listed(r.out), want) << "with QOR_SINCE";
}

INSTANTIATE_TEST_SUITE_P(Types, FatQor, ::testing::ValuesIn(kTypeRows),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FatQorRun, FullCheckTakesTheCatalogDateFromTheImage)
{
    TempDir tmp;
    Image img = make_image(tmp, kTypeRows[0]);
    mtools(img, "mmd ::/PCBACKUP");
    put(tmp, img, "/PCBACKUP/PCBACKUP.LOG", "catalog", "1993-08-15 14:30:42");

    QorRun r = run_qor(tmp, img.file, "'D:\\PCBACKUP\\PCBACKUP.LOG' Friday 7 D");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" Your Hard Disk was last backed up on 8/15/1993\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(listed(r.out), std::vector<std::string>{"D:\\PCBACKUP\\PCBACKUP.LOG"});
}

// No image is a drive without its medium: the catalog search meets "not
// ready", the no-catalog outcome follows, and its follow-up, which clears
// the recorded error, takes the drive and finds nothing on it: its walk
// meets "not ready" again, which ends the run with status 3.
TEST(FatQorRun, MissingImageIsADriveWithoutMedium)
{
    TempDir tmp;
    QorRun r = run_qor(tmp, tmp.file("missing.img"), "'D:\\CAT.LOG' Friday 7 D");
    ASSERT_EQ(r.status, 3) << r.out;
    EXPECT_NE(r.out.find("No Current Back-Up Catalog Exists"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("The following files have changed since the last backup"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("is not valid on this system"), std::string::npos) << r.out;
    EXPECT_TRUE(listed(r.out).empty()) << r.out;
}

// A directory whose chain loops is a directory that cannot be searched:
// nothing of it is listed, everything else is, and the run ends with the
// status of a walk that passed something over.
TEST(FatQorRun, LoopingDirectoryIsPassedOver)
{
    TempDir tmp;
    Image img = make_image(tmp, kTypeRows[1]);
    fill_tree(tmp, img);
    std::vector<std::string> want;
    expected(mdir_tree(img.mtools), img.mtools, "::/", "D:\\", &want);
    std::erase_if(want, [](const std::string& p) { return p.rfind("D:\\MANY\\", 0) == 0; });

    // MANY's first cluster, from its entry; on FAT16 its FAT entry is a
    // word at 2 x cluster in the FAT after the reserved sectors.
    int64_t at = find_bytes(img.file, "MANY       ");
    ASSERT_GT(at, 0);
    std::vector<uint8_t> e = read_bytes(img.file, static_cast<uint64_t>(at) + 26, 2);
    uint32_t first = e[0] | e[1] << 8;
    std::vector<uint8_t> boot = read_bytes(img.file, 14, 2);
    uint64_t fat = uint64_t{static_cast<uint32_t>(boot[0] | boot[1] << 8)} * 512;
    std::vector<uint8_t> next = read_bytes(img.file, fat + 2 * first, 2);
    uint32_t second = next[0] | next[1] << 8;
    ASSERT_GT(second, first);  // a chain of more than one cluster
    patch(img.file, fat + 2 * second,
          {static_cast<uint8_t>(first), static_cast<uint8_t>(first >> 8)});

    QorRun r = run_qor(tmp, img.file, "/D");
    ASSERT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(listed(r.out), want);
}

time_t access_time(const std::string& file)
{
    struct stat st;
    return stat(file.c_str(), &st) == 0 ? st.st_atime : -1;
}

// A check reads its owner's image without moving the image's access time
// (the kernel lets the owner open it with O_NOATIME).
TEST(FatQorRun, CheckLeavesTheAccessTimeOfItsImageAlone)
{
    TempDir tmp;
    Image img = make_image(tmp, kTypeRows[0]);
    put(tmp, img, "/A.TXT", "a");
    std::string age = "touch -a -d '2000-01-01 00:00:00' " + sh_quote(img.file);
    ASSERT_EQ(run(age), 0);
    time_t old = access_time(img.file);
    ASSERT_EQ(run("cat " + sh_quote(img.file) + " >/dev/null"), 0);
    if (access_time(img.file) == old)
        GTEST_SKIP() << "this file system does not move access times on reads";
    ASSERT_EQ(run(age), 0);

    QorRun r = run_qor(tmp, img.file, "/D");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(listed(r.out), std::vector<std::string>{"D:\\\\A.TXT"});
    EXPECT_EQ(access_time(img.file), old);
}

// Another user's image: the kernel refuses that user O_NOATIME, and the
// image opens without it.
TEST(FatQorRun, ImageOfAnotherUserOpensAllTheSame)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "runs the check as another user, which needs root";
    TempDir tmp;
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
    Image img = make_image(tmp, kTypeRows[0]);
    put(tmp, img, "/A.TXT", "a");
    ASSERT_EQ(chmod(img.file.c_str(), 0644), 0);

    QorRun r =
        run_qor(tmp, img.file, "/D", "", "", "setpriv --reuid=65534 --regid=65534 --clear-groups");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(listed(r.out), std::vector<std::string>{"D:\\\\A.TXT"});
}

struct UnreadableRow {
    const char* name;
    // Makes the image in the directory; gives the path that D maps.
    std::string (*make)(const TempDir& tmp);
};

void PrintTo(const UnreadableRow& row, std::ostream* os)
{
    *os << row.name;
}

std::string cut_image(const TempDir& tmp, const char* mkfs, const char* kib, const char* size)
{
    std::string file = tmp.file("d.img");
    EXPECT_EQ(run(std::string("mkfs.fat -C ") + mkfs + " " + sh_quote(file) + " " + kib +
                  " 2>/dev/null && truncate -s " + size + " " + sh_quote(file)),
              0);
    return file;
}

class FatQorUnreadable : public ::testing::TestWithParam<UnreadableRow> {};

// What the README promises of an image that cannot be read: the drive
// check meets the device error (not ready, unknown medium, sector not
// found, read fault), reports the drive as not valid and asks for
// another; C, typed then, is listed.
TEST_P(FatQorUnreadable, DriveCheckAsksForAnotherDrive)
{
    TempDir tmp;
    std::string image = GetParam().make(tmp);
    ASSERT_EQ(run("mkdir -p " + sh_quote(tmp.file("c")) + " && echo host > " +
                  sh_quote(tmp.file("c/HOST.TXT"))),
              0);

    QorRun r = run_qor(tmp, image, "/D", "", "C");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(" Drive D is not valid on this system\n Enter a valid drive letter: C"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(listed(r.out, 'C'), std::vector<std::string>{"C:\\\\HOST.TXT"}) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FatQorUnreadable,
    ::testing::ValuesIn(std::vector<UnreadableRow>{
        {"MissingImageIsNotReady", [](const TempDir& tmp) { return tmp.file("missing.img"); }},
        // Reading a process's own memory at address 0 is an I/O error.
        {"UnreadableImageIsReadFault",
         [](const TempDir&) { return std::string("/proc/self/mem"); }},
        {"ZeroedImageIsUnknownMedia",
         [](const TempDir& tmp) {
             std::string file = tmp.file("zero.img");
             EXPECT_EQ(run("truncate -s 1440K " + sh_quote(file)), 0);
             return file;
         }},
        {"Fat16CutAt1KibIsSectorNotFound",
         [](const TempDir& tmp) { return cut_image(tmp, "-F 16 -s 1", "8192", "1K"); }},
        {"Fat16CutAt40KibIsSectorNotFound",
         [](const TempDir& tmp) { return cut_image(tmp, "-F 16 -s 1", "8192", "40K"); }},
        {"Fat32CutAt600KibIsSectorNotFound",
         [](const TempDir& tmp) { return cut_image(tmp, "-F 32 -s 1", "65536", "600K"); }},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Directories whose chains loop behind a FAT that claims 268 million
// clusters: each chain check stops within a few thousand links, so twenty
// damaged directories cost no more than healthy ones. The looping
// directories list nothing; the rest of the tree lists as ever.
TEST(FatQorRun, LoopingChainsBehindAHugeFatCostLittle)
{
    TempDir tmp;
    std::string file = tmp.file("sparse.img");
    ASSERT_TRUE(crafted_looping_directories().write(file));

    QorRun r = run_walk(tmp, file);
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(listed(r.out, 'A'), (std::vector<std::string>{"A:\\GOOD\\IN.TXT", "A:\\\\KEEP.TXT"}))
        << r.out;
    // Each looping directory is named once on standard error.
    std::vector<std::string> unsearched =
        reasons(r.err, ": cannot be searched: its chain of clusters is damaged");
    ASSERT_EQ(unsearched.size(), 20u) << r.err;
    EXPECT_NE(unsearched[0].find("sparse.img:\\LOOP00"), std::string::npos) << r.err;
}

// What the walk lists of crafted_shared_directories below A<level>:
// subdirectories first, each directory's file last.
void shared_listing(int level, const std::string& dir, std::vector<std::string>* out)
{
    std::string next = std::to_string(level + 1);
    if (level < 14) {
        shared_listing(level + 1, dir + "\\A" + next, out);
        out->push_back(dir + "\\B" + next + "\\FB" + next + ".TXT");
    }
    out->push_back(dir + "\\FA" + std::to_string(level) + ".TXT");
}

// Directories linked from several entries and several parents are entered
// once each, by the entry that comes first in the parent their ".." names:
// the walk lists every file once, where it lies, instead of 3^13 times.
// The entries whose ".." names another parent are named on standard
// error, and the run ends with the status of a walk that passed
// something over.
TEST(FatQorRun, DirectoriesLinkedMoreThanOnceAreEnteredOnce)
{
    TempDir tmp;
    std::string file = tmp.file("shared.img");
    ASSERT_TRUE(crafted_shared_directories().write(file));

    QorRun r = run_walk(tmp, file);
    ASSERT_EQ(r.status, 1) << r.err;
    std::vector<std::string> want;
    shared_listing(1, "A:\\A1", &want);
    want.push_back("A:\\B1\\FB1.TXT");
    EXPECT_EQ(listed(r.out, 'A'), want) << r.out.substr(0, 4000);
}

class FatQorDamage : public ::testing::TestWithParam<TypeRow> {};

// Entries that lead back into the path, second links to a directory and
// names that read as paths are not entered: the walk lists each file once,
// under its own directory, and ends. What may hide files is named on
// standard error, and the screens and --list end with the status of a
// walk that passed something over.
TEST_P(FatQorDamage, CyclesAndPathNamesAreNotEntered)
{
    TempDir tmp;
    Image img = make_image(tmp, GetParam());
    fill_damaged_tree(tmp, img);

    QorRun r = run_walk(tmp, img.file);
    ASSERT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(listed(r.out, 'A'), (std::vector<std::string>{"A:\\DIRA\\DIRB\\INB.TXT",
                                                            "A:\\DIRA\\INA.TXT", "A:\\\\ROOT.TXT"}))
        << r.out;
    // Entries that may hide a directory's files are named on standard
    // error: STRAY (whose ".." names DIRA) and TOP (naming the root). A
    // second link to a directory (ALIAS; SELF and UP, which "." and ".."
    // already link) hides nothing.
    std::vector<std::string> damaged =
        reasons(r.err, ": cannot be entered: the image's entries for it are damaged");
    ASSERT_EQ(damaged.size(), 2u) << r.err;
    EXPECT_NE(damaged[0].find("disk.img:\\DIRA\\DIRB\\TOP'"), std::string::npos) << r.err;
    EXPECT_NE(damaged[1].find("disk.img:\\STRAY'"), std::string::npos) << r.err;
    // So is every entry that is not shown: the changed file C:F, the
    // second DIRA and the lower-case dira (both linking DIRB), and each
    // name that reads as a path, a control byte's quoted.
    const std::string file =
        ": an entry passed over: its name holds bytes that no DOS name may hold";
    const std::string dir = ": a directory entry passed over with everything below it: ";
    EXPECT_EQ(reasons(r.err, file).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("disk.img:\\C:F'" + file), std::string::npos) << r.err;
    EXPECT_NE(
        r.err.find("disk.img:\\DIRA'" + dir + "an earlier entry of its directory has its name"),
        std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("disk.img:\\dira'" + dir + "its name is stored in a form"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("disk.img:\\X'$'\\001'" + dir + "its name holds bytes"), std::string::npos)
        << r.err;
    EXPECT_EQ(reasons(r.err, dir + "its name holds bytes that no DOS name may hold").size(),
              kPathLikeNames.size())
        << r.err;

    QorRun list = run_qor(tmp, img.file, "--list D");
    EXPECT_EQ(list.status, 1) << list.out;
}

// An entry passed over in a directory below the root, after the walk has
// been down into a subdirectory of it, is named where it lies.
TEST(FatQorRun, EntryPassedOverIsNamedInItsDirectory)
{
    TempDir tmp;
    Image img = make_image(tmp, kTypeRows[1]);
    mtools(img, "mmd ::/SUB ::/SUB/INNER");
    put(tmp, img, "/SUB/INNER/IN.TXT", "in");
    put(tmp, img, "/SUB/BAD", "placeholder");
    rewrite_entry(img.file, "BAD        ", "B\001D.TXT", 0x20, 0);

    QorRun r = run_walk(tmp, img.file);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(listed(r.out, 'A'), std::vector<std::string>{"A:\\SUB\\INNER\\IN.TXT"}) << r.out;
    EXPECT_NE(r.err.find("disk.img:\\SUB\\B'$'\\001''D.TXT': an entry passed over: its name holds "
                         "bytes that no DOS name may hold"),
              std::string::npos)
        << r.err;
}

INSTANTIATE_TEST_SUITE_P(Types, FatQorDamage, ::testing::Values(kTypeRows[1], kTypeRows[2]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A floppy whose directory BIG spans several clusters (60 empty files
// F10.TXT to F69.TXT) and holds SUB\IN.TXT, made last; TOP.TXT in the root.
std::string floppy_with_a_big_directory(const TempDir& tmp)
{
    std::string img = tmp.file("cut.img");
    std::string files = tmp.file("files");
    EXPECT_EQ(
        run("mkfs.fat -C " + sh_quote(img) + " 1440 && mkdir " + sh_quote(files) + " && cd " +
            sh_quote(files) + " && for i in $(seq 10 69); do : >F$i.TXT; done" + " && mmd -i " +
            sh_quote(img) + " ::/BIG && mcopy -i " + sh_quote(img) + " F* ::/BIG/ && mmd -i " +
            sh_quote(img) + " ::/BIG/SUB && echo in >IN.TXT" + " && mcopy -i " + sh_quote(img) +
            " IN.TXT ::/BIG/SUB/ && mcopy -i " + sh_quote(img) + " F10.TXT ::/TOP.TXT"),
        0);
    return img;
}

// Cuts the image where cluster `cluster` begins: the data area follows the
// reserved sectors, the FATs and the root.
void cut_at_cluster(const std::string& img, uint32_t cluster)
{
    std::vector<uint8_t> b = read_bytes(img, 11, 14);
    uint32_t sector = b[0] | b[1] << 8;
    uint32_t data =
        (b[3] | b[4] << 8) + b[5] * (b[11] | b[12] << 8) + (b[6] | b[7] << 8) * 32 / sector;
    EXPECT_EQ(
        run("truncate -s " + std::to_string((data + cluster - 2) * sector) + " " + sh_quote(img)),
        0);
}

struct CutRow {
    const char* name;
    const char* dir;    // the 11-byte name of the directory whose cluster is cut
    uint32_t past;      // the cut lies this many clusters past its first
    const char* why;    // the reason named on standard error
    size_t big_listed;  // the files of BIG that are listed
};

void PrintTo(const CutRow& row, std::ostream* os)
{
    *os << row.name;
}

class FatQorCut : public ::testing::TestWithParam<CutRow> {};

// A device error in the middle of the walk: the screens list what could
// be read, as DOS's walk does, and after the last one the directory is
// named on standard error and the run ends with status 3; --list says the
// same. The drive check's device errors end 0 (FatQorUnreadable).
TEST_P(FatQorCut, DeviceErrorInTheWalkIsNamedAfterTheScreens)
{
    const CutRow& row = GetParam();
    TempDir tmp;
    std::string img = floppy_with_a_big_directory(tmp);
    cut_at_cluster(img, entry_cluster(img, row.dir) + row.past);
    const std::string why = std::string("cut.img:\\BIG': ") + row.why;

    QorRun r = run_walk(tmp, img);
    EXPECT_EQ(r.status, 3) << r.err;
    std::vector<std::string> lines = listed(r.out, 'A');
    ASSERT_EQ(lines.size(), row.big_listed + 1) << r.out;
    EXPECT_EQ(lines.front(), "A:\\BIG\\F10.TXT");
    EXPECT_EQ(lines.back(), "A:\\\\TOP.TXT");
    EXPECT_EQ(reasons(r.err, why).size(), 1u) << r.err;

    std::string err;
    int status =
        run("cd " + sh_quote(tmp.file("c")) + " && ASAN_OPTIONS=detect_leaks=0 QOR_DRIVES=" +
                sh_quote("C=" + tmp.file("c") + ";A=" + img) + " timeout 60 " +
                sh_quote(QOR_BINARY) + " --list A 2>&1 >/dev/null",
            &err);
    EXPECT_EQ(status, 3) << err;
    EXPECT_NE(err.find("qor: --list: drive A: sector not found (device error 8); some files may be "
                       "missing\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(reasons(err, why).size(), 1u) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FatQorCut,
    ::testing::Values(
        // BIG's first cluster holds 16 entries: ".", "..", F10 to F23.
        CutRow{"InsideADirectory", "BIG        ", 1,
               "cannot be read: sector not found (device error 8)", 14},
        CutRow{"AtASubdirectory", "SUB        ", 0,
               "its subdirectory SUB cannot be read: sector not found (device error 8)", 60}),
    [](const auto& info) { return std::string(info.param.name); });

std::string two_digits(size_t i)
{
    return std::string(1, static_cast<char>('0' + i / 10)) + static_cast<char>('0' + i % 10);
}

// A long name as its slots may hold it: up to 26 UTF-16 units, the rest
// of the two slots left as the row says.
struct LongNameRow {
    const char* name;
    std::u16string units;  // the first 26 units of the name's two slots
    bool shown_long;       // else the entry is listed by its short name
    const char* long_text = "";
};

// The units of `text`, then `fill` up to 26.
std::u16string slots_of(std::u16string text, char16_t fill)
{
    text.resize(26, fill);
    return text;
}

std::vector<LongNameRow> long_name_rows()
{
    std::vector<LongNameRow> rows = {
        {"FullSlots", u"Both slots filled, no NUL!", true, "Both slots filled, no NUL!"},
        {"Padded", slots_of(std::u16string(u"ab.txt") + u'\0', 0xFFFF), true, "ab.txt"},
        {"NulPadded", slots_of(u"ab.txt", 0), true, "ab.txt"},
        {"Unicode", slots_of(std::u16string(u"\u00dcbersicht \u263a.txt") + u'\0', 0xFFFF), true,
         "\u00dcbersicht \u263a.txt"},
        {"ClimbsOut", slots_of(std::u16string(u"..\\..\\x.txt") + u'\0', 0xFFFF), false},
        {"Dot", slots_of(std::u16string(u".") + u'\0', 0xFFFF), false},
        {"DotDot", slots_of(std::u16string(u"..") + u'\0', 0xFFFF), false},
        {"NulBeforeTheEnd", slots_of(std::u16string(u"ab") + u'\0' + u"cd.txt", 0xFFFF), false},
        {"PaddingWithoutNul", slots_of(u"ab", 0xFFFF), false},
        {"Escape", slots_of(std::u16string(u"a\x1b[2Jb.txt") + u'\0', 0xFFFF), false},
        {"NewLine", slots_of(std::u16string(u"a\nb.txt") + u'\0', 0xFFFF), false},
        {"Delete",
         slots_of(std::u16string(u"a\x7f"
                                 u"b.txt") +
                      u'\0',
                  0xFFFF),
         false},
        {"C1Control",
         slots_of(std::u16string(u"a\u009b"
                                 u"2Jb.txt") +
                      u'\0',
                  0xFFFF),
         false},
    };
    for (char16_t c : std::u16string(u"/\\:*?\"<>|")) {
        std::u16string name = std::u16string(u"a") + c + u"b.txt" + u'\0';
        rows.push_back({"Forbidden", slots_of(name, 0xFFFF), false});
    }
    return rows;
}

// Long names written into the slots of an image's entries, raw: a name
// that a long name cannot be (a path, ".", "..", a control character, a
// NUL before its end, padding without a NUL) leaves the entry with its
// short name in --list, as the Linux vfat driver refuses such names; the
// others are shown as stored.
TEST(FatQorRun, ListShowsOnlyNamesThatALongNameMayBe)
{
    TempDir tmp;
    std::string img = tmp.file("d.img");
    ASSERT_EQ(run("mkfs.fat -C " + sh_quote(img) + " 1440"), 0);
    // One file a row, each with a long name of 26 characters (two slots,
    // no NUL), whose slots are then written over.
    std::vector<LongNameRow> rows = long_name_rows();
    ASSERT_EQ(run("mkdir " + sh_quote(tmp.file("files"))), 0);
    for (size_t i = 0; i < rows.size(); i++) {
        qortest::write_file(tmp.file("files/row" + two_digits(i) + " placeholder name.txt"),
                            "changed\n");
    }
    ASSERT_EQ(run("mcopy -i " + sh_quote(img) + " " + sh_quote(tmp.file("files")) + "/* ::/"), 0);

    constexpr int kCharOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    std::vector<std::string> want;
    for (size_t i = 0; i < rows.size(); i++) {
        std::string base = "ROW" + two_digits(i) + "P~1";
        int64_t at = find_bytes(img, base + "TXT");
        ASSERT_GT(at, 64) << base;
        // The slot before the short entry holds units 0 to 12, the one
        // before that (the last part) units 13 to 25.
        for (int u = 0; u < 26; u++) {
            uint64_t slot = static_cast<uint64_t>(at) - 32 * (1 + u / 13);
            char16_t unit = rows[i].units[u];
            patch(img, slot + kCharOffsets[u % 13],
                  {static_cast<uint8_t>(unit), static_cast<uint8_t>(unit >> 8)});
        }
        want.push_back("D:\\" + (rows[i].shown_long ? rows[i].long_text : base + ".TXT"));
    }

    QorRun r = run_qor(tmp, img, "--list -0 D");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> got;
    for (size_t start = 0, end; (end = r.out.find('\0', start)) != std::string::npos;
         start = end + 1)
        got.push_back(r.out.substr(start, end - start));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

}  // namespace

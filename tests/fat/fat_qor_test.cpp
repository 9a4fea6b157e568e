// The whole program on a drive mapped to a FAT image: `qor /D` lists what
// DOS would list, the full check takes the catalog's date from the image,
// and missing or damaged images end as DOS would end them.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image_fixture.h"

using namespace fat_test;

namespace {

struct QorRun {
    int status;
    std::string out;
};

// Runs the program from a host directory C with D mapped to the image,
// with plenty of keys for its pauses and QOR_SINCE as `since` gives it
// (empty: unset); its transcript is the output.
QorRun run_qor(const TempDir& tmp, const std::string& d_spec, const std::string& args,
               const std::string& since = "")
{
    std::string c = tmp.file("c");
    std::string keys = tmp.file("keys");
    std::ofstream(keys) << std::string(200, 'x');
    QorRun r{0, ""};
    r.status = run("mkdir -p " + sh_quote(c) + " && cd " + sh_quote(c) +
                       " && ASAN_OPTIONS=detect_leaks=0 QOR_SINCE=" + sh_quote(since) +
                       " QOR_DRIVES=" + sh_quote("C=" + c + ";D=" + d_spec) + " " +
                       sh_quote(QOR_BINARY) + " " + args + " < " + sh_quote(keys),
                   &r.out);
    return r;
}

// The listed paths: the transcript's lines that begin with the drive.
std::vector<std::string> listed(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("D:\\", 0) == 0)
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
// the recorded error, takes the drive and finds nothing on it.
TEST(FatQorRun, MissingImageIsADriveWithoutMedium)
{
    TempDir tmp;
    QorRun r = run_qor(tmp, tmp.file("missing.img"), "'D:\\CAT.LOG' Friday 7 D");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("No Current Back-Up Catalog Exists"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("The following files have changed since the last backup"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("is not valid on this system"), std::string::npos) << r.out;
    EXPECT_TRUE(listed(r.out).empty()) << r.out;
}

// A directory whose chain loops is a directory that cannot be searched:
// nothing of it is listed, everything else is.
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
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(listed(r.out), want);
}

}  // namespace

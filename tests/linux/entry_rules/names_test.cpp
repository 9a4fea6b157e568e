// Short names: how host names show in the DOS view, and that the short
// name is the one that works in every lookup.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>

#include "../dos_services/tree_search.h"
#include "platform/common/dos_names.h"
#include "platform/linux/entry_rules/short_name.h"
#include "seams/dos_seams.h"

namespace {

struct NameCase {
    const char* what;
    const char* host_name;
    const char* short_name;
    bool is_dir;
};

const NameCase kNames[] = {
    {"Valid 8.3 name in lower case is upper-cased", "readme.txt", "README.TXT", false},
    {"Valid 8.3 name without extension", "MAKEFILE", "MAKEFILE", false},
    {"Valid 8.3 punctuation stays", "$x!{1}.(~)", "$X!{1}.(~)", false},
    {"Long name gets a tail", "verylongname.text", "VERYLO~1.TEX", false},
    {"Spaces are dropped from the basis", "my file.txt", "MYFILE~1.TXT", false},
    {"Long directory name", "My Documents", "MYDOCU~1", true},
    {"Several dots: the last one starts the extension", "backup.tar.gz", "BACKUP~1.GZ", false},
    {"Invalid characters become underscores", "a+b=c[1].txt", "A_B_C_~1.TXT", false},
    {"Control byte never shows", "tab\tname", "TAB_NA~1", false},
    {"Dot file loses its leading dot", ".profile", "PROFIL~1", false},
    {"Trailing dot is no extension", "notes.", "NOTES~1", false},
    {"Case clash: the first in host order keeps the name", "CLASH.TXT", "CLASH.TXT", false},
    {"Case clash: the second gets a tail", "clash.txt", "CLASH~1.TXT", false},
    {"A literal tail name keeps it", "MYDOCU~1.TXT", "MYDOCU~1.TXT", false},
    {"Generated tails skip names already taken", "my documents.txt", "MYDOCU~2.TXT", false},
};

// Names in code page 437, each a character the code page has (in UTF-8
// on the host) or lacks.
const NameCase kCodePageNames[] = {
    {"Valid 8.3 name in code page 437 keeps itself", "\303\204RGER.LOG", "\216RGER.LOG", false},
    {"Its small letters take the code page's capitals", "caf\303\251.txt", "CAF\220.TXT", false},
    {"Valid 8.3 directory name in code page 437", "\303\234bung", "\232BUNG", true},
    {"A small letter whose capital the code page lacks is one underscore", "cr\303\252pe.txt",
     "CR_PE~1.TXT", false},
    {"A character the code page lacks is one underscore", "\342\202\254.txt", "_~1.TXT", false},
    {"A basis keeps the code page's letters", "\303\274ber alles.txt", "\232BERAL~1.TXT", false},
};

// The names of `names`, each in its own directory entry, show as their
// short names in the host's order, and each short name finds its entry.
void expect_short_names(const std::vector<NameCase>& names)
{
    TempTree tree;
    for (const NameCase& c : names) {
        c.is_dir ? tree.dir(c.host_name) : tree.file(c.host_name, c.what);
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());

    std::vector<NameCase> sorted = names;
    std::sort(sorted.begin(), sorted.end(), [](const NameCase& a, const NameCase& b) {
        return std::string(a.host_name) < b.host_name;
    });
    std::vector<std::string> expected;
    for (const NameCase& c : sorted) {
        expected.push_back(c.short_name);
    }
    EXPECT_EQ(find_all("*.*", 0x16), expected);

    for (const NameCase& c : names) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(find_all(c.short_name, 0x16), std::vector<std::string>{c.short_name});
        if (c.is_dir) {
            EXPECT_EQ(dos::chdir(c.short_name), 0);
            EXPECT_EQ(dos::chdir(".."), 0);
        } else {
            EXPECT_GE(dos::open(c.short_name, dos::O_READ_ONLY), 5);
        }
        for (unsigned char ch : std::string(c.short_name)) {
            EXPECT_GE(ch, 0x20);
        }
    }
}

TEST(Names, HostNamesShowAsShortNames)
{
    expect_short_names({std::begin(kNames), std::end(kNames)});
}

// A name that is a valid 8.3 name in code page 437 keeps itself there, as
// on a FAT image and on Windows; a basis keeps the code page's letters.
TEST(Names, CodePageNamesKeepTheirLetters)
{
    expect_short_names({std::begin(kCodePageNames), std::end(kCodePageNames)});
}

TEST(Names, LookupsIgnoreCase)
{
    TempTree tree;
    tree.dir("Sub");
    tree.file("Sub/Inner.Txt");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    EXPECT_EQ(find_all("sub\\inner.txt", 0), std::vector<std::string>{"INNER.TXT"});
    EXPECT_EQ(dos::chdir("sUb"), 0);
    EXPECT_GE(dos::open("iNNER.tXT", dos::O_READ_ONLY), 5);
}

// A typed name in UTF-8, as a terminal gives it, finds the entries whose
// short names hold its letters in code page 437, in either case.
TEST(Names, TypedNamesInUtf8FindCodePageNames)
{
    TempTree tree;
    tree.dir("\303\234bung");
    tree.file("\303\234bung/\303\226l.txt");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    EXPECT_EQ(find_all("\303\274bung\\\303\266l.txt", 0), std::vector<std::string>{"\231L.TXT"});
    EXPECT_EQ(find_all("\303\234BUNG\\*.*", 0), std::vector<std::string>{"\231L.TXT"});
    EXPECT_EQ(dos::chdir("\303\234bung"), 0);
    EXPECT_GE(dos::open("\303\226L.TXT", dos::O_READ_ONLY), 5);
    EXPECT_LT(dos::open("\303\264l.txt", dos::O_READ_ONLY), 0) << "o circumflex is no o umlaut";
}

TEST(Names, TypedNamesAreCutToEightThree)
{
    // DOS cuts a name part after 8 characters and an extension after 3.
    TempTree tree;
    tree.file("LONGFILE.TXT");
    tree.file("longfilename.txt");
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    EXPECT_EQ(find_all("longfilename.txt", 0), std::vector<std::string>{"LONGFILE.TXT"});
    EXPECT_EQ(find_all("LONGFI~1.TXT", 0), std::vector<std::string>{"LONGFI~1.TXT"});
}

TEST(Names, ShortNamesStayTheSameAcrossListings)
{
    TempTree tree;
    for (const char* n : {"Alpha Report.doc", "alpha report.docx", "ALPHA-REPORT.txt"}) {
        tree.file(n);
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    std::vector<std::string> first = find_all("*.*", 0);
    EXPECT_EQ(first, (std::vector<std::string>{"ALPHA-~1.TXT", "ALPHAR~1.DOC", "ALPHAR~2.DOC"}));
    EXPECT_EQ(find_all("*.*", 0), first);
}

}  // namespace

namespace {

TEST(Names, ManyLikeNamesGetTailsOfEveryLength)
{
    TempTree tree;
    for (int i = 1; i <= 120; i++) {
        tree.file("report number " + std::to_string(i) + ".txt");
    }
    dos::testing::reset(("C=" + tree.root()).c_str(), tree.root().c_str());
    std::vector<std::string> got = find_all("*.*", 0);
    std::sort(got.begin(), got.end());
    std::vector<std::string> expected;
    for (int n = 1; n <= 120; n++) {
        std::string tail = "~" + std::to_string(n);
        expected.push_back(std::string("REPORTNU").substr(0, 8 - tail.size()) + tail + ".TXT");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(find_all("REPO~120.TXT", 0).size(), 1u);
}

}  // namespace

namespace {

// Bases that differ only past the cut share their tails: each takes the
// first that neither the other nor a short name on the host has, and
// tails of every length go on after those already taken.
TEST(Names, BasesCutToOneStemShareItsTails)
{
    std::vector<std::string> names = {"Budget report.htm", "Budget summary.htm", "BUDGET~2.HTM",
                                      "Budget report 2.htm", "Budget summary 2.htm"};
    std::vector<std::string> expected = {"BUDGET~1.HTM", "BUDGET~3.HTM", "BUDGET~2.HTM",
                                         "BUDGET~4.HTM", "BUDGET~5.HTM"};
    for (int i = 1; i <= 12; i++) {
        names.push_back("Budget report " + std::to_string(i + 2) + ".txt");
        expected.push_back(i <= 9 ? "BUDGET~" + std::to_string(i) + ".TXT"
                                  : "BUDGE~" + std::to_string(i) + ".TXT");
    }
    for (int i = 1; i <= 12; i++) {
        names.push_back("Budget summary " + std::to_string(i + 2) + ".txt");
        expected.push_back("BUDGE~" + std::to_string(12 + i) + ".TXT");
    }
    EXPECT_EQ(dos::host::short_names(std::vector<std::string_view>(names.begin(), names.end())),
              expected);
}

// Names of one basis take the tails in order, passing over those that
// valid 8.3 names of the directory hold ("~0" and "~07" are no tails); a
// name of another basis beside them changes none of their tails.
TEST(Names, OneBasisPassesOverTheTailsShortNamesHold)
{
    std::vector<std::string> held = {"REPORT~3.TXT", "REPOR~12.TXT", "REPO~100.TXT", "REPORT~0.TXT",
                                     "REPOR~07.TXT"};
    for (bool other_basis : {false, true}) {
        std::vector<std::string> names = held;
        for (int i = 1; i <= 1200; i++) {
            names.push_back("report number " + std::to_string(i) + ".txt");
        }
        if (other_basis) {
            names.push_back("Regular thing.txt");
        }
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected;
        int tail = 0;
        for (const std::string& name : names) {
            if (name.rfind("report number ", 0) != 0) {
                expected.push_back(name == "Regular thing.txt" ? "REGULA~1.TXT" : name);
                continue;
            }
            do {
                tail++;
            } while (tail == 3 || tail == 12 || tail == 100);
            std::string t = "~" + std::to_string(tail);
            expected.push_back(std::string("REPORTNU").substr(0, 8 - t.size()) + t + ".TXT");
        }
        EXPECT_EQ(dos::host::short_names(std::vector<std::string_view>(names.begin(), names.end())),
                  expected)
            << (other_basis ? "with another basis" : "one basis alone");
    }
}

// Past ~999999 a basis goes on with hashed names, then counted ones; every
// name stays unique and 8.3. 1,700,000 names of one basis fill the numeric
// tails, overflow the 589,824 hashed names of its first two characters and
// so reach the last resort too.
TEST(Names, TailsStayUniqueAndEightThreePastAMillion)
{
    constexpr size_t kCount = 1700000;
    std::vector<std::string> names;
    names.reserve(kCount);
    for (size_t i = 0; i < kCount; i++) {
        char name[16];
        snprintf(name, sizeof name, "longname+%06zx", i);  // basis LONGNAME, no extension
        names.push_back(name);
    }
    std::vector<std::string> shorts =
        dos::host::short_names(std::vector<std::string_view>(names.begin(), names.end()));
    ASSERT_EQ(shorts.size(), kCount);
    EXPECT_EQ(shorts[0], "LONGNA~1");
    EXPECT_EQ(shorts[998], "LONG~999");
    EXPECT_EQ(shorts[999998], "L~999999");
    size_t hashed = 0, counted = 0;
    for (size_t i = 0; i < kCount; i++) {
        const std::string& s = shorts[i];
        ASSERT_TRUE(dos::is_short_name(s)) << i << ": " << s;
        if (i >= 999999) {
            ASSERT_EQ(s.size(), 8u) << s;
            ASSERT_EQ(s[6], '~') << s;
            ASSERT_TRUE(s[7] >= '1' && s[7] <= '9') << s;
            (s.compare(0, 2, "LO") == 0 ? hashed : counted)++;
        }
    }
    EXPECT_GT(hashed, 500000u) << "most go to the hashed names";
    EXPECT_GT(counted, 0u) << "the rest to the last resort";
    std::sort(shorts.begin(), shorts.end());
    EXPECT_EQ(std::adjacent_find(shorts.begin(), shorts.end()), shorts.end()) << "a name twice";
}

}  // namespace

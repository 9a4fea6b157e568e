// A big directory's sort and short names shared among threads come out
// exactly as one thread makes them.
#include <gtest/gtest.h>
#include <stdio.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/common/dos_names.h"
#include "platform/linux/entry_rules/name_sort.h"
#include "platform/linux/entry_rules/short_name.h"

namespace {

// Shares work with three threads of its own and leaves none of it to the
// caller, so that every chunk runs on another thread, in whatever order
// they come to them.
class ThreeThreads : public dos::host::WorkSharing {
  public:
    void post(dos::host::SharedWork& work) override
    {
        for (int i = 0; i < 3; i++) {
            threads_.emplace_back([&work] { work.run_chunks(false); });
        }
    }
    void finish(dos::host::SharedWork& work) override
    {
        for (std::thread& t : threads_) {
            t.join();
        }
        threads_.clear();
        work.run_chunks(true);
        work.wait_finished();
        shares++;
    }
    int shares = 0;

  private:
    std::vector<std::thread> threads_;
};

// Names of a big directory, sorted, of every kind that makes short names
// depend on one another: one basis for thousands of names, with a literal
// tail among them; valid 8.3 names clashing in case; bases cut to one
// stem; non-ASCII, dot and many-dot names; and names of many first
// characters and extensions.
std::vector<std::string> big_directory()
{
    std::vector<std::string> names = {"ARATHE~7.DAT", "arathe~9.dat", "BUDGET~2.HTM"};
    char name[96];
    for (int i = 1; i <= 12000; i++) {
        snprintf(name, sizeof name, "a rather long file name number %06d.data", i);
        names.push_back(name);
    }
    for (int i = 0; i < 1500; i++) {
        snprintf(name, sizeof name, "readme%d.txt", i);
        names.push_back(name);
        snprintf(name, sizeof name, "README%d.TXT", i);
        names.push_back(name);
        snprintf(name, sizeof name, "Budget report %d.htm", i);
        names.push_back(name);
        snprintf(name, sizeof name, "Budget summary %d.htm", i);
        names.push_back(name);
        snprintf(name, sizeof name, "\xd0\xa4\xd0\xbe\xd1\x82\xd0\xbe %d.jpg", i);
        names.push_back(name);
        snprintf(name, sizeof name, ".config-%d", i);
        names.push_back(name);
        snprintf(name, sizeof name, "libpart-%d.so.1.2", i);
        names.push_back(name);
    }
    const char* firsts = "abcdefghijklmnopqrstuvwxyz0123456789_$";
    const char* exts[] = {"txt", "doc", "c", "", "jpeg"};
    for (int i = 0; i < 6000; i++) {
        snprintf(name, sizeof name, "%c%d long name%s%s", firsts[i % 38], i / 38,
                 *exts[i % 5] ? "." : "", exts[i % 5]);
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SharedWork, ShortNamesAreThoseOfOneThread)
{
    std::vector<std::string> names = big_directory();
    std::vector<std::string_view> views(names.begin(), names.end());
    std::vector<std::string> alone = dos::host::short_names(views);
    ThreeThreads threads;
    EXPECT_EQ(dos::host::short_names(views, &threads), alone);
    EXPECT_GT(threads.shares, 0) << "the names were shared out";

    auto at = [&](const char* host) {
        return alone[std::lower_bound(names.begin(), names.end(), host) - names.begin()];
    };
    EXPECT_EQ(at("ARATHE~7.DAT"), "ARATHE~7.DAT");
    EXPECT_EQ(at("a rather long file name number 000007.data"), "ARATHE~8.DAT");
    EXPECT_EQ(at("a rather long file name number 012000.data"), "AR~12002.DAT");
    EXPECT_EQ(at("README7.TXT"), "README7.TXT");
    EXPECT_EQ(at("readme7.txt").substr(0, 3), "REA") << "a tail of its own";
    std::vector<std::string> sorted = alone;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a name twice";
    for (const std::string& s : alone) {
        ASSERT_TRUE(dos::is_short_name(s)) << s;
    }
}

// `names` as sort_by_name orders them.
std::vector<std::string> sorted_by_name(const std::vector<std::string>& names,
                                        dos::host::WorkSharing* sharing)
{
    std::string block;
    std::vector<dos::host::NameRef> refs;
    for (uint32_t i = 0; i < names.size(); i++) {
        refs.push_back({static_cast<uint32_t>(block.size()), i});
        block += names[i];
        block += '\0';
    }
    dos::host::sort_by_name(refs.data(), refs.size(), block.data(), sharing);
    std::vector<std::string> got;
    for (const dos::host::NameRef& ref : refs) {
        got.push_back(names[ref.index]);
    }
    return got;
}

TEST(SharedWork, SortIsThatOfOneThread)
{
    std::vector<std::string> names = big_directory();
    // Names that run on past others: names compare by eight bytes (after
    // the prefix a bucket's names share), the end of a name included.
    std::vector<std::string> runs;
    for (std::string run = "zz"; run.size() < 40; run += 'z') {
        for (const std::string& name : {run, run + '\x01', run + "\xff"}) {
            runs.push_back(name);
            names.push_back(name);
        }
    }
    std::vector<std::string> shuffled = names;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    ASSERT_GT(shuffled.size(), dos::host::kSortShareAbove);
    std::shuffle(runs.begin(), runs.end(), std::mt19937(7));
    // A few names, some hundreds and thousands, and all, shared or not.
    std::vector<std::vector<std::string>> cases = {
        std::vector<std::string>(runs.begin(), runs.begin() + 30), runs,
        std::vector<std::string>(shuffled.begin(), shuffled.begin() + 5000)};
    for (const std::vector<std::string>& some : cases) {
        std::vector<std::string> want = some;
        std::sort(want.begin(), want.end());  // std::string orders as strcmp does
        EXPECT_EQ(sorted_by_name(some, nullptr), want) << some.size() << " names";
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(sorted_by_name(shuffled, nullptr), names);
    ThreeThreads threads;
    EXPECT_EQ(sorted_by_name(shuffled, &threads), names);
    EXPECT_GT(threads.shares, 0) << "the sort was shared out";
}

}  // namespace
